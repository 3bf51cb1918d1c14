#!/usr/bin/env bash
# Every state of the tour, drawn by the software renderer on a held clock, against the pictures
# kept in tests/app/pictures/<language>-<width>/. A state that differs fails the test, and the
# reference, the new picture and their difference are left side by side in $PICTURE_FAILURES.
# With --renew, the new pictures replace the references instead (scripts/renew-pictures).
# Run under tests/support/isolated (its own home and configuration).
# Usage: CORVANE=<app> PICTURE_COMPARE=<tool> [PICTURE_FAILURES=<dir>] bash pictures_test.sh zh|en usual|320 [--renew]
set -uo pipefail
lang=$1 width=$2 renew=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
references=$here/pictures/$lang-$width
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tourWidth=
[ "$width" = usual ] || tourWidth=$width
# The export sheet shows a folder that is the same on every run (the test's home is not).
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME"
echo 'XDG_DOCUMENTS_DIR="/tmp"' >"$XDG_CONFIG_HOME/user-dirs.dirs"
# A virtual display of its own, whose number Xvfb picks and tells (-displayfd): tests side by
# side never race for one, as `xvfb-run -a` can.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then
  cat "$work/xvfb.log"
  echo "no virtual display"
  exit 1
fi
# The same renderer, the same scale and the same screen whatever the machine offers.
env DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software QT_SCALE_FACTOR=1 \
  QT_ENABLE_HIGHDPI_SCALING=0 QT_FONT_DPI=96 CORVANE_TOUR_WIDTH="$tourWidth" \
  "$CORVANE" --simulate --lang "$lang" --tour "$work/tour" >"$work/tour.log" 2>&1
status=$?
if [ $status -ne 0 ]; then
  cat "$work/tour.log"
  echo "the tour ($lang, $width) ended with $status"
  exit 1
fi
if [ "$renew" = --renew ]; then
  rm -rf "$references"
  mkdir -p "$references"
  cp "$work"/tour/*.png "$references"/
  echo "renewed $(ls "$references" | wc -l) pictures in $references"
  exit 0
fi
failures=${PICTURE_FAILURES:-$PWD/picture-failures}/$lang-$width
rm -rf "$failures"
"$PICTURE_COMPARE" "$references" "$work/tour" "$failures"
