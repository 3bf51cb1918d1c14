#!/usr/bin/env bash
# A bluetoothd that hangs (the fake BlueZ stops itself with SIGSTOP for 8 s) while the app is
# connected, just after the link drops and just after the adapter goes: the app's GUI loop keeps
# beating (its heartbeat's longest wait stays within 400 ms), its bus service answers meanwhile,
# and the link is ready again once the daemon is back. The tool alone, hung the same way in the
# middle of a read, ends within its own limits. One row per case, each in a fresh fake BlueZ.
# Usage: CORVANE=… CORVANECTL=… WITH_FAKE_BLUEZ=… FAKE_HELPER=… bash hung_daemon_test.sh [row…]
set -u
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
HANG_S=8
# A call that waited for the hung daemon would wait the whole hang (or a D-Bus time-out of
# seconds); a loaded machine's scheduler alone can hold the process for 100 ms and more.
LONGEST_WAIT_MS=400
FRAME=00C00223C3  # a battery request: the device answers it

if [ "${1:-}" = --inside ]; then
  row=$2
  fake() { dbus-send --system --print-reply --dest=org.bluez /org/corvane/fake "org.corvane.FakeBluez1.$@"; }
  number() { awk '/uint32|int32/ {print $NF}' | tail -1; }
  expect() { if ! eval "$1"; then echo "expected: $1 ${2:+($2)}"; exit 1; fi; }
  until_true() { for _ in $(seq "$2"); do eval "$1" && return 0; sleep 0.1; done; return 1; }
  stopped() { [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = T ]; }
  ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
  trap 'kill -CONT ${pid:-0} 2>/dev/null; kill $(jobs -p) 2>/dev/null; wait 2>/dev/null' EXIT
  pid=$(fake Status | grep -A1 '"Pid"' | number)
  # Arms the hang (and what comes just before it) on the device's next answer, and asks for it.
  hang_after() {
    for action in "$@" Freeze; do fake AfterAnswers uint32:1 "string:$action" >/dev/null || exit 1; done
  }
  resume_after_hang() {
    expect 'until_true "stopped $pid" 100' "the fake never hung"
    "$@"
    sleep "$HANG_S"
    kill -CONT "$pid"
  }

  case "$row" in
  app:*)
    "$CORVANE" >"$WORK/app.log" 2>&1 &
    app=$!
    until_true '"$CORVANECTL" status >/dev/null 2>&1' 600 || { echo "the app never answered: $(tail -5 "$WORK/app.log")"; exit 1; }
    # The heartbeat's lines from here on are the hang's.
    before=$(wc -l <"$HEARTBEAT" 2>/dev/null || echo 0)
    case "$row" in
      app:connected) hang_after ;;
      app:after-drop) hang_after DropLink ;;
      app:adapter-gone) hang_after "SetAdapterPresent false" ;;
    esac
    "$CORVANECTL" send "$FRAME" >/dev/null 2>&1 &
    # While bluetoothd is silent the app answers what it can answer without it.
    during() {
      local start; start=$(date +%s%N)
      "$CORVANECTL" log >"$WORK/log" 2>"$WORK/err"; code=$?
      expect '[ $code -eq 0 ]' "log during the hang: exit $code: $(cat "$WORK/err")"
      answered_ms=$(ms_since "$start")
      expect 'stopped $pid' "the app answered only once bluetoothd was back"
    }
    resume_after_hang during
    [ "$row" = app:adapter-gone ] && fake SetAdapterPresent boolean:true >/dev/null
    expect 'until_true "\"$CORVANECTL\" status >/dev/null 2>&1" 600' "not ready again: $(tail -5 "$WORK/app.log")"
    # One more heartbeat line after the last of the hang's.
    lines=$(wc -l <"$HEARTBEAT")
    expect 'until_true "[ \$(wc -l <\"$HEARTBEAT\") -gt $lines ]" 100' "the heartbeat stopped"
    longest=$(tail -n +"$((before + 1))" "$HEARTBEAT" | sort -n | tail -1)
    expect '[ -n "$longest" ] && [ "$longest" -le $LONGEST_WAIT_MS ]' \
      "the GUI loop waited ${longest:-?} ms: $(tail -n +"$((before + 1))" "$HEARTBEAT" | tr '\n' ' ')"
    expect 'kill -0 $app' "the app ended"
    echo "longest GUI wait ${longest} ms over a ${HANG_S}-s hang; log answered in ${answered_ms} ms during it" ;;
  tool:mid-read)
    # The third answer of the tool's own read drops the link and hangs the daemon.
    fake AfterAnswers uint32:3 string:DropLink >/dev/null
    fake AfterAnswers uint32:3 string:Freeze >/dev/null
    start=$(date +%s%N)
    "$CORVANECTL" status >"$WORK/out" 2>"$WORK/err" &
    tool=$!
    resume_after_hang true
    wait "$tool"; code=$?
    ms=$(ms_since "$start")
    expect '[ $code -eq 0 ]' "exit $code: $(cat "$WORK/err")"
    echo "status ended with $code in $ms ms around a ${HANG_S}-s hang" ;;
  esac
  exit 0
fi

: "${CORVANE:?}" "${CORVANECTL:?}" "${WITH_FAKE_BLUEZ:?}" "${FAKE_HELPER:?}"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export WORK CORVANE CORVANECTL HEARTBEAT="$WORK/heartbeat" CORVANE_HEARTBEAT_LOG="$WORK/heartbeat" HANG_S LONGEST_WAIT_MS

rows=(app:connected app:after-drop app:adapter-gone tool:mid-read)
[ $# -gt 0 ] && rows=("$@")
passed=0 failed=0
for row in "${rows[@]}"; do
  rm -f "$WORK/heartbeat"
  case "$row" in
    app:*) runner=(dbus-run-session -- bash "$0" --inside "$row") ;;
    *) runner=(bash "$0" --inside "$row") ;;
  esac
  # (the time-out only catches a row that hangs)
  if timeout 150 "$WITH_FAKE_BLUEZ" --helper "$FAKE_HELPER" -- "${runner[@]}" >"$WORK/row.log" 2>&1; then
    passed=$((passed + 1)); printf 'ok   %-18s %s\n' "$row" "$(grep -v dbus-daemon "$WORK/row.log" | tail -1)"
  else
    failed=$((failed + 1)); printf 'FAIL %s\n' "$row"; grep -v dbus-daemon "$WORK/row.log" | sed 's/^/     /' | tail -15
  fi
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
