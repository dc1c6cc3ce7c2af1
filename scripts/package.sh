#!/usr/bin/env bash
# Builds the Debian package (installing what is missing), validates its desktop
# entry and software-centre metadata, unpacks it into a fresh directory, checks
# what it holds and what it depends on, and starts the unpacked program
# headless to see that it comes up.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/deps.sh "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBWC_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$build"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB)
debs=("$build"/*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "expected one package, found: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

fail() { echo "package check failed: $*" >&2; exit 1; }

# The desktop id names the entry, the icon and the metadata alike.
entries=(data/*.desktop)
[ ${#entries[@]} -eq 1 ] || fail "expected one desktop entry in data/, found: ${entries[*]}"
id=$(basename "${entries[0]}" .desktop)

echo "== $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

root=$(mktemp -d)
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$root"

exe=$root/usr/bin/barrel-weight-calculator
desktop=$root/usr/share/applications/$id.desktop
icon=$root/usr/share/icons/hicolor/scalable/apps/$id.svg
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
copyright=$root/usr/share/doc/barrel-weight-calculator/copyright
[ -x "$exe" ] || fail "no program at /usr/bin/barrel-weight-calculator"
# The print server's library is linked by a module the program loads when it
# first prints, not by the program.
modules=("$root"/usr/lib/*/barrel-weight-calculator/bwc_print_server.so)
[ -f "${modules[0]}" ] || fail "no print server module under /usr/lib/<arch>/barrel-weight-calculator"
module=${modules[0]}
for f in "$desktop" "$icon" "$metainfo" "$copyright"; do
  [ -f "$f" ] || fail "missing ${f#"$root"}"
done
# The program's licence: the MIT text of LICENSE, whole, in the package's
# copyright file, and named in the software-centre metadata.
licence=$(sed -n '3,$p' LICENSE | grep -v '^$')
[ "$(grep -v '^$' "$copyright" | grep -Fx -f <(printf '%s\n' "$licence"))" = "$licence" ] ||
  fail "the package's copyright file does not hold the MIT licence of LICENSE"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metadata names no MIT project licence"
# Every PNG size of data/icons/ is installed in the theme.
for dir in data/icons/*x*/; do
  size=$(basename "$dir")
  size=${size%%x*}
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$png" ] || fail "missing ${png#"$root"}"
  # The PNG header's width and height, big-endian at bytes 16 and 20.
  dims=$(od -An -j16 -N8 -tu1 "$png" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }')
  [ "$dims" = "${size}x${size}" ] || fail "${png#"$root"} is $dims, not ${size}x${size}"
done

echo "== validators"
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
# The entry starts the installed program and shows the installed icon.
grep -qx "Exec=barrel-weight-calculator" "$desktop" || fail "Exec= does not name the installed program"
grep -qx "Icon=$id" "$desktop" || fail "Icon= does not name the installed icon"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metadata does not launch the desktop entry"
# The newest release the metadata names is the package's version.
version=$(dpkg-deb --field "$deb" Version)
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metadata names no release $version"

echo "== dependencies"
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
# One "name version" line per entry of a Depends list; version empty when
# the entry asks for none. Only ">=" entries are written or expected.
entries_of() { tr ',' '\n' <<<"$1" | sed -E 's/^ *//; s/^([^ ]+)( \(>= ([^)]*)\))?.*$/\1 \3/'; }
declared=$(entries_of "$depends")
# Whatever the linked libraries need, the declared list must imply.
# dpkg-shlibdeps reads the package's debian/control, so it gets a minimal one.
work=$(mktemp -d -p "$root")
mkdir -p "$work/debian"
printf 'Source: bwc\n\nPackage: bwc\nArchitecture: any\n' >"$work/debian/control"
linked=$(cd "$work" && dpkg-shlibdeps -O -e"$exe" -e"$module" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
rm -rf "$work"
[ -n "$linked" ] || fail "dpkg-shlibdeps found nothing"
echo "Linked: $linked"
grep -qE '(^|, )libcups2(t64)?( |,|$)' <<<"$linked" || fail "the print server module does not depend on libcups2"
while read -r name needed; do
  ours=$(awk -v n="$name" '$1 == n { print $2 " "; found = 1 } END { exit !found }' <<<"$declared") ||
    fail "$name is linked but not declared"
  ours=${ours% }
  if [ -n "$needed" ]; then
    [ -n "$ours" ] && dpkg --compare-versions "$ours" ge "$needed" ||
      fail "$name is declared at '${ours}' but the program needs >= $needed"
  fi
done < <(entries_of "$linked")
# What is loaded rather than linked: the fonts, by the packages that hold
# them on this release.
fonts=()
while read -r file; do
  [ -n "$file" ] && fonts+=("$file")
done <"$build/package-fonts.txt"
[ ${#fonts[@]} -gt 0 ] || fail "the build names no font of the package"
declared_holds() {
  local owner
  owner=$(dpkg-query -S "$1" 2>/dev/null | sed -n '1s/:.*//p')
  [ -n "$owner" ] || fail "no package holds $1"
  awk -v n="$owner" '$1 == n { found = 1 } END { exit !found }' <<<"$declared" || fail "$owner ($1) is not declared"
}
for file in "${fonts[@]}"; do
  declared_holds "$file"
done
# The window icon is PNG: nothing of the SVG renderer is asked for.
! awk '$1 == "libqt6svg6" { found = 1 } END { exit !found }' <<<"$declared" || fail "libqt6svg6 is declared"
# This machine must satisfy the package, as dpkg -i would require.
while read -r name version; do
  installed=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || fail "$name is not installed"
  [ -z "$version" ] || dpkg --compare-versions "$installed" ge "$version" ||
    fail "$name $installed is older than the package asks"
done <<<"$declared"

echo "== start"
# The program takes no options and ends only when its window is closed, so
# it counts as started when it is still running after two seconds; then it
# is stopped by its pid.
log=$root/start.log
QT_QPA_PLATFORM=offscreen "$exe" >"$log" 2>&1 &
program_pid=$!
sleep 2
if ! kill -0 "$program_pid" 2>/dev/null; then
  status=0
  wait "$program_pid" || status=$?
  program_pid=
  cat "$log" >&2
  fail "the installed program ended at start with status $status"
fi
# Its window, icon and menu bar included, is drawn without any image-format or
# icon-engine plugin and without the SVG library, wherever they are installed.
loaded=$(grep -oE '[^/ ]*(imageformats|iconengines)/[^ ]*|libQt6Svg[^ ]*' "/proc/$program_pid/maps" | sort -u || true)
[ -z "$loaded" ] || fail "the started program loaded: $loaded"
# Nor the print server's library, which waits for the first print.
! grep -qE '/libcups\.so|/libgnutls\.so|/libkrb5\.so' "/proc/$program_pid/maps" ||
  fail "the started program mapped the print server's library before printing"
# Every font file it opened comes with a package it asks for, but for the
# desktop's own sans-serif face, which the toolkit's default font (the menus,
# the message boxes) is on a machine that has another (Noto Sans, say).
desktop_face=()
if command -v fc-match >/dev/null; then
  while read -r file; do
    [ -n "$file" ] && desktop_face+=("$file")
  done < <(fc-list "$(fc-match -f '%{family[0]}' sans-serif)" file | sed 's/: *$//')
fi
while read -r file; do
  printf '%s\n' "${desktop_face[@]}" | grep -qxF "$file" && continue
  declared_holds "$file"
done < <(grep -oE '/[^ ]*\.(ttf|otf|pcf(\.gz)?|pfb)$' "/proc/$program_pid/maps" | sort -u)
kill -TERM "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
echo "package ok: $deb"
