#!/usr/bin/env bash
# Captures as Wireshark's decoder (tshark) reads them, replays of them, and the files a replay
# refuses.
set -u
C=${CORVANECTL:?set CORVANECTL to the built corvanectl}
command -v tshark >/dev/null || { echo "tshark is missing: scripts/deps test installs it"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
mkdir -p "$XDG_CONFIG_HOME"
failures=0
fail() { failures=$((failures + 1)); printf 'FAIL: %s\n' "$*"; }

service=daebb240b04111e49e450002a5d5c51b
command=e16c6e20b04111e4a4c30002a5d5c51b
battery=f8a54120b04111e49be70002a5d5c51b

# The frames of the command characteristic in a capture, in order: "TX <hex>" for each write,
# "RX <hex>" for each notification, as tshark decodes them.
frames() {
  tshark -r "$1" -Y "btatt.opcode == 0x12 || btatt.opcode == 0x52 || btatt.opcode == 0x1b" \
    -T fields -E separator=' ' -e btatt.opcode -e btatt.uuid128 -e btatt.value 2>/dev/null |
    awk -v c="$command" '$2 == c { print ($1 == "0x1b" ? "RX" : "TX"), toupper($3) }'
}

# --- A simulated session (connected, read whole, five seconds more) as Wireshark reads it.
"$C" --simulate --virtual-time capture "$work/a.btsnoop" --seconds 5 || fail "capture ended with $?"
[ "$(tshark -r "$work/a.btsnoop" 2>/dev/null | wc -l)" -gt 40 ] || fail "tshark reads too few packets"
bad=$(tshark -r "$work/a.btsnoop" -Y "_ws.malformed || _ws.expert.severity >= 8388608" 2>/dev/null | wc -l)
[ "$bad" = 0 ] || fail "tshark finds $bad malformed or erroneous packets"
# Its frames are the log's TX and RX frames of the same session, in order.
"$C" --simulate --virtual-time log | awk '$2 == "TX" || ($2 == "RX" && $3 != "battery:") { v = ""; for (i = 3; i <= NF; i++) v = v $i; print $2, v }' >"$work/log-frames"
frames "$work/a.btsnoop" >"$work/capture-frames"
[ -s "$work/log-frames" ] && cmp -s "$work/log-frames" "$work/capture-frames" ||
  fail "the capture's frames are not the log's: $(diff "$work/log-frames" "$work/capture-frames" | head -5)"
# Every handle used is named: the vendor service and characteristics by their UUIDs, the
# Device Information strings by their names.
named=$(tshark -r "$work/a.btsnoop" -Y "btatt.opcode == 0x12 || btatt.opcode == 0x0a" -T fields -E separator=' ' \
  -e btatt.service_uuid128 -e btatt.uuid128 2>/dev/null | sort -u)
grep -q "^$service $command" <<<"$named" || fail "the command characteristic is not named: $named"
grep -q "^$service $battery" <<<"$named" || fail "the battery characteristic is not named: $named"
tshark -r "$work/a.btsnoop" -Y "btatt.opcode == 0x0a" 2>/dev/null | grep -q "Model Number String" ||
  fail "the model number's read is not named"
tshark -r "$work/a.btsnoop" 2>/dev/null | grep -q "IQOS ILUMA i PRIME" || fail "the device's name is not in the capture"
[ "$(stat -c %a "$work/a.btsnoop")" = 600 ] || fail "a new capture is readable by others"

# --- Replayed, the capture gives the live session's status, and a capture of the replay the same frames.
"$C" --simulate --virtual-time status --json >"$work/live.json"
"$C" --replay "$work/a.btsnoop" --virtual-time status --json >"$work/replay.json" || fail "status on the replay ended with $?"
cmp -s "$work/live.json" "$work/replay.json" || fail "the replay's status differs: $(diff "$work/live.json" "$work/replay.json")"
"$C" --replay "$work/a.btsnoop" --virtual-time capture "$work/b.btsnoop" --seconds 5 || fail "capture of the replay ended with $?"
frames "$work/b.btsnoop" | cmp -s - "$work/capture-frames" || fail "capture, replay, capture changed the frames"
# A frame the capture never saw gets no answer.
out=$("$C" --replay "$work/a.btsnoop" --virtual-time send "00 C9 44 04 00 11 22 33" 2>&1)
[ -z "$out" ] || fail "an unseen frame was answered: $out"

# --- Files that are not captures: exit 2, naming the file.
refused() {
  local name=$1 why=$2 err
  "$C" --replay "$work/$name" status >/dev/null 2>"$work/err"
  local code=$?
  err=$(cat "$work/err")
  [ "$code" = 2 ] && [[ "$err" == "corvanectl: $work/$name"*"$why"* ]] || fail "$name: exit $code, '$err' (want 2 and '$why')"
}
head -c 200 "$work/a.btsnoop" >"$work/truncated.btsnoop"
refused truncated.btsnoop "cut short"
{ head -c 12 "$work/a.btsnoop"; printf '\0\0\0\1'; tail -c +17 "$work/a.btsnoop"; } >"$work/ethernet.btsnoop"
refused ethernet.btsnoop "datalink 1 holds no HCI packets"
{ head -c 16 "$work/a.btsnoop"; printf '\x7f\xff\xff\xff\x7f\xff\xff\xff'; tail -c +25 "$work/a.btsnoop"; } >"$work/huge.btsnoop"
refused huge.btsnoop "claims 2147483647 bytes"
printf 'hello' >"$work/text.btsnoop"
refused text.btsnoop "not a BTSnoop file"
refused missing.btsnoop "cannot be read"
mkdir "$work/folder.btsnoop"
refused folder.btsnoop "cannot be read"
# Larger than a replay reads: refused by its size, unread (sparse files: nothing is written).
truncate -s $((64 << 20)) "$work/limit.btsnoop"
refused limit.btsnoop "not a BTSnoop file"
truncate -s $(((64 << 20) + 1)) "$work/over.btsnoop"
refused over.btsnoop "not a usable capture: larger than 64 MiB"
rm -f "$work/limit.btsnoop" "$work/over.btsnoop"

# --- Usage.
"$C" --simulate capture 2>/dev/null; [ $? = 2 ] || fail "capture without a file is not a usage error"
"$C" --simulate --virtual-time capture "$work/c.btsnoop" 2>/dev/null; [ $? = 2 ] || fail "a virtual capture without --seconds is not refused"
"$C" --simulate capture "$work/nowhere/c.btsnoop" --seconds 1 2>/dev/null; [ $? = 2 ] || fail "a capture into a missing folder is not refused"
"$C" --simulate capture "$work/folder.btsnoop" --seconds 1 2>/dev/null; [ $? = 2 ] || fail "a capture onto a folder is not refused"

# --- Until interrupted, in real time: exit 0 and a whole file. Interrupted once the device has
# been read whole: the file is first written then.
before=$(date +%s)
"$C" --simulate capture "$work/i.btsnoop" 2>"$work/err" &
pid=$!
for _ in $(seq 600); do [ -e "$work/i.btsnoop" ] && break; kill -0 $pid 2>/dev/null || break; sleep 0.1; done  # (bounded against a hang)
kill -INT $pid
wait $pid
code=$?
after=$(date +%s)
[ "$code" = 0 ] || fail "an interrupted capture ended with $code: $(cat "$work/err")"
frames "$work/i.btsnoop" | cmp -s - "$work/capture-frames" || fail "the interrupted capture is not the session's"
# Stamped with the time of the session, as Wireshark reads it: between its start and its end
# (to the second the clock reads).
first=$(tshark -r "$work/i.btsnoop" -T fields -e frame.time_epoch -c 1 2>/dev/null)
[ -n "$first" ] && awk -v t="$first" -v b="$before" -v a="$after" 'BEGIN { exit !(t >= b && t < a + 1) }' ||
  fail "the capture is stamped $first, not between $before and $after"

# --- Killed outright (no chance to finish) once the file has begun: it holds the session read
# so far, whole, as written when it began: the capture appends as it goes.
"$C" --simulate capture "$work/k.btsnoop" 2>"$work/err" &
pid=$!
for _ in $(seq 600); do [ -s "$work/k.btsnoop" ] && break; kill -0 $pid 2>/dev/null || break; sleep 0.1; done  # (bounded against a hang)
kill -KILL $pid
wait $pid 2>/dev/null
tshark -r "$work/k.btsnoop" >/dev/null 2>&1 || fail "a capture killed outright left a file tshark cannot read"
bad=$(tshark -r "$work/k.btsnoop" -Y "_ws.malformed || _ws.expert.severity >= 8388608" 2>/dev/null | wc -l)
[ "$bad" = 0 ] || fail "a capture killed outright left a file tshark finds $bad faults in"
frames "$work/k.btsnoop" | cmp -s - "$work/capture-frames" || fail "a capture killed outright lost the session read before"

if [ $failures -gt 0 ]; then
  echo "$failures capture check(s) failed"
  exit 1
fi
echo "captures: all checks passed"
