#!/usr/bin/env bash
# The tray: where the desktop has one (a stand-in StatusNotifier host on a private session bus),
# the app shows its icon there, with the connected device's charger level in the tooltip.
# Usage: CORVANE=<app> WITH_FAKE_BLUEZ=<script> FAKE_HELPER=<corvane-simdevice> bash tray_test.sh
set -uo pipefail
export TRAY_HOST="$(dirname "$0")/tray_host.py"
unset QT_QPA_PLATFORM
exec "$WITH_FAKE_BLUEZ" --helper "$FAKE_HELPER" -- dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  failures=0
  fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
  record=$(mktemp)
  /usr/bin/python3 "$TRAY_HOST" "$record" >"$record.host" &
  host=$!
  for _ in $(seq 50); do grep -q ready "$record.host" && break; sleep 0.1; done
  QT_QUICK_BACKEND=software "$CORVANE" --lang zh >"$record.app" 2>&1 &  # the saved device is the fake one
  app=$!
  for _ in $(seq 100); do grep -q "\"registered\"" "$record" && break; sleep 0.1; done
  grep -q "\"registered\"" "$record" || fail "no tray icon registered: $(cat "$record.app")"
  for _ in $(seq 100); do grep -q "充电盒 [0-9]*%" "$record" && break; sleep 0.1; done
  grep -q "充电盒 [0-9]*%" "$record" || fail "the tooltip lacks the charger level: $(grep tooltip "$record" | tail -1)"
  kill -0 $app 2>/dev/null || fail "the app ended"
  kill $app $host; wait $app $host 2>/dev/null
  rm -f "$record" "$record.host" "$record.app"
  [ $failures -eq 0 ] || { echo "$failures tray check(s) failed"; exit 1; }
  echo "tray checks passed"
'
