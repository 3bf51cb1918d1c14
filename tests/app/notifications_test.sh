#!/usr/bin/env bash
# Battery notifications reach the desktop: against the fake BlueZ, with a test notification server
# on a private session bus, the charger falling to 20 % raises exactly one notification, and
# falling further raises none.
# Usage: CORVANE=<app> WITH_FAKE_BLUEZ=<script> FAKE_HELPER=<corvane-simdevice> bash notifications_test.sh
set -uo pipefail
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
export NOTIFICATION_SERVER="$(dirname "$0")/notification_server.py"
exec "$WITH_FAKE_BLUEZ" --helper "$FAKE_HELPER" -- dbus-run-session -- bash -c '
  failures=0
  fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
  fake() { dbus-send --system --print-reply --dest=org.bluez /org/corvane/fake "org.corvane.FakeBluez1.$@"; }
  provided() { fake ProvidedBattery string:C0:A7:E0:00:00:01 | awk "/int32/ {print \$2}"; }
  record=$(mktemp); log=$(mktemp)
  /usr/bin/python3 "$NOTIFICATION_SERVER" "$record" >"$log.server" &
  server=$!
  # (polls: each waits for a state, bounded only against a hang)
  for _ in $(seq 600); do grep -q ready "$log.server" && break; sleep 0.1; done
  "$CORVANE" --lang zh >"$log" 2>&1 &  # the texts in their source language, whatever the locale
  app=$!
  # The battery menu shows the level once the app has the device; drain it to 15 %.
  for _ in $(seq 600); do [ "$(provided)" -ge 0 ] 2>/dev/null && break; sleep 0.1; done
  level=$(provided)
  [ "$level" -gt 20 ] 2>/dev/null || fail "no level above 20 to start from ($level)"
  while [ "$level" -gt 15 ]; do
    fake DrainBattery >/dev/null
    for _ in $(seq 600); do [ "$(provided)" -lt "$level" ] && break; sleep 0.1; done
    level=$(provided)
  done
  # The battery menu showing 15 % says the app has handled that level; a notification it raised
  # for it went out on the session bus before its answer to a later call, and the server, which
  # answers a call after that, has written it down by then.
  dbus-send --session --print-reply --dest=org.corvane.corvane /org/corvane/corvane org.corvane.corvane.App1.Status boolean:true >/dev/null ||
    fail "the app did not answer on the session bus"
  dbus-send --session --print-reply --dest=org.freedesktop.Notifications /org/freedesktop/Notifications \
    org.freedesktop.Notifications.GetServerInformation >/dev/null || fail "the notification server did not answer"
  count=$(grep -c . "$record")
  [ "$count" = 1 ] || fail "expected one notification, got $count: $(cat "$record")"
  grep -q "\"summary\": \"充电盒电量低\"" "$record" && grep -q "充电盒电量为 20%" "$record" ||
    fail "notification text: $(cat "$record")"
  grep -q "\"icon\": \"org.corvane.corvane\"" "$record" || fail "notification icon: $(cat "$record")"
  kill $app $server; wait $app $server 2>/dev/null
  rm -f "$record" "$log" "$log.server"
  [ $failures -eq 0 ] || { echo "$failures notification check(s) failed"; exit 1; }
  echo "notification checks passed"
'
