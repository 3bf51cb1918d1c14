#!/usr/bin/env bash
# Where programs meet at the device, against the fake BlueZ: another program holding the device,
# a link dropped in the middle of a read, the tool alone or through the running app, a caller
# that goes away, an app that quits or a process that only pretends to be the app. One row per
# event and path; each row runs in a fresh fake BlueZ (and, through the app, a private session bus).
# Rows wait for what shows a step is done, never a set time; the polls' bounds only catch a hang.
# Usage: CORVANE=… CORVANECTL=… WITH_FAKE_BLUEZ=… FAKE_HELPER=… OTHER_CLIENT=… IMPOSTOR_APP=… bash shared_device_test.sh [row…]
set -u
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
ADDRESS=C0:A7:E0:00:00:01
COMMAND_CHAR=e16c6e20-b041-11e4-a4c3-0002a5d5c51b

# ---------------------------------------------------------------- inside one fake BlueZ
if [ "${1:-}" = --inside ]; then
  row=$2
  fake() { dbus-send --system --print-reply --dest=org.bluez /org/corvane/fake "org.corvane.FakeBluez1.$@"; }
  number() { awk '/uint32|int32/ {print $NF}' | tail -1; }
  disconnect_calls() { fake DisconnectCalls | number; }
  connections() { fake Status | grep -A1 '"Connections"' | number; }
  connect_calls() { fake Status | grep -A1 '"ConnectCalls"' | number; }
  vibrating() { fake Vibrating | awk '/boolean/ {print $2}'; }
  linked() { fake Status | grep -A1 '"Connected"' | grep -q true; }
  ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
  expect() { if ! eval "$1"; then echo "expected: $1 ${2:+($2)}"; exit 1; fi; }
  # Whatever the row started goes with it (an app outlives its buses otherwise).
  app="" other=""
  trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null' EXIT
  start_other() {
    /usr/bin/python3 "$OTHER_CLIENT" --address "$ADDRESS" >"$WORK/other.out" 2>&1 &
    other=$!
    for _ in $(seq 600); do grep -q ready "$WORK/other.out" && return; kill -0 "$other" 2>/dev/null || break; sleep 0.1; done
    echo "the other program did not connect: $(cat "$WORK/other.out")"; exit 1
  }
  other_intact() {
    kill -0 "$other" 2>/dev/null && ! grep -q disconnected "$WORK/other.out" &&
      [ "$(fake NotifySessions string:$COMMAND_CHAR | number)" -ge 1 ]
  }
  start_app() {
    "$CORVANE" >"$WORK/app.log" 2>&1 &
    app=$!
    # Until the app owns the session's name, the tool would still connect on its own.
    until_true 'dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                  org.freedesktop.DBus.NameHasOwner string:org.corvane.corvane 2>/dev/null | grep -q "boolean true"' 600
    for _ in $(seq 200); do "$CORVANECTL" status >/dev/null 2>&1 && return; sleep 0.3; done
    echo "the app never answered status: $(tail -5 "$WORK/app.log")"; exit 1
  }
  until_true() { for _ in $(seq "$2"); do eval "$1" && return 0; sleep 0.1; done; return 1; }

  case "$row" in
  # --- the tool alone, another program holding the device
  other-holds:status)
    start_other
    start=$(date +%s%N)
    "$CORVANECTL" status --json >"$WORK/out" 2>"$WORK/err"; code=$?; ms=$(ms_since "$start")
    expect '[ $code -eq 0 ]' "exit $code: $(cat "$WORK/err")"
    expect 'cmp -s "$WORK/out" "$BASELINE"' "$(head -c 300 "$WORK/out")"
    expect other_intact "$(tail -2 "$WORK/other.out")"
    expect '[ "$(disconnect_calls)" = 0 ]'
    # Nothing waited for a time-out on the way: the read beside it is the simulated device'"'"'s
    # read, each request once and answered, no error logged.
    "$CORVANECTL" log >"$WORK/log" 2>"$WORK/err"; code=$?
    expect '[ $code -eq 0 ]' "log: exit $code: $(cat "$WORK/err")"
    expect '! grep -q " !! " "$WORK/log"' "$(grep " !! " "$WORK/log" | head -3)"
    expect 'awk '"'"'$2 == "TX" { $1 = ""; print }'"'"' "$WORK/log" | cmp -s - "$BASELINE_TX"' \
      "requests beside another program: $(awk '"'"'$2 == "TX"'"'"' "$WORK/log" | head -20)"
    expect other_intact "after log"
    echo "status ready in $ms ms beside another program" ;;
  other-holds:commands)
    start_other
    for cmd in "set brightness low --json" "send 00C00223C3" "vibrate --seconds 1" "log" "scan --seconds 2"; do
      "$CORVANECTL" $cmd >"$WORK/out" 2>"$WORK/err"; code=$?
      [ "${cmd%% *}" = scan ] || expect '[ $code -eq 0 ]' "$cmd: exit $code: $(cat "$WORK/err")"
      expect other_intact "after $cmd"
      expect '[ "$(disconnect_calls)" = 0 ]' "after $cmd"
    done ;;
  # --- two tools: the one that made the link ends while the other listens on it
  share:maker-ends)
    "$CORVANECTL" vibrate --seconds 4 >"$WORK/maker" 2>&1 & maker=$!
    expect 'until_true linked 600' "the first tool never connected"
    "$CORVANECTL" watch >"$WORK/out" 2>"$WORK/err" & watcher=$!
    expect 'until_true "grep -q \" state .ready.\" \"$WORK/out\"" 600' "the watch never got ready: $(cat "$WORK/err")"
    wait $maker; code=$?
    expect '[ $code -eq 0 ]' "vibrate: exit $code: $(cat "$WORK/maker")"
    expect '[ "$(disconnect_calls)" = 0 ] && linked' "the link the watch uses was cut"
    expect '! grep -q "Disconnected" "$WORK/out"' "$(grep Disconnected "$WORK/out")"
    kill -INT $watcher; wait $watcher
    echo "the watch kept its link" ;;
  # --- two tools that read at once, five times: each ends with its answer, and the link is
  # ended only by the last to leave it (no Disconnect while another client has a notify session)
  share:two-status)
    cuts() { fake Status | grep -A1 '"CutCalls"' | number; }
    for round in 1 2 3 4 5; do
      before=$(cuts)
      "$CORVANECTL" status >"$WORK/a" 2>&1 & a=$!
      "$CORVANECTL" status >"$WORK/b" 2>&1 & b=$!
      wait $a; code_a=$?
      wait $b; code_b=$?
      expect '[ $code_a -eq 0 ] && [ $code_b -eq 0 ]' "round $round: exit $code_a and $code_b: $(cat "$WORK/a" "$WORK/b" | grep corvanectl)"
      expect '[ "$(cuts)" = "$before" ]' "round $round: $(( $(cuts) - before )) Disconnect(s) of a link another client used"
    done
    echo "5 rounds, 0 cuts of another client's link, $(disconnect_calls) Disconnect(s) in all" ;;
  # --- the tool alone, the link dropped right after the device's N-th answer
  drop-after:*)
    "$CORVANECTL" status --json >"$WORK/out" 2>"$WORK/err"; code=$?
    if [ $code -eq 0 ]; then
      expect 'cmp -s "$WORK/out" "$BASELINE"' "success with other values: $(head -c 300 "$WORK/out")"
    else
      expect '[ $code -eq 1 ] && grep -q "corvanectl: Disconnected" "$WORK/err"' "exit $code: $(cat "$WORK/err")"
    fi
    echo "exit $code, $(connections) connection(s)" ;;
  # --- the tool alone, a name with a C1 control (U+009B, CSI) from the air
  c1-name)
    "$CORVANECTL" status >"$WORK/out" 2>&1; code=$?
    expect '[ $code -eq 0 ]' "exit $code"
    expect '! LC_ALL=C grep -q $'"'"'\xc2\x9b'"'"' "$WORK/out"' "a raw C1 control in: $(grep deviceName "$WORK/out")"
    expect 'grep -q "deviceName: IQOS ILUMA i PRIME\\\\u009b" "$WORK/out"' "$(grep deviceName "$WORK/out")" ;;
  # --- the tool alone, no session bus: its own link, and no bus daemon started for it
  no-session-bus)
    # Other suites start and end bus daemons meanwhile: only one that inherited this run's
    # environment would be the tool's.
    tool_bus_daemons() {
      for pid in $(pgrep -x dbus-daemon); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$WORK/none" && echo "$pid"
      done
    }
    env -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$WORK/none" DISPLAY=:99 "$CORVANECTL" status >"$WORK/out" 2>&1; code=$?
    expect '[ $code -eq 0 ]' "exit $code: $(tail -2 "$WORK/out")"
    expect '[ -z "$(tool_bus_daemons)" ]' "a bus daemon was left behind" ;;
  # --- through the app
  app:device-and-config)
    start_app
    "$CORVANECTL" --device C0:A7:E0:00:00:09 status >"$WORK/out" 2>&1; code=$?
    expect '[ $code -eq 2 ]' "--device another: exit $code: $(cat "$WORK/out")"
    "$CORVANECTL" --device "$ADDRESS" status >"$WORK/out" 2>&1; code=$?
    expect '[ $code -eq 0 ]' "--device the app's own: exit $code: $(cat "$WORK/out")"
    "$CORVANECTL" --config "$WORK/other.conf" status >"$WORK/out" 2>&1; code=$?
    expect '[ $code -eq 2 ]' "--config: exit $code: $(cat "$WORK/out")" ;;
  app:forget)
    start_app
    n=$(connect_calls)
    "$CORVANECTL" forget >"$WORK/out" 2>&1; code=$?
    expect '[ $code -eq 0 ]' "exit $code: $(cat "$WORK/out")"
    expect 'until_true "! linked" 600' "the app kept the link it was told to forget"
    # The app says it is idle once it has handled the link'"'"'s end, which is where it would
    # have set out to connect again; the forget after that has been through it too.
    app_idle() { "$CORVANECTL" status 2>&1 | grep -q "not connected to the device (idle)"; }
    expect 'until_true app_idle 600' "the app never said it was idle after forget: $("$CORVANECTL" status 2>&1)"
    "$CORVANECTL" forget >"$WORK/out" 2>&1; code=$?
    expect '[ $code -eq 3 ]' "forget with nothing saved: exit $code: $(cat "$WORK/out")"
    expect '[ "$(connect_calls)" = "$n" ] && ! linked && app_idle' "the app connected again after forget ($n Connect calls, then $(connect_calls))" ;;
  app:two-senders)
    start_app
    for i in 1 2 3; do
      "$CORVANECTL" send "00 C0 02 23 C3" >"$WORK/a" 2>&1 & a=$!
      "$CORVANECTL" send "00 C0 00 00 00 00 00" >"$WORK/b" 2>&1 & b=$!
      wait $a; ca=$?; wait $b; cb=$?
      expect '[ $ca -eq 0 ] && [ $cb -eq 0 ]' "exits $ca $cb: $(cat "$WORK/a" "$WORK/b")"
      expect '[[ "$(head -1 "$WORK/a")" == "00 C0 86 23 "* ]]' "brightness caller got: $(cat "$WORK/a")"
      expect '[[ "$(head -1 "$WORK/b")" == "00 C0 88 "* ]]' "firmware caller got: $(cat "$WORK/b")"
      expect '! grep -q "00 C0 88" "$WORK/a" && ! grep -q "00 C0 86 23" "$WORK/b"' "answers crossed"
    done ;;
  app:vibrate-arguments)
    start_app
    for seconds in 0 -5 100000 2147483647; do
      out=$(dbus-send --session --print-reply --dest=org.corvane.corvane /org/corvane/corvane \
              org.corvane.corvane.App1.Vibrate int32:$seconds 2>&1)
      expect 'grep -q Error.BadInput <<<"$out"' "Vibrate $seconds: $out"
    done
    expect '[ "$(vibrating)" = false ]' ;;
  app:vibrate-caller-killed)
    start_app
    # An hour'"'"'s vibration: no wait below can outlast it.
    "$CORVANECTL" vibrate --seconds 3600 >/dev/null 2>&1 & tool=$!
    expect 'until_true "[ \"\$(vibrating)\" = true ]" 600' "never vibrated"
    kill -KILL $tool; wait $tool 2>/dev/null
    expect 'until_true "[ \"\$(vibrating)\" = false ]" 600' "still vibrating long after its caller was killed" ;;
  app:vibrate-app-quits)
    start_app
    "$CORVANECTL" vibrate --seconds 60 >/dev/null 2>"$WORK/err" & tool=$!
    expect 'until_true "[ \"\$(vibrating)\" = true ]" 600' "never vibrated"
    kill -TERM $app; wait $app; code=$?
    expect '[ $code -eq 0 ]' "the app ended with $code on SIGTERM"
    expect '[ "$(vibrating)" = false ]' "still vibrating after the app quit"
    wait $tool; code=$?
    expect '[ $code -eq 1 ]' "the tool's vibrate ended with $code: $(cat "$WORK/err")" ;;
  app:hangup-closes-its-link)
    start_app
    kill -HUP $app
    expect 'until_true "! kill -0 $app 2>/dev/null" 600' "still running long after SIGHUP"
    wait $app; code=$?
    expect '[ $code -eq 0 ]' "exit $code"
    expect '! linked' "the link the app made is still up after it quit" ;;
  app:watch-follows-app)
    start_app
    "$CORVANECTL" watch >"$WORK/out" 2>"$WORK/err" & watcher=$!
    expect 'until_true "grep -q \" state .ready.\" \"$WORK/out\"" 600' "no snapshot"
    kill -KILL $app; wait $app 2>/dev/null
    expect 'until_true "! kill -0 $watcher 2>/dev/null" 600' "watch goes on silently after the app went"
    wait $watcher; code=$?
    expect '[ $code -eq 1 ] && grep -q "has quit" "$WORK/err"' "exit $code: $(cat "$WORK/err")" ;;
  app:scan-keeps-its-link)
    start_app
    before=$(disconnect_calls)
    "$CORVANECTL" scan --seconds 2 >/dev/null 2>&1
    expect '[ "$(disconnect_calls)" = "$before" ] && linked' "scan disconnected the app's device"
    "$CORVANECTL" status >/dev/null 2>&1; code=$?
    expect '[ $code -eq 0 ]' "status through the app after scan: exit $code" ;;
  # --- a process that only pretends to be the app
  impostor:garbage)
    /usr/bin/python3 "$IMPOSTOR_APP" --mode garbage >"$WORK/impostor" 2>&1 &
    until_true 'grep -q ready "$WORK/impostor"' 600
    for cmd in "status" "status --json" "set brightness low --json" "send 00C00223C3" "log" "vibrate --seconds 1" "watch"; do
      timeout 60 "$CORVANECTL" $cmd >"$WORK/out" 2>&1; code=$?  # (catches a hang)
      expect '[ $code -lt 124 ]' "$cmd crashed or hung: exit $code"
      expect '! LC_ALL=C grep -q $'"'"'[\x1b\x07]\|\xc2\x9b'"'"' "$WORK/out"' "$cmd printed raw control characters"
      case "$cmd" in
        log) expect '[ $code -eq 0 ]' "log: exit $code" ;;
        *) expect '[ $code -ne 0 ]' "$cmd: success from a broken answer: $(cat "$WORK/out")" ;;
      esac
    done ;;
  impostor:frozen)
    /usr/bin/python3 "$IMPOSTOR_APP" --mode frozen >"$WORK/impostor" 2>&1 &
    until_true 'grep -q ready "$WORK/impostor"' 600
    # (catches a hang; an app that waited for the frozen one would get its answer after 30 s
    # and take that for a handover, which the message tells apart)
    timeout 60 "$CORVANE" >"$WORK/out" 2>&1; code=$?
    expect '[ $code -eq 1 ] && grep -q "does not answer" "$WORK/out"' "exit $code: $(cat "$WORK/out")" ;;
  *) echo "no such row: $row"; exit 2 ;;
  esac
  exit 0
fi

# ---------------------------------------------------------------- the table
: "${CORVANE:?}" "${CORVANECTL:?}" "${WITH_FAKE_BLUEZ:?}" "${FAKE_HELPER:?}" "${OTHER_CLIENT:?}" "${IMPOSTOR_APP:?}"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export WORK BASELINE="$WORK/baseline.json" BASELINE_TX="$WORK/baseline-tx" OTHER_CLIENT IMPOSTOR_APP CORVANE CORVANECTL
"$CORVANECTL" --simulate --virtual-time --config "$WORK/sim.conf" status --json >"$BASELINE"
# The requests of a read, in order, as the simulated device gets them.
"$CORVANECTL" --simulate --virtual-time --config "$WORK/sim-log.conf" log | awk '$2 == "TX" { $1 = ""; print }' >"$BASELINE_TX"

rows=(other-holds:status other-holds:commands c1-name no-session-bus
      app:device-and-config app:forget app:two-senders app:vibrate-arguments app:vibrate-caller-killed
      app:vibrate-app-quits app:hangup-closes-its-link app:watch-follows-app app:scan-keeps-its-link
      impostor:garbage impostor:frozen share:maker-ends share:two-status)
for n in $(seq 1 15); do rows+=("drop-after:$n"); done
[ $# -gt 0 ] && rows=("$@")

passed=0 failed=0
for row in "${rows[@]}"; do
  options=()
  case "$row" in
    drop-after:*) options=(--fake-option --drop-after-answers --fake-option "${row#drop-after:}") ;;
    c1-name) options=(--name $'IQOS ILUMA i PRIME\u009b') ;;
  esac
  case "$row" in
    app:*|impostor:*) runner=(dbus-run-session -- bash "$0" --inside "$row") ;;
    *) runner=(bash "$0" --inside "$row") ;;
  esac
  # (the time-out only catches a row that hangs)
  if timeout 120 "$WITH_FAKE_BLUEZ" --helper "$FAKE_HELPER" "${options[@]}" -- "${runner[@]}" >"$WORK/row.log" 2>&1; then
    passed=$((passed + 1)); printf 'ok   %-28s %s\n' "$row" "$(grep -v dbus-daemon "$WORK/row.log" | tail -1)"
  else
    failed=$((failed + 1)); printf 'FAIL %s\n' "$row"; grep -v dbus-daemon "$WORK/row.log" | sed 's/^/     /' | tail -15
  fi
done
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
