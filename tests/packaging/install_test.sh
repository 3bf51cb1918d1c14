#!/usr/bin/env bash
# Installs the build tree into a scratch root and checks what a desktop user gets: both programs,
# the desktop entry, icons, metainfo, manual pages and completion, each accepted by its validator.
# Usage: BUILD=<build dir> bash install_test.sh
set -uo pipefail
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR="$root" cmake --install "$BUILD" --prefix /usr >/dev/null || fail "cmake --install"
u="$root/usr"
for f in bin/corvane bin/corvanectl share/applications/org.corvane.corvane.desktop \
  share/metainfo/org.corvane.corvane.metainfo.xml share/icons/hicolor/scalable/apps/org.corvane.corvane.svg \
  share/man/man1/corvane.1 share/man/man1/corvanectl.1 share/bash-completion/completions/corvanectl \
  share/dbus-1/interfaces/org.corvane.corvane.App1.xml; do
  [ -f "$u/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256 512; do
  png="$u/share/icons/hicolor/${size}x${size}/apps/org.corvane.corvane.png"
  [ "$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$png" 2>/dev/null)" = "${size}x${size}" ] ||
    fail "icon ${size}x${size} missing or of the wrong size"
done

desktop-file-validate "$u/share/applications/org.corvane.corvane.desktop" || fail "desktop-file-validate"
appstreamcli validate --pedantic --no-net "$u/share/metainfo/org.corvane.corvane.metainfo.xml" >/dev/null ||
  fail "appstreamcli validate --pedantic: $(appstreamcli validate --pedantic --no-net "$u/share/metainfo/org.corvane.corvane.metainfo.xml")"
for page in corvane corvanectl; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$u/share/man/man1/$page.1" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done

# The manual names every command and option the tool's help lists.
help=$("$u/bin/corvanectl" --help)
for word in $(grep -oE '^  [a-z]+' <<<"$help") $(grep -oE -- '--[a-z-]+' <<<"$help" | sort -u); do
  grep -q -- "$(sed 's/-/\\\\-/g' <<<"$word" | sed 's/^ *//')" "$u/share/man/man1/corvanectl.1" || fail "corvanectl.1 lacks '$word'"
done
grep -q '^\.B 143' "$u/share/man/man1/corvanectl.1" || fail "corvanectl.1 lacks the exit statuses"

# The installed programs run from where they are, without a display for what needs none.
"$u/bin/corvane" --version | grep -q '^corvane [0-9]' || fail "corvane --version"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$u/bin/corvane" --help | grep -q -- '--simulate' || fail "corvane --help without a display"
"$u/bin/corvanectl" --version | grep -q '^corvanectl [0-9]' || fail "corvanectl --version"

# Completion: commands, settings, values and options.
complete_words() {  # <words…>: what completing the last word offers
  bash -c 'source /usr/share/bash-completion/bash_completion; source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    _corvanectl corvanectl "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"; echo "${COMPREPLY[*]}"' \
    _ "$u/share/bash-completion/completions/corvanectl" "$@"
}
check_completion() {  # <expected words> -- <words…>
  local expected=$1; shift 2
  local got; got=$(complete_words "$@")
  [ "$got" = "$expected" ] || fail "completing '$*': got '$got', expected '$expected'"
}
check_completion "scan status set send" -- corvanectl s
check_completion "flexpuff flexbattery" -- corvanectl set flex
check_completion "eco performance" -- corvanectl set flexbattery ""
check_completion "high low" -- corvanectl --device AA:BB:CC:DD:EE:FF set brightness ""
check_completion "--heating-start" -- corvanectl frames vibration --he
check_completion "on off" -- corvanectl set vibration --puff-end ""
check_completion "--simulate" -- corvanectl --sim

[ $failures -eq 0 ] || { echo "$failures install check(s) failed"; exit 1; }
echo "install checks passed"
