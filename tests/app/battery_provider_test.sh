#!/usr/bin/env bash
# The device's battery in the desktop's battery menu: against the fake BlueZ, the app (on the
# real link) registers as a battery provider, gives the charger level the device reports, follows
# a change, and takes the battery away when the link goes. Against a BlueZ without its
# experimental interfaces (no battery provider manager), the app says so in its log and registers
# nothing. Each step waits for the state that shows it done; the bounds only catch a hang.
# Usage: CORVANE=<app> CORVANECTL=<tool> WITH_FAKE_BLUEZ=<script> FAKE_HELPER=<corvane-simdevice> bash battery_provider_test.sh
set -uo pipefail
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
"$WITH_FAKE_BLUEZ" --helper "$FAKE_HELPER" -- bash -c '
  failures=0
  fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
  fake() { dbus-send --system --print-reply --dest=org.bluez /org/corvane/fake "org.corvane.FakeBluez1.$@"; }
  provided() { fake ProvidedBattery string:C0:A7:E0:00:00:01 | awk "/int32/ {print \$2}"; }
  reported() {  # the charger level in the battery value the device last gave
    "$CORVANECTL" decode battery "$(fake BatteryValue | sed -n "s/.*string \"\(.*\)\"/\1/p")" |
      sed -n "s/.*\"chargerBattery\":\([0-9]*\).*/\1/p"
  }
  wait_for() {  # <deciseconds> <command…>: until the command succeeds
    local n=$1; shift
    for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done
    return 1
  }
  provided_is() { [ "$(provided)" = "$1" ]; }
  has_battery() { [ "$(provided)" -ge 0 ] 2>/dev/null; }
  log=$(mktemp)
  "$CORVANE" >"$log" 2>&1 &  # the saved device is the fake one
  app=$!
  wait_for 600 has_battery || fail "no battery provided ($(tail -3 "$log"))"
  level=$(provided)
  [ "$level" = "$(reported)" ] || fail "provided $level, the device reports $(reported)"

  start=$(date +%s%N)
  fake DrainBattery >/dev/null
  wait_for 600 provided_is $((level - 1)) ||
    fail "a change from $level was not followed (provided $(provided))"
  echo "followed a change in $(( ($(date +%s%N) - start) / 1000000 )) ms"

  fake DropLink >/dev/null
  fake SetInRange boolean:false >/dev/null
  wait_for 600 provided_is -1 || fail "still provided after the link went"
  kill $app; wait $app 2>/dev/null
  rm -f "$log"
  [ $failures -eq 0 ] || { echo "$failures battery provider check(s) failed"; exit 1; }
  echo "battery provider checks passed"
'
with_manager=$?

# On a session bus of its own, so that corvanectl reads the app's log.
"$WITH_FAKE_BLUEZ" --helper "$FAKE_HELPER" --fake-option --no-battery-provider-manager -- dbus-run-session -- bash -c '
  fake() { dbus-send --system --print-reply --dest=org.bluez /org/corvane/fake "org.corvane.FakeBluez1.$@"; }
  log=$(mktemp)
  "$CORVANE" >"$log" 2>&1 &
  app=$!
  # Until the app owns its name on the bus, the tool would make a link of its own.
  for _ in $(seq 600); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.corvane.corvane 2>/dev/null | grep -q "boolean true" && break
    sleep 0.1
  done
  said=false
  end=$((SECONDS + 90))  # (the bound, and each call'"'"'s time-out, only catch a hang)
  while [ $SECONDS -lt $end ]; do
    if timeout 60 "$CORVANECTL" log 2>/dev/null | grep -q "battery menu needs BlueZ.s experimental interfaces"; then said=true; break; fi
    sleep 0.2
  done
  provided=$(fake ProvidedBattery string:C0:A7:E0:00:00:01 | awk "/int32/ {print \$2}")
  kill $app; wait $app 2>/dev/null
  rm -f "$log"
  $said || { echo "FAIL: no word in the log of the missing battery provider manager"; exit 1; }
  [ "$provided" = -1 ] || { echo "FAIL: a battery was provided without the manager ($provided)"; exit 1; }
  echo "without the manager: said in the log, nothing provided"
'
without_manager=$?
[ $with_manager -eq 0 ] && [ $without_manager -eq 0 ]
