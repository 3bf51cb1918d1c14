#!/usr/bin/env bash
# While the app runs it owns the device: against the fake BlueZ on a private session bus,
# `corvanectl status --json` answers with the app's data and opens no connection of its own, and
# set, send, log, vibrate, watch and capture go through the app's link. Nothing here waits a set
# time: each step waits for what shows it is done (bounded only against a hang).
# Usage: CORVANE=<app> CORVANECTL=<tool> WITH_FAKE_BLUEZ=<script> FAKE_HELPER=<corvane-simdevice> bash tool_through_app_test.sh
set -uo pipefail
export QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software
exec "$WITH_FAKE_BLUEZ" --helper "$FAKE_HELPER" -- dbus-run-session -- bash -c '
  failures=0
  fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
  fake() { dbus-send --system --print-reply --dest=org.bluez /org/corvane/fake "org.corvane.FakeBluez1.$@"; }
  connections() { fake Status | grep -A1 "\"Connections\"" | awk "/uint32/ {print \$3}"; }
  log=$(mktemp)
  "$CORVANE" >"$log" 2>&1 &  # the saved device is the fake one
  app=$!
  owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.corvane.corvane 2>/dev/null | grep -q "boolean true"
  }
  # The app first takes the session name; until then the tool would connect on its own.
  for _ in $(seq 600); do owned && break; sleep 0.1; done
  for _ in $(seq 120); do "$CORVANECTL" status --json >/dev/null 2>&1 && break; sleep 0.5; done
  before=$(connections)

  start=$(date +%s%N)
  out=$(timeout 60 "$CORVANECTL" status --json 2>&1); code=$?
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  [ $code -eq 0 ] || fail "status through the app: exit $code: $out"
  grep -q "\"state\":\"ready\"" <<<"$out" && grep -q "\"deviceName\":\"IQOS ILUMA i PRIME\"" <<<"$out" ||
    fail "status is not the app'"'"'s connected device: $out"
  echo "status through the app in $ms ms"

  # --config naming the file the app runs with (or a link to it) is served by the app; another is refused.
  conf="${XDG_CONFIG_HOME:-$HOME/.config}/Corvane/Corvane.conf"
  ln -sf "$conf" "$log.conf-link"
  for named in "$conf" "$log.conf-link"; do
    out=$("$CORVANECTL" --config "$named" status --json 2>&1); code=$?
    [ $code -eq 0 ] && grep -q "\"state\":\"ready\"" <<<"$out" || fail "--config $named through the app: exit $code: $out"
  done
  echo "[General]" >"$log.other.conf"
  out=$("$CORVANECTL" --config "$log.other.conf" status 2>&1); code=$?
  [ $code -eq 2 ] && grep -q "naming another file is not offered through it" <<<"$out" ||
    fail "--config naming another file through the app: exit $code: $out"
  [ "$(connections)" = "$before" ] || fail "--config through the app opened a connection of its own"
  rm -f "$log.conf-link" "$log.other.conf"

  out=$("$CORVANECTL" set brightness low --json 2>&1) || fail "set through the app: $out"
  [ "$out" = "{\"brightnessHigh\":false}" ] || fail "set brightness low: $out"
  out=$("$CORVANECTL" status 2>&1)
  grep -qx "brightnessHigh: false" <<<"$out" || fail "the app does not show the change: $out"

  out=$("$CORVANECTL" send "00 C0 02 23 C3" 2>&1) || fail "send through the app: $out"
  [[ "$out" == "00 C0 86 23 "* ]] || fail "send: the answer to the brightness request: $out"
  # A frame longer than one write is refused as on the tool'"'"'s own link (exit 2).
  out=$("$CORVANECTL" send "$(printf "00%.0s" $(seq 513))" 2>&1); code=$?
  [ $code -eq 2 ] && [ "$out" = "corvanectl: a frame carries at most 512 bytes (one write), not 513" ] ||
    fail "a frame of 513 bytes through the app: exit $code, $out"
  out=$("$CORVANECTL" log 2>&1) || fail "log through the app: $out"
  grep -q "TX 00 C0 02 23 C3" <<<"$out" || fail "log lacks the frame sent: $(tail -3 <<<"$out")"
  start=$(date +%s%N)
  out=$(timeout 60 "$CORVANECTL" vibrate --seconds 1 2>&1) || fail "vibrate through the app: $out"
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  # A lower bound only (a loaded machine can but lengthen it): the call lasts the vibration.
  [ $ms -ge 1000 ] || fail "vibrate --seconds 1 ended after $ms ms"
  [ "$(fake Vibrating | awk "/boolean/ {print \$2}")" = false ] || fail "still vibrating after vibrate ended"

  # watch streams from the app: its snapshot first, then the changes and log lines; SIGTERM ends it with 0
  "$CORVANECTL" watch --json >"$log.watch" 2>&1 &
  watcher=$!
  for _ in $(seq 600); do grep -q "\"status\"" "$log.watch" && break; sleep 0.1; done
  "$CORVANECTL" set brightness high >/dev/null 2>&1
  for _ in $(seq 600); do grep -q "\"property\":\"brightnessHigh\",\"value\":true" "$log.watch" && break; sleep 0.1; done
  kill -TERM $watcher; wait $watcher; code=$?
  [ $code -eq 0 ] || fail "watch through the app ended with $code"
  head -1 "$log.watch" | grep -q "^{\"time\":\"[^\"]*\",\"status\":{\"state\":\"ready\"" || fail "watch snapshot: $(head -1 "$log.watch")"
  grep -q "\"property\":\"brightnessHigh\",\"value\":true" "$log.watch" || fail "watch missed the change: $(tail -3 "$log.watch")"
  grep -q "\"log\":\"tx\",\"text\":\"00 C0 02 23 C3\"" "$log.watch" || fail "watch missed the log lines: $(tail -3 "$log.watch")"
  rm -f "$log.watch"

  # A capture has begun once the app has been handed its StartCapture: a call that comes after
  # it (the send) is handled after it. A bus monitor shows that moment, where a sleep would guess.
  dbus-monitor --session "type=method_call,interface=org.corvane.corvane.App1,member=StartCapture" >"$log.monitor" 2>/dev/null &
  monitor=$!
  # It listens once the bus has taken its name away (NameLost), as it does with every monitor.
  for _ in $(seq 600); do grep -q "member=NameLost" "$log.monitor" && break; sleep 0.1; done
  captures() { grep -c "member=StartCapture" "$log.monitor"; }
  capture_started() {  # <captures before>: until the app has been asked for one more
    for _ in $(seq 600); do [ "$(captures)" -gt "$1" ] && return 0; sleep 0.1; done
    return 1
  }
  in_capture() {  # <file> <frame>: the capture file holds the frame written
    tshark -r "$1" -Y "btatt.opcode == 0x12" -T fields -e btatt.value 2>/dev/null | grep -qx "$2"
  }

  # capture for a number of seconds ends by itself, with 0 and a file Wireshark reads
  cap=$(mktemp -u).btsnoop
  timeout 60 "$CORVANECTL" capture "$cap" --seconds 1 >/dev/null 2>&1 || fail "capture --seconds 1 through the app ended with $?"
  tshark -r "$cap" >/dev/null 2>&1 || fail "capture --seconds 1 through the app left no file tshark reads"
  rm -f "$cap"
  # capture records what the app'"'"'s link sends and receives meanwhile, the frame and its answer,
  # and writes it whole when interrupted
  cap=$(mktemp -u).btsnoop
  n=$(captures)
  "$CORVANECTL" capture "$cap" >/dev/null 2>"$log.capture" &
  capturer=$!
  capture_started "$n" || fail "the capture through the app never asked the app to start"
  "$CORVANECTL" send "00 C0 02 23 C3" >/dev/null 2>&1
  kill -INT $capturer
  wait $capturer || fail "an interrupted capture through the app ended with $?: $(cat "$log.capture")"
  out=$(tshark -r "$cap" -Y "btatt.opcode == 0x12 || btatt.opcode == 0x1b" -T fields -e btatt.value 2>/dev/null | tr "\n" " ")
  [[ "$out" == *"00c00223c3 00c08623"* ]] || fail "the capture through the app lacks the frame sent and its answer: $out"
  rm -f "$cap"

  [ "$(connections)" = "$before" ] || fail "the tool opened a connection of its own ($before, then $(connections))"
  fake Status | grep -A1 "\"Connected\"" | grep -q "true" || fail "the device is no longer connected"
  # A capture through an app that quits: exit 1, said, and the file holds what came before. The
  # app quits once the capture has written the frame (taken from the app every three seconds).
  cap=$(mktemp -u).btsnoop
  n=$(captures)
  "$CORVANECTL" capture "$cap" 2>"$log.capture" &
  capturer=$!
  capture_started "$n" || fail "the capture through the app never asked the app to start"
  "$CORVANECTL" send "00 C0 02 23 C3" >/dev/null 2>&1
  for _ in $(seq 120); do in_capture "$cap" 00c00223c3 && break; sleep 0.5; done  # (bounded against a hang)
  in_capture "$cap" 00c00223c3 || fail "the capture through the app never wrote the frame sent"
  kill $app; wait $app 2>/dev/null
  wait $capturer; code=$?
  [ $code -eq 1 ] && grep -q "the Corvane app has quit" "$log.capture" || fail "capture as the app quit: exit $code, $(cat "$log.capture")"
  in_capture "$cap" 00c00223c3 || fail "the capture the app quit in lost what came before: $(tshark -r "$cap" 2>&1 | tail -3)"
  kill $monitor 2>/dev/null; wait $monitor 2>/dev/null
  rm -f "$cap" "$log.capture" "$log.monitor"
  rm -f "$log"
  [ $failures -eq 0 ] || { echo "$failures tool-through-app check(s) failed"; exit 1; }
  echo "tool-through-app checks passed"
'
