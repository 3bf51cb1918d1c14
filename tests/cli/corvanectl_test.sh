#!/usr/bin/env bash
# Runs the built corvanectl and checks outputs and exit codes against its contract.
set -u
C=${CORVANECTL:?set CORVANECTL to the built corvanectl}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"  # the history of these runs is theirs
failures=0

# expect <exit code> <expected stdout (exact)> <expected stderr (exact, or * for any)> -- args…
expect() {
  local code=$1 out=$2 err=$3; shift 4
  local got_out got_err got_code
  got_out=$("$C" "$@" 2>"$work/err"); got_code=$?
  got_err=$(cat "$work/err")
  if [ "$got_code" != "$code" ] || [ "$got_out" != "$out" ] || { [ "$err" != "*" ] && [ "$got_err" != "$err" ]; }; then
    failures=$((failures + 1))
    printf 'FAIL: corvanectl %s\n  exit %s (want %s)\n  stdout: %s\n  want:   %s\n  stderr: %s\n  want:   %s\n' \
      "$*" "$got_code" "$code" "$got_out" "$out" "$got_err" "$err"
  fi
}
# contains <exit code> <text that stdout must contain> -- args…
contains() {
  local code=$1 text=$2; shift 3
  local got_out got_code
  got_out=$("$C" "$@" 2>"$work/err"); got_code=$?
  if [ "$got_code" != "$code" ] || [[ "$got_out" != *"$text"* ]]; then
    failures=$((failures + 1))
    printf 'FAIL: corvanectl %s\n  exit %s (want %s)\n  stdout: %s\n  stderr: %s\n  want to contain: %s\n' \
      "$*" "$got_code" "$code" "$got_out" "$(cat "$work/err")" "$text"
  fi
}

# --- detect
expect 0 "ILUMA i PRIME" "" -- detect "IQOS ILUMA i PRIME 1A2B"
expect 0 "ILUMA i ONE" "" -- detect "iqos iluma i one"
expect 0 "ILUMA PRIME" "" -- detect "IQOS ILUMA PRIME"
expect 0 "ILUMA i" "" -- detect "ILUMA IX"
expect 0 "ILUMA" "" -- detect "ILUMA  ONE"
expect 0 "ILUMA i PRIME" "" -- detect "ıqos ılUMA ı prıme"
expect 0 "Unknown" "" -- detect "Kitchen Speaker"
expect 0 "Unknown" "" -- detect ""
expect 2 "" "corvanectl: detect needs a device name" -- detect

# --- hex
expect 0 "00 C0 02 23 C3" "" -- hex "00 c0 02 23 c3"
expect 0 "00 C0 02 23 C3" "" -- hex "0x00,0xC0:02 23C3"
expect 2 "" "corvanectl: Bad hex: 00 C0 0X02" -- hex "00 C0 0X02"
expect 2 "" "corvanectl: Bad hex: 0" -- hex "0"
expect 2 "" "corvanectl: Bad hex:  , " -- hex " , "
# A frame carries what one write does: 512 bytes, and no more.
frame512=$(printf '00%.0s' $(seq 512))
expect 0 "$(printf '00 %.0s' $(seq 511))00" "" -- hex "$frame512"
expect 2 "" "corvanectl: a frame carries at most 512 bytes (one write), not 513" -- hex "${frame512}00"

# --- requests
contains 0 "stickFirmware 00 C0 00 00 00 00 00" -- requests
last=$("$C" requests | tail -n 1)
[ "$last" = "batteryVoltage 00 C0 00 21 E7" ] || { failures=$((failures+1)); echo "FAIL: requests last line: $last"; }
[ "$("$C" requests | wc -l)" = 14 ] || { failures=$((failures+1)); echo "FAIL: requests is not 14 lines"; }
contains 0 '{"name":"flexPuff","frame":"00 D2 05 22 03 00 00 00 17","matcher":[[1,144],[2,133],[3,34],[4,3]]}' -- requests --json

# --- frames
expect 0 $'00 C0 46 23 64 00 00 00 4F\n00 C0 02 23 C3\n00 C9 44 24 64 00 00 00 34' "" -- frames brightness high
expect 0 "00 D2 45 22 03 00 00 00 0A" "" -- frames flexpuff off
expect 0 "00 C9 44 25 01 00 00 00 4D" "" -- frames flexbattery eco
expect 0 "00 C9 47 24 02 00 00 00 6E" "" -- frames pausemode off
expect 0 "00 C9 47 24 01 01 00 00 3F" "" -- frames autostart on
expect 0 "00 C9 47 24 04 00 00 00 57" "" -- frames smartgesture off
expect 0 $'00 C9 44 04 02 FF 00 00 5A\n00 C9 00 04 1C\n00 C0 01 00 F6' "" -- frames lock
expect 0 "00 C0 45 22 00 1E 00 00 D5" "" -- frames vibrate-stop
expect 0 "00 C9 44 23 10 00 00 00 77" "" -- frames vibration --charge-start off --model "ILUMA PRIME"
expect 0 "00 C9 44 23 10 00 11 11 42" "" -- frames vibration --heating-start on --starting-to-use on --puff-end on --manually-terminated on
expect 0 "00 C9 44 23 10 00 01 00 62" "" -- frames vibration --heating-start on --charge-start on --model "ILUMA ONE"
[ "$("$C" frames vibration --heating-start on --charge-start on --model "ILUMA PRIME" | wc -l)" = 8 ] || { failures=$((failures+1)); echo "FAIL: vibration with charge start on is not 8 frames"; }
[ "$("$C" frames vibration --puff-end on --charge-start off | sed -n 2p)" = "01 C9 4F 04 64 04 00 FF FF FF 09 00 00 00 00 00 00 00 00 00" ] || { failures=$((failures+1)); echo "FAIL: charge start off list"; }
expect 2 "" "corvanectl: bad value for brightness: 'medium' (high or low)" -- frames brightness medium
expect 2 "" "corvanectl: 'flexpuff' needs a value" -- frames flexpuff
expect 2 "" "corvanectl: unknown frames word 'colour'" -- frames colour red
expect 2 "" "corvanectl: unknown model 'ILUMA X' (ILUMA ONE, ILUMA, ILUMA PRIME, ILUMA i ONE, ILUMA i, ILUMA i PRIME or Unknown)" -- frames lock --model "ILUMA X"
expect 2 "" "corvanectl: unknown option '--loud'" -- frames lock --loud

# --- decode
expect 0 '"v1.2.10.3"' "" -- decode stickFirmware "00 C0 88 00 00 00 01 02 0A 03"
expect 0 'null' "" -- decode holderFirmware "00 08 88 00 00 00 01 02 0A"
expect 0 '"ABC"' "" -- decode stickProduct "00 C0 88 03 41 42 43 2E 2E 5A"
expect 0 '"ABC..Z"' "" -- decode holderProduct "00 C0 88 03 41 42 43 2E 2E 5A"
expect 0 '""' "" -- decode holderProduct "00 C0 88 03 20 2E"
expect 0 'true' "" -- decode brightness "00 C0 86 23 64"
expect 0 'null' "" -- decode brightness "00 C0 86 23 50"
expect 0 'null' "" -- decode flexBattery "00 08 84 25 02"
expect 0 'true' "" -- decode flexBattery "00 08 84 25 01"
expect 0 'false' "" -- decode pauseMode "00 08 87 24 02 00"
expect 0 '{"heatingStart":true,"startingToUse":true,"puffEnd":false,"manuallyTerminated":true,"chargeStart":null}' "" -- decode vibration "00 08 84 23 10 00 11 10"
expect 0 'false' "" -- decode chargeStartVibration "00 08 8B 04 04 00 00 00 01 09"
expect 0 '{"counters":[{"tag":142,"value":4660}],"puffCount":4660,"daysUsed":null}' "" -- decode telemetry "00 08 90 0A 01 01 00 00 00 00 34 12 00 8E"
expect 0 '{"counters":[],"puffCount":null,"daysUsed":null}' "" -- decode telemetry "00 08 90 22 00 01"
expect 0 '23100' "" -- decode timestamp "00 C0 80 02 3C 5A"
expect 0 'null' "" -- decode timestamp "00 C0 80 02 3C"
expect 0 '3.987' "" -- decode batteryVoltage "00 C0 88 21 00 93 0F"
expect 0 '{"chargerBattery":80,"chargerVoltage":3.987,"holderBattery":100}' "" -- decode battery "00 00 50 00 93 0F 64"
expect 0 '{"chargerBattery":80,"chargerVoltage":3.987,"holderBattery":null}' "" -- decode battery "00 00 50 00 93 0F 64" --model "ILUMA ONE"
expect 0 '{"chargerBattery":null,"chargerVoltage":null,"holderBattery":null}' "" -- decode battery "00 00"
expect 2 "" "corvanectl: unknown request 'colour' (see corvanectl requests, or battery)" -- decode colour "00"
expect 2 "" "corvanectl: Bad hex: 0G" -- decode brightness "0G"

# --- health
expect 0 '{"estimatedPercent":null,"statusLabel":"待读取电压","statusColor":"textSecondary","equivalentCycles":null,"voltage":null,"voltageStatus":"待读取电压","tip":"若日常无需连续使用，可在「偏好与控制」开启 ECO 模式保护电池寿命。"}' "" -- health
expect 0 '{"estimatedPercent":97,"statusLabel":"状态极佳","statusColor":"statusGood","equivalentCycles":0,"voltage":3.9,"voltageStatus":"电压健康","tip":"若日常无需连续使用，可在「偏好与控制」开启 ECO 模式保护电池寿命。"}' "" -- health --voltage 3.9 --level 100 --sticks 0
contains 0 '"tip":"当前电量偏低，避免长期亏电放置可显著延缓锂电衰减。"' -- health --level 20 --eco
expect 2 "" "corvanectl: bad value for --voltage: 'abc' (a number)" -- health --voltage abc

# --- usage errors
expect 2 "" "corvanectl: unknown command 'colour' (see corvanectl --help)" -- colour
expect 2 "" "corvanectl: unknown option '--colour'" -- --colour status
expect 2 "" "corvanectl: --virtual-time needs --simulate or --replay" -- --virtual-time status
contains 0 "usage: corvanectl" -- --help
contains 0 "usage: corvanectl frames" -- frames --help
contains 0 "usage: corvanectl scan" -- help scan
contains 0 "corvanectl 0." -- --version
[ "$("$C" >/dev/null 2>&1; echo $?)" = 2 ] || { failures=$((failures+1)); echo "FAIL: no command should exit 2"; }

# --- live commands on the simulated device, in virtual time
cfg="$work/corvane.conf"
sim=(--simulate --virtual-time --config "$cfg")
contains 0 '"state":"ready","deviceName":"IQOS ILUMA i PRIME","model":"ILUMA i PRIME"' -- "${sim[@]}" status --json
contains 0 '"chargerVoltage":3.987' -- "${sim[@]}" status --json
grep -q '^savedPeripheralID=' "$cfg" || { failures=$((failures+1)); echo "FAIL: status did not save the device"; }
for name in "IQOS ILUMA ONE" "IQOS ILUMA" "IQOS ILUMA PRIME" "IQOS ILUMA i ONE" "IQOS ILUMA i" "IQOS 3 DUO"; do
  out=$("$C" --simulate="$name" --virtual-time --config "$work/$RANDOM.conf" status --json)
  [[ "$out" == *"\"deviceName\":\"$name\""* && "$out" == *'"stickFirmware":"v1.2.10.3"'* ]] || { failures=$((failures+1)); echo "FAIL: status for $name: $out"; }
done
contains 0 "model: ILUMA ONE" -- --simulate="IQOS ILUMA ONE" --virtual-time --config "$work/one.conf" status
expect 0 '{"brightnessHigh":false}' "" -- "${sim[@]}" set brightness low --json
expect 0 'locked: true' "" -- "${sim[@]}" set lock on
expect 0 '{"vibration":{"heatingStart":true,"startingToUse":false,"puffEnd":false,"manuallyTerminated":false,"chargeStart":true}}' "" -- "${sim[@]}" set vibration --heating-start on --charge-start on --json
expect 2 "" "corvanectl: bad value for lock: 'maybe' (on or off)" -- "${sim[@]}" set lock maybe
contains 0 "00 C0 86 23 64" -- "${sim[@]}" send "00 C0 02 23 C3"
expect 2 "" "corvanectl: Bad hex: 00 C0 0" -- "${sim[@]}" send "00 C0 0"
expect 0 "" "" -- "${sim[@]}" send "$frame512"
expect 2 "" "corvanectl: a frame carries at most 512 bytes (one write), not 513" -- "${sim[@]}" send "${frame512}00"
expect 0 "" "" -- "${sim[@]}" vibrate --seconds 2
contains 0 '"name":"IQOS ILUMA i PRIME","rssi":-' -- "${sim[@]}" scan --seconds 3 --json
contains 0 '"name":"Kitchen Speaker"' -- "${sim[@]}" scan --seconds 3 --all --json
contains 0 " -- Ready" -- "${sim[@]}" log
expect 3 "" "corvanectl: device not found: 00000000-0000-4000-8000-000000000000" -- "${sim[@]}" --device 00000000-0000-4000-8000-000000000000 status
expect 2 "" "corvanectl: bad device identifier 'nope' (a UUID, or a Bluetooth address AA:BB:CC:DD:EE:FF)" -- "${sim[@]}" --device nope status
expect 0 "" "" -- --config "$cfg" forget
expect 3 "" "corvanectl: no saved device" -- --config "$cfg" forget
# No Bluetooth stack on the test machine: every live command ends at once with its message.
for cmd in status scan log vibrate; do
  expect 3 "" "corvanectl: Bluetooth adapter not found" -- --config "$cfg" $cmd
done
expect 3 "" "corvanectl: Bluetooth adapter not found" -- --config "$cfg" set lock on
expect 3 "" "corvanectl: Bluetooth adapter not found" -- --config "$cfg" send "00 C0 02 23 C3"

# --- preferences: the file named is followed, kept and never replaced by something else
prefs_dir="$work/prefs"; mkdir -p "$prefs_dir"
expect 2 "" "corvanectl: preferences: /dev/null is not a regular file" -- --simulate --virtual-time --config /dev/null status
# An empty path is a mistake, not "none".
expect 2 "" "corvanectl: option '--config' needs a file, not ''" -- --simulate --virtual-time --config= status
expect 2 "" "corvanectl: option '--history' needs a file, not ''" -- --history "" history
expect 2 "" "corvanectl: option '--replay' needs a file, not ''" -- --replay= status
[ -c /dev/null ] || { failures=$((failures + 1)); echo "FAIL: /dev/null is no longer a device"; }
mkfifo "$prefs_dir/pipe"
expect 2 "" "corvanectl: preferences: $prefs_dir/pipe is not a regular file" -- --simulate --virtual-time --config "$prefs_dir/pipe" status
printf '[General]\nmine=kept\n\n[Elsewhere]\nother=1\n' >"$prefs_dir/real.conf"
chmod 0644 "$prefs_dir/real.conf"
ln -s real.conf "$prefs_dir/link.conf"
contains 0 "state: ready" -- --simulate --virtual-time --config "$prefs_dir/link.conf" status
[ -L "$prefs_dir/link.conf" ] || { failures=$((failures + 1)); echo "FAIL: the symlink was replaced by a file"; }
[ "$(stat -c %a "$prefs_dir/real.conf")" = 644 ] || { failures=$((failures + 1)); echo "FAIL: mode $(stat -c %a "$prefs_dir/real.conf")"; }
for line in "mine=kept" "[Elsewhere]" "other=1"; do
  grep -qxF "$line" "$prefs_dir/real.conf" || { failures=$((failures + 1)); echo "FAIL: '$line' lost: $(cat "$prefs_dir/real.conf")"; }
done
grep -q '^savedPeripheralID=' "$prefs_dir/real.conf" || { failures=$((failures + 1)); echo "FAIL: the device was not saved"; }
[ -z "$(find "$prefs_dir" -name '*.tmp*')" ] || { failures=$((failures + 1)); echo "FAIL: temporary files left: $(ls "$prefs_dir")"; }
# a simulated run without --config keeps to its own file: the user's saved device stays
mkdir -p "$work/xdg/Corvane"
printf '[General]\nsavedPeripheralID="C0A7E000-0000-4000-8000-C0A7E0000001"\n' >"$work/xdg/Corvane/Corvane.conf"
before=$(cat "$work/xdg/Corvane/Corvane.conf")
XDG_CONFIG_HOME="$work/xdg" "$C" --simulate --virtual-time status >/dev/null 2>&1 || { failures=$((failures + 1)); echo "FAIL: simulated status"; }
[ "$(cat "$work/xdg/Corvane/Corvane.conf")" = "$before" ] || { failures=$((failures + 1)); echo "FAIL: a simulated run changed the user's preferences"; }
[ -f "$work/xdg/Corvane/Simulated.conf" ] || { failures=$((failures + 1)); echo "FAIL: no Simulated.conf"; }
# a save that fails is said, not lost in silence, and is no success (exit 1)
mkdir -p "$prefs_dir/ro"; printf '[General]\n' >"$prefs_dir/ro/p.conf"; chattr +i "$prefs_dir/ro/p.conf" 2>/dev/null && {
  "$C" --simulate --virtual-time --config "$prefs_dir/ro/p.conf" status >/dev/null 2>"$work/err"; code=$?
  [ $code = 1 ] && grep -q "^corvanectl: preferences not saved: " "$work/err" || { failures=$((failures + 1)); echo "FAIL: failed save: exit $code: $(cat "$work/err")"; }
  chattr -i "$prefs_dir/ro/p.conf"; }
# Another user's file in a folder open to all (as nobody): refused as writing it in place would
# be, exit 1, and the file stays theirs, unchanged.
if command -v setpriv >/dev/null && [ "$(id -u)" = 0 ]; then
  mkdir -p "$work/open" && chmod 777 "$work/open" && chmod 755 "$work"
  printf '[General]\n' >"$work/open/theirs.conf"; chmod 644 "$work/open/theirs.conf"
  theirs=$(sha256sum <"$work/open/theirs.conf")
  # A copy nobody can run, wherever the build lies (a checkout in a private folder).
  install -m 755 "$C" "$work/open/corvanectl"
  setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/open" XDG_DATA_HOME="$work/open" \
    "$work/open/corvanectl" --simulate --virtual-time --config "$work/open/theirs.conf" status >/dev/null 2>"$work/err"; code=$?
  [ $code = 1 ] && grep -q "preferences not saved: Cannot write $work/open/theirs.conf: Permission denied" "$work/err" &&
    [ "$(stat -c %u "$work/open/theirs.conf")" = 0 ] && [ "$(sha256sum <"$work/open/theirs.conf")" = "$theirs" ] ||
    { failures=$((failures + 1)); echo "FAIL: another user's preferences: exit $code: $(cat "$work/err")"; }
  chmod 700 "$work"
fi

# --- names from the air are shown escaped: nothing drives the terminal
evil=$'IQOS \e[2J\e]0;owned\a ILUMA\xc2\x9b1m'
out=$("$C" --simulate="$evil" --virtual-time --config "$work/evil.conf" scan --seconds 2 2>&1)
[[ "$out" == *'IQOS \x1B[2J\x1B]0;owned\x07 ILUMA\u009B1m'* ]] || { failures=$((failures + 1)); echo "FAIL: scan shows: $(printf %q "$out")"; }
[[ "$out" != *$'\e'* && "$out" != *$'\a'* && "$out" != *$'\xc2\x9b'* ]] || { failures=$((failures + 1)); echo "FAIL: a control character reached the terminal"; }

# --- the history: each read stored, the simulated device's apart, printed as the contract says
# The days are the machine's: a day read on each side of the command that stores or prints, so
# that midnight coming between them is no failure.
before=$(date +%F)
"$C" --simulate --virtual-time --config "$work/h.conf" status >/dev/null 2>&1
default_history="$XDG_DATA_HOME/Corvane/history.sqlite"
had=$(ls -la "$default_history" 2>&1)
expect 0 "" "" -- history
expect 0 "[]" "" -- history --json
[ "$(ls -la "$default_history" 2>&1)" = "$had" ] || { failures=$((failures + 1)); echo "FAIL: reading changed the default history"; }
out=$("$C" --simulate history | tail -1)
after=$(date +%F) next=$(date -d tomorrow +%F)  # (the virtual clock runs ahead)
[[ "$out" =~ ^($before|$after|$next)\ [0-9:]{8}\ \ [0-9]+%\ \ 100%\ \ [0-9]\.[0-9]{3}\ V\ \ 1234\ sticks$ ]] ||
  { failures=$((failures + 1)); echo "FAIL: history after a simulated status: $out"; }
hist=(--history "$work/mine.sqlite")
"$C" --simulate --virtual-time --config "$work/h.conf" "${hist[@]}" status >/dev/null 2>&1
"$C" --simulate --virtual-time --config "$work/h.conf" "${hist[@]}" status >/dev/null 2>&1
contains 0 '"device":"' -- "${hist[@]}" history --json
[ "$("$C" "${hist[@]}" history --json | grep -o '"time"' | wc -l)" = 2 ] || { failures=$((failures + 1)); echo "FAIL: two reads, two samples"; }
[ "$("$C" "${hist[@]}" history --csv | head -1)" = $'time,device,chargerBattery,holderBattery,chargerVoltage,puffCount,daysUsed\r' ] ||
  { failures=$((failures + 1)); echo "FAIL: csv header: $("$C" "${hist[@]}" history --csv | head -1 | od -c | head -2)"; }
# Both samples were stored on one day: the last two days are that day (the first sample, so 0 sticks)
# and the day before it (no sample) until midnight, then that day and today (no sample). A virtual
# clock runs ahead of the machine's: its samples may be stamped tomorrow, not yet in the days.
stored=$("$C" "${hist[@]}" history | tail -1 | cut -d' ' -f1)
for _ in 1 2; do  # again if midnight came during the command
  today=$(date +%F)
  daily=$("$C" "${hist[@]}" history daily --days 2 --json)
  [ "$(date +%F)" = "$today" ] && break
done
yesterday=$(date -d "$today -1 day" +%F)
if [[ "$stored" > "$today" ]]; then
  want="[{\"date\":\"$yesterday\",\"sticks\":null},{\"date\":\"$today\",\"sticks\":null}]"
elif [ "$stored" = "$today" ]; then
  want="[{\"date\":\"$yesterday\",\"sticks\":null},{\"date\":\"$today\",\"sticks\":0}]"
else
  want="[{\"date\":\"$yesterday\",\"sticks\":0},{\"date\":\"$today\",\"sticks\":null}]"
fi
[ "$daily" = "$want" ] || { failures=$((failures + 1)); echo "FAIL: history daily --days 2 (stored $stored): $daily, want $want"; }
expect 0 "" "" -- "${hist[@]}" history --since 2099-01-01
expect 0 "" "" -- "${hist[@]}" history --device C0:A7:E0:00:00:09
for bad in "history --since yesterday" "history --since 2026-02-30" "history daily --days 0" "history --json --csv" "history weekly" "history daily --since 2026-01-01"; do
  read -ra words <<<"$bad"
  "$C" "${hist[@]}" "${words[@]}" >/dev/null 2>&1; code=$?
  [ "$code" = 2 ] || { failures=$((failures + 1)); echo "FAIL: $bad: exit $code"; }
done
# A folder given as the history is refused, never renamed.
"$C" --history "$work" history >/dev/null 2>&1; code=$?
[ "$code" = 2 ] && [ -d "$work" ] || { failures=$((failures + 1)); echo "FAIL: --history <folder>: exit $code"; }
# Reading never changes, moves or makes a file: one that is not a history (a text, a link to it,
# a history cut short, another program's database) is exit 2 with the file named, and a file
# named that does not exist is exit 2 too. Everything in the folder is compared before and after.
mkdir "$work/reads"
printf 'my notes %.0s' $(seq 500) >"$work/reads/notes.txt"
ln -s notes.txt "$work/reads/link.txt"
head -c 6000 "$work/mine.sqlite" >"$work/reads/cut.sqlite"
head -c 100 "$work/mine.sqlite" >"$work/reads/header-only.sqlite"
tree_sum() { (cd "$work/reads" && find . -printf '%p %y %l %s\n' | sort && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
before_sum=$(tree_sum)
for named in notes.txt link.txt cut.sqlite header-only.sqlite typo.sqlite; do
  out=$("$C" --history "$work/reads/$named" history 2>&1); code=$?
  [ "$code" = 2 ] && [[ "$out" == *"$work/reads/$named"* ]] ||
    { failures=$((failures + 1)); echo "FAIL: history of $named: exit $code: $out"; }
done
[ "$(tree_sum)" = "$before_sum" ] || { failures=$((failures + 1)); echo "FAIL: reading changed the folder: $(diff <(echo "$before_sum") <(tree_sum))"; }
# A writer leaves another program's file as it is (said once) and moves only a damaged history
# aside (said once), and the read still succeeds.
notes_sum=$(sha256sum <"$work/reads/notes.txt")
"$C" --simulate --virtual-time --config "$work/h.conf" --history "$work/reads/notes.txt" status >/dev/null 2>"$work/err"; code=$?
[ "$code" = 0 ] && [ "$(grep -c 'is not a Corvane history.*it is tried again' "$work/err")" = 1 ] && [ "$(sha256sum <"$work/reads/notes.txt")" = "$notes_sum" ] &&
  ! ls "$work"/reads/notes.txt.damaged-* >/dev/null 2>&1 ||
  { failures=$((failures + 1)); echo "FAIL: a writer given a text file: exit $code: $(cat "$work/err")"; }
cp "$work/mine.sqlite" "$work/broken.sqlite"
printf 'Z%.0s' $(seq 3996) | dd of="$work/broken.sqlite" bs=1 seek=100 conv=notrunc 2>/dev/null
"$C" --simulate --virtual-time --config "$work/h.conf" --history "$work/broken.sqlite" status >/dev/null 2>"$work/err"; code=$?
[ "$code" = 0 ] && [ "$(grep -c 'moved aside' "$work/err")" = 1 ] && ls "$work"/broken.sqlite.damaged-* >/dev/null 2>&1 ||
  { failures=$((failures + 1)); echo "FAIL: damaged history: exit $code: $(cat "$work/err")"; }

# --- interrupted: 130 for SIGINT, 143 for SIGTERM, 129 for SIGHUP (a closed terminal), at once
# rather than when the hour-long vibration ends; signalled once the read is done (its sample in
# the history) and the vibration under way
# (a stop the tool handled says so: killed by the signal, it would end with the same status in
# silence, the vibration left running)
for sig in INT:130:interrupted TERM:143:terminated HUP:129:"hung up"; do
  said=${sig#*:*:}
  sig=${sig%:*}
  sig_history="$work/sig-${sig%%:*}.sqlite"
  "$C" --simulate --config "$work/sig.conf" --history "$sig_history" vibrate --seconds 3600 >/dev/null 2>"$work/sig.err" &
  pid=$!
  read_done() { [ "$("$C" --history "$sig_history" history 2>/dev/null | grep -c .)" -ge 1 ]; }
  for _ in $(seq 600); do read_done && break; kill -0 $pid 2>/dev/null || break; sleep 0.1; done  # (bounded against a hang)
  start=$(date +%s%N)
  kill -"${sig%%:*}" $pid
  # Bounded only against a hang: an hour is what a tool that ignored the signal would take.
  end=$((SECONDS + 60))
  while kill -0 $pid 2>/dev/null && [ $SECONDS -lt $end ]; do sleep 0.1; done
  kill -0 $pid 2>/dev/null && kill -KILL $pid
  wait $pid; code=$?
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "$code" = "${sig##*:}" ] && grep -q "corvanectl: $said" "$work/sig.err" ||
    { failures=$((failures + 1)); echo "FAIL: SIG${sig%%:*}: exit $code after $took ms: $(cat "$work/sig.err")"; }
done

if [ "$failures" -gt 0 ]; then
  echo "$failures CLI check(s) failed"
  exit 1
fi
echo "all CLI checks passed"
