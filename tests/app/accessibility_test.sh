#!/usr/bin/env bash
# What a screen reader finds: on a private session bus with its own accessibility bus and a
# virtual display, the tour in Chinese and in English, in a 320-pixel window and maximised, read
# state by state over AT-SPI (every control named, the values there as text, choices and switches
# saying whether they are on) and checked for cut texts.
# Usage: CORVANE=<app> [CORVANE_A11Y_WIDTHS="320 max"] bash accessibility_test.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CORVANE_TEST_WORK=$work CORVANE_TEST_HERE=$here
exec dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$CORVANE_TEST_WORK/atspi.log" 2>&1 &
  launcher=$!
  failures=0
  for width in ${CORVANE_A11Y_WIDTHS:-320 max}; do
    for lang in zh en; do
      # Debian'"'"'s pyatspi belongs to Debian'"'"'s Python.
      xvfb-run -a -s "-screen 0 1280x1024x24" /usr/bin/python3 "$CORVANE_TEST_HERE/accessibility_walk.py" \
        "$CORVANE" "$CORVANE_TEST_WORK/tour-$lang-$width" "$lang" "$width" || failures=$((failures + 1))
    done
  done
  kill $launcher 2>/dev/null
  wait $launcher 2>/dev/null
  [ $failures -eq 0 ] || { echo "accessibility walk failed in $failures run(s)"; exit 1; }
  echo "accessibility walk passed"
'
