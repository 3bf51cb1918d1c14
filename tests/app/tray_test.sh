#!/usr/bin/env bash
# The tray: where the desktop has one (a stand-in StatusNotifier host on a private session bus),
# the app shows its icon there, with the connected device's charger level in the tooltip.
# Started with --hidden, it makes no window until the icon is activated; with no tray to start
# in, --hidden opens the window anyway. The polls wait for states; their bounds only catch a hang.
# Usage: CORVANE=<app> WITH_FAKE_BLUEZ=<script> FAKE_HELPER=<corvane-simdevice> bash tray_test.sh
set -uo pipefail
export TRAY_HOST="$(dirname "$0")/tray_host.py"
unset QT_QPA_PLATFORM QT_QUICK_BACKEND QMLSCENE_DEVICE QSG_RHI_BACKEND
exec "$WITH_FAKE_BLUEZ" --helper "$FAKE_HELPER" -- dbus-run-session -- xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  failures=0
  fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
  gl_driver() { grep -o -m1 -E "[^/ ]*(_dri\.so|libgallium|libLLVM)[^/ ]*$" "/proc/$1/maps"; }  # Mesa'"'"'s driver, mapped
  record=$(mktemp)
  /usr/bin/python3 "$TRAY_HOST" "$record" >"$record.host" &
  host=$!
  for _ in $(seq 600); do grep -q ready "$record.host" && break; sleep 0.1; done
  "$CORVANE" --lang zh >"$record.app" 2>&1 &  # the saved device is the fake one
  app=$!
  for _ in $(seq 600); do grep -q "\"registered\"" "$record" && break; sleep 0.1; done
  grep -q "\"registered\"" "$record" || fail "no tray icon registered: $(cat "$record.app")"
  for _ in $(seq 600); do grep -q "充电盒 [0-9]*%" "$record" && break; sleep 0.1; done
  grep -q "充电盒 [0-9]*%" "$record" || fail "the tooltip lacks the charger level: $(grep tooltip "$record" | tail -1)"
  kill -0 $app 2>/dev/null || fail "the app ended"
  kill $app; wait $app 2>/dev/null

  # In the tray from the start: no window (the frame log says none) until the icon is activated.
  : >"$record"
  CORVANE_FRAME_LOG="$record.frames" "$CORVANE" --lang zh --hidden >"$record.app" 2>&1 &
  app=$!
  for _ in $(seq 600); do grep -q "\"registered\"" "$record" && grep -q "充电盒 [0-9]*%" "$record" && [ -s "$record.frames" ] && break; sleep 0.1; done
  grep -q "充电盒 [0-9]*%" "$record" || fail "--hidden: no tray icon following the device: $(cat "$record.app")"
  [ "$(cat "$record.frames" 2>/dev/null)" = "0 0 0 -" ] || fail "--hidden: a window before the icon was activated: $(cat "$record.frames")"
  item=$(grep -o "\"registered\": \"[^\"]*\"" "$record" | tail -1 | cut -d\" -f4)
  dbus-send --session --print-reply --dest="$item" /StatusNotifierItem org.kde.StatusNotifierItem.Activate int32:0 int32:0 >/dev/null \
    || fail "--hidden: the icon could not be activated"
  frames=0 visibility=0
  for _ in $(seq 600); do read -r frames visibility _ <"$record.frames"; [ "${frames:-0}" -gt 0 ] && [ "$visibility" = 2 ] && break; sleep 0.1; done
  [ "${frames:-0}" -gt 0 ] && [ "$visibility" = 2 ] || fail "--hidden: activating the icon showed no window (frames, visibility: $frames $visibility)"
  kill $app; wait $app 2>/dev/null

  # Closed to the tray after being shown (here the first window once it shows the history, each
  # later one after its first frame): the window and its engine are let go (the frame log says
  # there is no window); activating the icon makes them again, on the history, and draws, and that
  # window is let go in turn. The renderer is what the app chooses: on this virtual display OpenGL
  # would be software, so Qt Quick draws with its software renderer and no OpenGL driver is ever
  # loaded (one would stay in the process, in the tray too).
  : >"$record"
  rm -f "$record.frames"
  CORVANE_CLOSE_AFTER_FIRST_FRAME=1 CORVANE_OPEN_SCREEN=history CORVANE_FRAME_LOG="$record.frames" "$CORVANE" --lang zh >"$record.app" 2>&1 &
  app=$!
  for _ in $(seq 600); do grep -q "\"registered\"" "$record" && break; sleep 0.1; done
  item=$(grep -o "\"registered\": \"[^\"]*\"" "$record" | tail -1 | cut -d\" -f4)
  frames=0
  released() {  # released <frames seen before>: drawn since, then no window left, the history kept for the next
    local seen=$1 visibility window path
    for _ in $(seq 600); do
      read -r frames visibility window path <"$record.frames" 2>/dev/null || frames=0
      [ "${frames:-0}" -gt "$seen" ] && [ "$window" = 0 ] && [ "$path" = history ] && return 0
      sleep 0.1
    done
    return 1
  }
  released 0 || fail "closed to the tray: the window was not released (frames, visibility, window, screens: $(cat "$record.frames" 2>/dev/null))"
  for round in 1 2; do
    dbus-send --session --print-reply --dest="$item" /StatusNotifierItem org.kde.StatusNotifierItem.Activate int32:0 int32:0 >/dev/null \
      || fail "round $round: the icon could not be activated"
    released "$frames" || fail "round $round: no window drawn on the history and let go again (frames, visibility, window, screens: $(cat "$record.frames"))"
  done
  gl_driver $app && fail "in the tray after being shown: an OpenGL driver is loaded ($(gl_driver $app))"
  : >"$record"
  for _ in $(seq 600); do grep -q "充电盒 [0-9]*%" "$record" && break; sleep 0.1; done
  grep -q "充电盒 [0-9]*%" "$record" || fail "after the tray: the icon no longer follows the device"
  kill -0 $app 2>/dev/null || fail "the app ended on its way through the tray: $(tail -5 "$record.app")"
  kill $app $host; wait $app $host 2>/dev/null

  # No tray to start in: the window opens. Asked for OpenGL (Qt'"'"'s QT_QUICK_BACKEND), the app
  # draws with it: the choice above is only the app'"'"'s default.
  rm -f "$record.frames"
  CORVANE_FRAME_LOG="$record.frames" QT_QUICK_BACKEND=rhi "$CORVANE" --lang zh --hidden >"$record.app" 2>&1 &
  app=$!
  frames=0
  for _ in $(seq 600); do read -r frames visibility _ <"$record.frames" 2>/dev/null || frames=0; [ "${frames:-0}" -gt 0 ] && break; sleep 0.1; done
  [ "${frames:-0}" -gt 0 ] || fail "--hidden without a tray: no window ($(cat "$record.app"))"
  gl_driver $app >/dev/null || fail "QT_QUICK_BACKEND=rhi: drawn without OpenGL"
  kill $app; wait $app 2>/dev/null
  rm -f "$record" "$record.host" "$record.app" "$record.frames"
  [ $failures -eq 0 ] || { echo "$failures tray check(s) failed"; exit 1; }
  echo "tray checks passed"
'
