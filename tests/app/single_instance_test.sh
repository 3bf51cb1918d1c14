#!/usr/bin/env bash
# One app per session for the real device: on a private session bus, a second launch brings the
# first forward and ends with 0 while the first stays (one started for the tray ends without
# bringing it forward); a simulated run stays separate. The time-outs only catch a hang.
# Usage: CORVANE=<app> bash single_instance_test.sh
set -uo pipefail
work=$(mktemp -d)
export CORVANE_TEST_WORK=$work
trap 'rm -rf "$work"' EXIT
exec dbus-run-session -- bash -c '
  failures=0
  fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
  export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
  owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.corvane.corvane 2>/dev/null | grep -q "boolean true"
  }
  "$CORVANE" --config "$CORVANE_TEST_WORK/first.conf" >"$CORVANE_TEST_WORK/first.log" 2>&1 &
  first=$!
  for _ in $(seq 600); do owned && break; sleep 0.1; done  # (a poll, bounded against a hang)
  owned || fail "the first app did not take the session name"

  start=$(date +%s%N)
  timeout 60 "$CORVANE" --config "$CORVANE_TEST_WORK/second.conf" >"$CORVANE_TEST_WORK/second.log" 2>&1
  code=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ $code -eq 0 ] || fail "second launch ended with $code: $(cat "$CORVANE_TEST_WORK/second.log")"
  grep -q "already running" "$CORVANE_TEST_WORK/second.log" || fail "second launch said: $(cat "$CORVANE_TEST_WORK/second.log")"
  kill -0 $first 2>/dev/null || fail "the first app is gone"
  echo "second launch handed over in $ms ms"
  # Started for the tray beside it (a login item, say): it ends and brings nothing forward.
  timeout 60 "$CORVANE" --hidden --config "$CORVANE_TEST_WORK/third.conf" >"$CORVANE_TEST_WORK/third.log" 2>&1
  code=$?
  [ $code -eq 0 ] && grep -qx "corvane: already running" "$CORVANE_TEST_WORK/third.log" ||
    fail "a --hidden launch beside the app: exit $code, $(cat "$CORVANE_TEST_WORK/third.log")"

  # A simulated run is not the session'"'"'s app: it runs beside the first, as far as drawing its
  # window (the frame log counts the frames), where a second launch would have ended long before.
  CORVANE_FRAME_LOG="$CORVANE_TEST_WORK/sim.frames" "$CORVANE" --simulate --config "$CORVANE_TEST_WORK/sim.conf" \
    >"$CORVANE_TEST_WORK/sim.log" 2>&1 &
  sim=$!
  drawn() { { read -r frames _ <"$CORVANE_TEST_WORK/sim.frames"; } 2>/dev/null && [ "${frames:-0}" -gt 0 ]; }
  for _ in $(seq 600); do drawn && break; kill -0 $sim 2>/dev/null || break; sleep 0.1; done  # (bounded against a hang)
  drawn || fail "a simulated run drew no window: $(cat "$CORVANE_TEST_WORK/sim.log")"
  kill -0 $sim 2>/dev/null || fail "a simulated run ended at once: $(cat "$CORVANE_TEST_WORK/sim.log")"
  kill $sim $first 2>/dev/null
  wait $sim $first 2>/dev/null
  [ $failures -eq 0 ] || { echo "$failures single-instance check(s) failed"; exit 1; }
  echo "single-instance checks passed"
'
