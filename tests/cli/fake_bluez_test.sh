#!/usr/bin/env bash
# corvanectl on real Bluetooth (Qt's BlueZ D-Bus backend) against the fake BlueZ: the live
# commands print what they print on the simulated device, watch follows a lost link, a refused
# connection fails at once, and a missing or switched-off adapter ends a command with exit 3.
set -u
C=${CORVANECTL:?set CORVANECTL to the built corvanectl}
W=${WITH_FAKE_BLUEZ:?set WITH_FAKE_BLUEZ to scripts/with-fake-bluez}
H=${FAKE_HELPER:?set FAKE_HELPER to the built corvane-simdevice}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { failures=$((failures + 1)); printf 'FAIL: %s\n' "$*"; }
# Faults strike at moments the fake device marks (its n-th answer, its answer to a frame), never
# after a sleep; what is timed below only bounds a hang. Inside the fake's runs:
export FAKE_FUNCTIONS='
  fake() { dbus-send --system --print-reply --dest=org.bluez /org/corvane/fake "org.corvane.FakeBluez1.$@"; }
  fake_status() { fake Status | grep -A1 "\"$1\"" | awk "/uint32|boolean/ {print \$NF}"; }'

# status prints the same properties as on the simulated device, for several models
for name in "IQOS ILUMA i PRIME" "IQOS ILUMA ONE" "IQOS ILUMA PRIME" "IQOS ILUMA i"; do
  "$C" --simulate="$name" --virtual-time --config "$work/sim.conf" status --json >"$work/sim.json" 2>"$work/sim.err"
  "$W" --helper "$H" --name "$name" -- "$C" status --json >"$work/real.json" 2>"$work/real.err"
  code=$?
  if [ $code -ne 0 ] || ! cmp -s "$work/sim.json" "$work/real.json"; then
    fail "status --json for $name (exit $code)"
    diff <(tr , '\n' <"$work/sim.json") <(tr , '\n' <"$work/real.json") | head -20
    cat "$work/real.err"
  fi
  rm -f "$work/sim.conf"
done

# a setter, then the text form and a frame typed by hand in later runs: BlueZ knows the saved
# device by then, so it is connected without a scan and keeps its name (and model)
"$W" --helper "$H" -- bash -c '
  "$0" set brightness low --json && "$0" status && "$0" send "00 C0 02 23 C3"' "$C" >"$work/out" 2>"$work/err"
code=$?
[ $code -eq 0 ] || { fail "set/status/send exit $code"; cat "$work/err"; }
[ "$(head -1 "$work/out")" = '{"brightnessHigh":false}' ] || fail "set brightness low: $(head -1 "$work/out")"
for line in "brightnessHigh: false" "deviceName: IQOS ILUMA i PRIME" "model: ILUMA i PRIME"; do
  grep -qx "$line" "$work/out" || fail "status after set lacks '$line'"
done
# (the brightness request: its answer now says low, where the untouched simulated device says high)
[[ "$(tail -1 "$work/out")" == "00 C0 86 23 "* ]] || fail "send: $(tail -1 "$work/out")"
[ "$(tail -1 "$work/out")" != "$("$C" --simulate --virtual-time --config "$work/s.conf" send "00 C0 02 23 C3")" ] ||
  fail "send: the answer does not show the brightness set before"

# scan lists the device with its signal strength
"$W" --helper "$H" --unsaved -- "$C" scan --seconds 3 --json >"$work/scan.json" 2>"$work/err"
/usr/bin/python3 - "$work/scan.json" <<'EOF' || fail "scan --json: $(cat "$work/scan.json")"
import json, sys
found = json.load(open(sys.argv[1]))
device = [d for d in found if d["id"] == "C0A7E000-0000-4000-8000-C0A7E0000001"]
assert device and device[0]["name"] == "IQOS ILUMA i PRIME" and -62 <= device[0]["rssi"] <= -54, found
assert device[0]["address"] == "C0:A7:E0:00:00:01", found
assert all(d["name"] != "Kitchen Speaker" for d in found), "only the family without --all"
EOF

# the text form shows the address too, and --device takes it (either case) instead of the id
"$W" --helper "$H" --unsaved -- bash -c '
  "$0" scan --seconds 3 && "$0" --device c0:a7:e0:00:00:01 status --json' "$C" >"$work/out" 2>"$work/err"
code=$?
[ $code -eq 0 ] || { fail "scan, then status by address: exit $code"; cat "$work/err"; }
grep -q "^C0A7E000-0000-4000-8000-C0A7E0000001  IQOS ILUMA i PRIME  -[0-9]* dBm  C0:A7:E0:00:00:01$" "$work/out" ||
  fail "scan text lacks the address: $(head -3 "$work/out")"
grep -q '"deviceName":"IQOS ILUMA i PRIME"' "$work/out" || fail "status by address: $(tail -1 "$work/out")"

# watch streams the connection, lives through a lost link (reconnecting by itself), ends with 0
# on SIGTERM, and keeps the last-stick record as the app does
"$W" --helper "$H" -- bash -c '
  "$0" watch --json >"$1" 2>"$1.err" &
  pid=$!
  # (polls, bounded only against a hang)
  for _ in $(seq 600); do grep -q "\"status\"" "$1" 2>/dev/null && break; sleep 0.1; done
  dbus-send --system --print-reply --dest=org.bluez /org/corvane/fake org.corvane.FakeBluez1.DropLink >/dev/null
  for _ in $(seq 600); do [ "$(grep -c "\"value\":\"ready\"" "$1")" -ge 1 ] && break; sleep 0.1; done
  kill -TERM $pid
  wait $pid; code=$?
  cat "$XDG_CONFIG_HOME"/Corvane/*.conf >"$1.prefs" 2>&1
  exit $code' "$C" "$work/watch.jsonl"
code=$?
[ $code -eq 0 ] || { fail "watch exit $code"; cat "$work/watch.jsonl.err"; }
# Like the app, it keeps the stick counter's baseline for the last-stick record.
grep -q "^lastRecordedPuffCount=1234$" "$work/watch.jsonl.prefs" || fail "watch kept no last-stick baseline: $(cat "$work/watch.jsonl.prefs")"
/usr/bin/python3 - "$work/watch.jsonl" <<'EOF' || fail "watch --json stream: $(head -c 600 "$work/watch.jsonl")"
import json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
assert events[0]["status"]["state"] == "ready", events[0]
states = [e["value"] for e in events if e.get("property") == "state"]
assert states[:1] == ["idle"] and states[-1] == "ready", states
logs = [e["text"] for e in events if "log" in e]
assert any(t.startswith("Disconnected") for t in logs) and "Ready" in logs, logs
assert all(set(e) <= {"time", "status", "property", "value", "log", "text"} for e in events)
EOF

# a device that refuses the connection: "Connect failed", exit 1, well before the 30 s limit
"$W" --helper "$H" -- bash -c '
  dbus-send --system --print-reply --dest=org.bluez /org/corvane/fake org.corvane.FakeBluez1.SetRefuse boolean:true >/dev/null
  "$0" status' "$C" >"$work/out" 2>"$work/err"
code=$?
[ $code -eq 1 ] || fail "status on a refusing device: exit $code"
grep -qx "corvanectl: Connect failed: The device refused the connection." "$work/err" || fail "status on a refusing device: $(cat "$work/err")"

# status either prints complete data or fails: a link lost during the read (right after the
# device's fifth answer) is read again after the reconnection; the radio switched off
# during it ends the command at once with exit 3, saying so (not the read's time-out)
"$W" --helper "$H" --fake-option --drop-after-answers --fake-option 5 -- bash -c '
  eval "$FAKE_FUNCTIONS"
  "$0" status --json; code=$?
  echo "connections $(fake_status Connections)" >&2
  exit $code' "$C" >"$work/out" 2>"$work/err"
code=$?
[ $code -eq 0 ] || { fail "status with a drop in the read: exit $code"; cat "$work/err"; }
grep -qx "connections 2" "$work/err" || fail "status with a drop in the read: the link was not dropped and made again: $(cat "$work/err")"
/usr/bin/python3 -c '
import json, sys
s = json.load(open(sys.argv[1]))
assert s["state"] == "ready" and all(s[k] is not None for k in ("chargerBattery", "stickFirmware", "puffCount", "brightnessHigh")), s
' "$work/out" || fail "status with a drop in the read printed incomplete data: $(cat "$work/out")"
for event in "SetPowered false|Bluetooth is off" "SetAdapterPresent false|Bluetooth adapter not found"; do
  IFS='|' read -r action message <<<"$event"
  # (timeout only catches a hang: the message tells an end at once from the read's time-out)
  "$W" --helper "$H" -- bash -c '
    eval "$FAKE_FUNCTIONS"
    fake AfterAnswers uint32:5 string:"$1" >/dev/null || exit 99
    timeout 120 "$0" status' "$C" "$action" >"$work/out" 2>"$work/err"
  code=$?
  [ $code -eq 3 ] && grep -qx "corvanectl: $message" "$work/err" && [ ! -s "$work/out" ] ||
    fail "status with $action in the read: exit $code, $(cat "$work/err") $(head -c 200 "$work/out")"
done

# with the Bluetooth service hung in the middle of the read, SIGTERM still ends the tool, with
# 143, while the service is still hung: it waits for no answer from it
"$W" --helper "$H" -- bash -c '
  eval "$FAKE_FUNCTIONS"
  fake=$(fake_status Pid)
  fake AfterAnswers uint32:3 string:Freeze >/dev/null || exit 99
  "$0" status >/dev/null 2>&1 &
  pid=$!
  # (a poll, bounded only against a hang)
  for _ in $(seq 600); do [ "$(cut -d" " -f3 "/proc/$fake/stat")" = T ] && break; sleep 0.1; done
  state=$(cut -d" " -f3 "/proc/$fake/stat")
  start=$(date +%s%N)
  kill -TERM $pid
  # Bounded below D-Bus'"'"'s 25-s reply time-out, which a call to the hung service would wait
  # for; the time it took is printed for information.
  end=$((SECONDS + 20))
  while kill -0 $pid 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.1; done
  kill -0 $pid 2>/dev/null && { kill -KILL $pid; echo "still running 20 s after SIGTERM"; }
  wait $pid; code=$?
  echo "$state $code $(( ($(date +%s%N) - start) / 1000000 ))"
  kill -CONT $fake' "$C" >"$work/out" 2>"$work/err"
read -r state code took <<<"$(tail -1 "$work/out")"
[ "$state" = T ] && [ "$code" = 143 ] || fail "SIGTERM with the service hung (fake $state): exit $code after $took ms $(cat "$work/out")"
echo "SIGTERM with the service hung: ended in $took ms"

# vibrate and send that lose the link say so (exit 1, "Disconnected"), never 0 in silence; send
# prints no frame of the reconnection's refresh as an answer
"$W" --helper "$H" -- bash -c '
  eval "$FAKE_FUNCTIONS"
  "$0" status >/dev/null 2>&1   # BlueZ knows the device from here on
  # the link drops once the device vibrates, however long connecting took (a poll, bounded only
  # against a hang)
  ( for _ in $(seq 600); do
      fake Vibrating | grep -q true && break
      sleep 0.1
    done
    fake DropLink >/dev/null ) &
  "$0" vibrate --seconds 4' "$C" >"$work/out" 2>"$work/err"
code=$?
[ $code -eq 1 ] && grep -qx "corvanectl: Disconnected" "$work/err" || fail "vibrate losing the link: exit $code, $(cat "$work/err")"
# the link drops right after the device has answered the frame sent (the second brightness
# request of that run: the first is the read on connecting)
"$W" --helper "$H" -- bash -c '
  eval "$FAKE_FUNCTIONS"
  "$0" status >/dev/null 2>&1
  fake AfterWrite string:"00 C0 02 23 C3" uint32:2 string:DropLink >/dev/null || exit 99
  "$0" send "00 C0 02 23 C3"; code=$?
  echo "armed $(fake_status Armed)" >&2
  exit $code' "$C" >"$work/out" 2>"$work/err"
code=$?
[ $code -eq 1 ] && grep -qx "corvanectl: Disconnected" "$work/err" && grep -qx "armed 0" "$work/err" && [ ! -s "$work/out" ] ||
  fail "send losing the link: exit $code, $(cat "$work/err"), printed $(wc -l <"$work/out") lines"

# no adapter, or the radio off: the message, exit 3 (the timeout only catches a hang; the message
# tells the refusal from a scan or a connection that ran out)
check_refusal() {
  local option=$1 message=$2 code
  "$W" --helper "$H" "$option" -- timeout 120 "$C" status >"$work/out" 2>"$work/err"
  code=$?
  [ $code -eq 3 ] || fail "status with $option: exit $code"
  grep -qx "corvanectl: $message" "$work/err" || fail "status with $option: $(cat "$work/err")"
}
check_refusal --no-adapter "Bluetooth adapter not found"
check_refusal --powered-off "Bluetooth is off"
# BlueZ refusing this user (a bus policy that leaves it out): said as such, not as a missing adapter
check_refusal --refuse-user "Bluetooth permission denied"

if [ $failures -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all corvanectl checks on the fake BlueZ passed"
