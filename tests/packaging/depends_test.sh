#!/usr/bin/env bash
# What the Debian package depends on beyond libraries: every font family the code names, and every
# QML module the screens import, resolves (through fontconfig or its qmldir, then dpkg) to a
# package in the list the build derives for debian/rules, and debian/control uses that list.
# Usage: BUILD=<build dir> SOURCE=<source dir> bash depends_test.sh
set -uo pipefail
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
depends=$(cat "$BUILD/packaging/runtime-depends")
in_depends() { tr ',' '\n' <<<"$depends" | sed 's/^ *//' | grep -qx "$1"; }

# Every family named in the QML and in the app's C++, found by reading the sources here.
families=$( (grep -ohE 'font\.family: *"[^"]+"|fontFamily: *"[^"]+"' "$SOURCE"/Corvane/qml/*.qml
             grep -ohE 'QFont\(QStringLiteral\("[^"]+"' "$SOURCE"/Corvane/app/*.cpp) | sed 's/.*"\([^"]*\)"$/\1/; s/.*"\([^"]*\)$/\1/' | sort -u)
[ -n "$families" ] || fail "no font family found in the sources"
while read -r family; do
  [ -n "$family" ] || continue
  file=$(fc-match -f '%{file}' "$family")
  found=$(fc-match -f '%{family[0]}' "$family")
  # A generic name is whatever font the system has for it: nothing to depend on.
  case "$family" in monospace|sans-serif|serif) continue ;; esac
  [ "$found" = "$family" ] || { fail "no installed font provides \"$family\" (fontconfig offers \"$found\")"; continue; }
  package=$(dpkg-query -S "$file" 2>/dev/null | sed 's/:.*//')
  [ -n "$package" ] || { fail "no package owns $file (\"$family\")"; continue; }
  in_depends "$package" || fail "font \"$family\" is in $package, which is not in the package's Depends"
done <<<"$families"

# Every QML module the screens import, by the package that owns its qmldir.
qml_dir=$(qtpaths6 --query QT_INSTALL_QML 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/qml)
for module in $(grep -ohE '^import +[A-Za-z][A-Za-z0-9.]*' "$SOURCE"/Corvane/qml/*.qml | awk '{print $2}' | sort -u); do
  [ "$module" = Corvane ] && continue
  qmldir="$qml_dir/${module//.//}/qmldir"
  [ -f "$qmldir" ] || { fail "QML module $module is not installed ($qmldir)"; continue; }
  package=$(dpkg-query -S "$qmldir" 2>/dev/null | sed 's/:.*//')
  in_depends "$package" || fail "QML module $module is in $package, which is not in the package's Depends"
done

grep -q '^Depends:.*\${corvane:Depends}' "$SOURCE/debian/control" || fail "debian/control does not use \${corvane:Depends}"
grep -q 'corvane:Depends=.*runtime-depends' "$SOURCE/debian/rules" || fail "debian/rules does not fill \${corvane:Depends}"

[ $failures -eq 0 ] || { echo "$failures depends check(s) failed"; exit 1; }
echo "depends checks passed: $depends"
