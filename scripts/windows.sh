#!/usr/bin/env bash
# Builds the program for 64-bit Windows on Debian and checks it under Wine.
#   scripts/windows.sh [cached|qt|build|test|page|zip|all]   (default: all)
# qt:    builds Qt's base module for Windows from Debian's own source package,
#        once, into a cache folder kept while its version and options stay the
#        same (BWC_WINDOWS_CACHE, default /var/cache/bwc-windows);
# build: cross-compiles the program and its tests (build/windows);
# test:  runs the suite under Wine, in a private Wine prefix on a private X
#        display, and the faces test again on the windows platform;
# page:  the page the Windows build prints (behind the system's dialog, and
#        to a PDF file without a printer) against the Linux build's;
# zip:   packs build/windows/barrel-weight-calculator-<version>-windows-x86_64.zip
#        with its licences (checked against the files shipped), and starts it
#        unpacked in an empty Wine prefix;
# all:   all of these;
# cached: exits 0 when the Windows Qt is built already, and builds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/packages.sh
stage=${1:-all}

cache=${BWC_WINDOWS_CACHE:-/var/cache/bwc-windows}
qt_jobs=${BWC_QT_JOBS:-10}
jobs=${BWC_JOBS:-8}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
build=$root/build/windows

# Vulkan, OpenGL and D-Bus are not needed and would look for the build
# machine's headers; the image and text libraries come from Qt's own copies,
# as the MinGW sysroot has none. The tablet support of the windows platform
# plugin needs a header Debian's source leaves out.
qt_options=(-release -shared -nomake examples -nomake tests
            -no-feature-vulkan -no-opengl -no-dbus -no-icu
            -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
            -no-feature-sql -no-feature-tabletevent)

# The Windows Qt is the host's own Qt version: a cross build of Qt runs the
# host's moc, rcc and uic, which must match it. Read only once the packages
# are installed: on a fresh machine the host's Qt comes with them.
qt_locate() {
  qt_deb_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
  qt_version=${qt_deb_version%%+*}
  qt_key=$(printf '%s\n' "$qt_deb_version" "${qt_options[@]}" | cat - "$toolchain" | sha256sum | cut -c1-12)
  qt_dir=$cache/qt-$qt_version-$qt_key
  qt_prefix=$qt_dir/install
}

need_packages() {
  bash scripts/deps.sh "${WINDOWS_PACKAGES[@]}" "${WINDOWS_SHOW_PACKAGES[@]}"
  qt_locate
  # The folders of the MinGW run-time DLLs, which exist only once the
  # compilers are installed.
  mingw_runtime_dirs=(/usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)
  [ -d "${mingw_runtime_dirs[0]}" ] || { echo "windows.sh: no MinGW run-time under /usr/lib/gcc/x86_64-w64-mingw32" >&2; exit 1; }
}

# Configures a build folder. A folder left by a configure that did not
# finish (an earlier run stopped, a compiler was missing) holds a cache that
# a new configure trips over: it is made anew. One that configured before
# and fails now (the machine changed under it) is made anew once.
configure() {
  local dir=$1
  shift
  [ -f "$dir/.bwc-configured" ] || rm -rf "$dir"
  if ! "$@" -B "$dir"; then
    [ -d "$dir" ] || return 1
    echo "configure of $dir failed: making it anew" >&2
    rm -rf "$dir"
    "$@" -B "$dir"
  fi
  touch "$dir/.bwc-configured"
}

# Debian's source of qtbase, fetched with a deb-src line made from the
# machine's own package sources into a private apt state, so the machine's
# apt configuration stays as it is.
fetch_qt_source() {
  local apt_dir=$qt_dir/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/sources.list.d" "$qt_dir/src"
  local sources
  for sources in /etc/apt/sources.list.d/*.sources; do
    [ -e "$sources" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$sources" > "$apt_dir/sources.list.d/$(basename "$sources")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$apt_dir/sources.list"
  else
    : > "$apt_dir/sources.list"
  fi
  qt_apt update -qq
  rm -rf "$qt_dir/src" && mkdir -p "$qt_dir/src"
  (cd "$qt_dir/src" && qt_apt source -qq --only-source "qt6-base=$qt_deb_version")
  qt_apt source --print-uris -qq --only-source "qt6-base=$qt_deb_version" > "$qt_dir/src/uris.txt"
  touch "$qt_dir/src/.bwc-fetched"
}

# apt-get on the private apt state of the Qt source.
qt_apt() {
  local apt_dir=$qt_dir/apt
  apt-get -o Dir::State::Lists="$apt_dir/lists" -o Dir::Etc::SourceList="$apt_dir/sources.list" \
    -o Dir::Etc::SourceParts="$apt_dir/sources.list.d" -o Dir::Cache="$apt_dir/cache" \
    -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
}

build_qt() {
  if [ -f "$qt_prefix/.complete" ]; then
    echo "Windows Qt $qt_version: cached in $qt_dir"
    return
  fi
  [ -n "$qt_version" ] || { echo "qt6-base-dev is not installed" >&2; exit 1; }
  local start=$SECONDS
  rm -rf "$qt_dir/build" "$qt_prefix"
  # A fetch or an unpacking that stopped half-way is fetched again.
  [ -f "$qt_dir/src/.bwc-fetched" ] || fetch_qt_source
  local src
  src=$(ls -d "$qt_dir"/src/qt6-base-*/ | head -n1)
  mkdir -p "$qt_dir/build"
  (cd "$qt_dir/build" &&
   "$src/configure" -prefix "$qt_prefix" -xplatform win32-g++ -qt-host-path /usr \
     "${qt_options[@]}" -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
     -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake &&
   cmake --build . --parallel "$qt_jobs" &&
   cmake --install .)
  touch "$qt_prefix/.complete"
  echo "Windows Qt $qt_version built in $((SECONDS - start)) s into $qt_dir"
}

wine=/usr/lib/wine/wine64

# A Windows path on Wine's drive Z:, which is the Linux root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# The Wine prefix of this build's own, made once; never the user's ~/.wine.
# Gecko and Mono are not offered: no test needs them, and their installers
# would wait for an answer.
wine_environment() {
  export WINEPREFIX=${BWC_WINEPREFIX:-$build/wineprefix}
  export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINELOADER=$wine
  local dirs=("$qt_prefix/bin" "${mingw_runtime_dirs[@]}") path= dir
  for dir in "${dirs[@]}"; do path+="${path:+;}$(windows_path "$dir")"; done
  export WINEPATH=$path
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$wine" wineboot --init >/dev/null 2>&1
  fi
  wineserver -w
}

build_program() {
  local start=$SECONDS
  # The icon tool runs during the build, on this machine: a native build of it.
  configure "$build-host" cmake -S . -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build-host" --target bwc_icon_pixels --parallel "$jobs"
  configure "$build" "$qt_prefix/bin/qt-cmake" -S . -G Ninja -DCMAKE_BUILD_TYPE=Release -DBWC_WERROR=ON \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DBWC_HOST_ICON_PIXELS="$build-host/platform/bwc_icon_pixels" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh"
  cmake --build "$build" --parallel "$jobs"
  echo "Program and tests built for Windows in $((SECONDS - start)) s"
}

# Wine's desktop process is started by one program first: tests that start
# together while it comes up can wait for it for ever.
suite_on_display() {
  "$wine" cmd /c exit >/dev/null 2>&1
  ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 120
}

run_suite() {
  local start=$SECONDS
  wine_environment
  local status=0
  # Even with the offscreen platform a Windows program makes hidden windows
  # (the toolkit's message window), which Wine makes only on an X display.
  with_xvfb suite_on_display || status=$?
  wineserver -k 2>/dev/null || true
  echo "Suite under Wine: $((SECONDS - start)) s"
  return $status
}

version() { sed -n 's/^project(BarrelWeightCalculator VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt; }

# A private X display for as long as the given command runs; its number is in
# $DISPLAY for the command.
with_xvfb() {
  local fifo display xvfb_pid status=0
  fifo=$(mktemp -u) && mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r display <"$fifo"
  rm -f "$fifo"
  DISPLAY=:$display "$@" || status=$?
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  return $status
}

# The DLLs the program loads from the Qt build and the MinGW runtime, as
# Wine's loader reports them while the window is shown: each as
# "<file> <folder in the zip>", the Qt plugins in their own folders.
loaded_dlls() {
  local log=$build/zip/loaddll.log exe=$build/app/barrel-weight-calculator.exe
  WINEDEBUG=+loaddll "$wine" "$exe" 2>"$log" &
  local pid=$! i
  for i in $(seq 60); do
    xdotool search --onlyvisible --name "^Barrel Weight Calculator" >/dev/null 2>&1 && break
    sleep 1
  done
  sleep 2
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  grep -q 'qwindowsvistastyle' "$log" || { echo "the program did not load its style; see $log" >&2; return 1; }
  sed -n 's/.*Loaded L"Z:\([^"]*\)".*: native.*/\1/p' "$log" | sed 's|\\\\|/|g' | sort -u |
  while read -r dll; do
    case $dll in
      "$qt_prefix"/bin/*) echo "$dll ." ;;
      "$qt_prefix"/plugins/*) echo "$dll $(basename "$(dirname "$dll")")" ;;
      *)
        local dir
        for dir in "${mingw_runtime_dirs[@]}"; do
          if [ "$(dirname "$dll")" = "$(cd "$dir" && pwd)" ]; then echo "$dll ."; fi
        done ;;
    esac
  done
}

# The third-party parts that the Qt libraries of this build carry, by the id
# of their attribution file in Qt's source, for each library: what the
# options above build in on Windows (no OpenGL, Vulkan, D-Bus, network or
# ICU; Qt's own copies of the image, font and compression libraries).
qt_parts=(
  "Qt6Core.dll doubleconversion easing pcre2 pcre2-sljit zlib tinycbor unicode-character-database unicode-cldr
               siphash blake2 md4 md5 sha1 sha3_endian sha3_keccak rfc6234"
  "Qt6Gui.dll freetype freetype-zlib freetype-bdf freetype-pcf harfbuzz-ng libpng md4c icc-sRGB-color-profile
              grayraster smooth-scaling-algorithm xserverhelper aglfn"
  "qjpeg.dll libjpeg"
)

# A Debian copyright file made whole for Windows: its pointers into
# /usr/share/common-licenses become pointers into the zip's own
# common-licences folder, which gets each text pointed at.
debian_copyright() {
  local from=$1 to=$2 licences=$3 name
  mkdir -p "$licences/common-licences"
  for name in $(grep -oE '/usr/share/common-licenses/[A-Za-z0-9+_-]+(\.[0-9]+)*' "$from" | sed 's|.*/||' | sort -u); do
    cp -L "/usr/share/common-licenses/$name" "$licences/common-licences/$name.txt"
  done
  sed -E 's#/usr/share/common-licenses/([A-Za-z0-9+_-]+(\.[0-9]+)*)#common-licences\\\1.txt#g' "$from" > "$licences/$to"
}

# licences/: the texts, and LIST.txt naming for every shipped file the
# components it carries and the text of each (file, component, text; one
# line each), which scripts/check-licences.sh checks against the files.
write_licences() {
  local stage=$1 src=$2 licences=$1/licences file
  local list=$licences/LIST.txt
  : > "$list"
  part() { printf '%s\t%s\t%s\n' "$1" "$2" "$3" >> "$list"; }
  cp LICENSE "$licences/Barrel-Weight-Calculator.txt"
  cp "$src/LICENSES/LGPL-3.0-only.txt" "$licences/Qt-LGPL-3.0.txt"
  cp "$src/LICENSES/GPL-3.0-only.txt" "$licences/GPL-3.0.txt"
  cp "$src/LICENSES/GPL-2.0-only.txt" "$licences/GPL-2.0.txt"
  debian_copyright /usr/share/doc/gcc-mingw-w64-base/copyright GCC-runtime-and-exception.txt "$licences"
  debian_copyright /usr/share/doc/mingw-w64-x86-64-dev/copyright MinGW-w64-runtime.txt "$licences"
  debian_copyright /usr/share/doc/fonts-dejavu-core/copyright DejaVu-fonts.txt "$licences"
  debian_copyright /usr/share/doc/fonts-unifont/copyright Unifont.txt "$licences"
  write_qt_build "$licences/Qt-source-and-build.txt" "$src"

  part barrel-weight-calculator.exe "Barrel Weight Calculator" Barrel-Weight-Calculator.txt
  part barrel-weight-calculator.exe "MinGW-w64 run-time (start-up code)" MinGW-w64-runtime.txt
  part barrel-weight-calculator.exe "GCC run-time (C++ library headers)" GCC-runtime-and-exception.txt
  local ids=() entry dll
  while read -r file; do
    case $file in
      Qt6*.dll | */q*.dll)
        part "$file" "Qt $qt_version" Qt-LGPL-3.0.txt
        part "$file" "Qt $qt_version: its source and build" Qt-source-and-build.txt
        for entry in "${qt_parts[@]}"; do
          read -r dll rest <<<"$(echo $entry)"
          [ "$dll" = "$(basename "$file")" ] || continue
          for id in $rest; do
            part "$file" "$id" "qt-third-party/$id.txt"
            ids+=("$id")
          done
        done ;;
      libstdc++-6.dll | libgcc_s_seh-1.dll) part "$file" "GCC run-time" GCC-runtime-and-exception.txt ;;
      libwinpthread-1.dll) part "$file" "MinGW-w64 run-time (winpthreads)" MinGW-w64-runtime.txt ;;
      fonts/DejaVu*) part "$file" "DejaVu fonts" DejaVu-fonts.txt ;;
      fonts/unifont*) part "$file" "GNU Unifont" Unifont.txt ;;
      *) echo "no licence known for $file" >&2; return 1 ;;
    esac
  done < <(cd "$stage" && find . -type f \( -iname '*.dll' -o -iname '*.ttf' -o -iname '*.otf' \) | sed 's|^\./||' | sort)
  local joined
  joined=$(IFS=';'; echo "${ids[*]}")
  cmake -DSRC="$src" -DOUT="$licences/qt-third-party" -DIDS="$joined" -P scripts/qt-notices.cmake
}

# What the LGPL asks to be told of the Qt libraries: which source, with
# which changes, built how.
write_qt_build() {
  local out=$1 src=$2
  [ -s "$qt_dir/src/uris.txt" ] || qt_apt source --print-uris -qq --only-source "qt6-base=$qt_deb_version" > "$qt_dir/src/uris.txt"
  {
    echo "Qt $qt_version, its base module (qtbase), as Debian packages it"
    echo
    echo "Source: Debian's source package qt6-base, version $qt_deb_version: Qt's"
    echo "own source release with Debian's changes below. On Debian:"
    echo "    apt-get source qt6-base=$qt_deb_version"
    echo "The files of that source package, as fetched for this build:"
    sed "s/^'\([^']*\)'.*/    \1/" "$qt_dir/src/uris.txt"
    echo
    echo "Debian's changes, applied in this order (debian/patches in the source):"
    grep -v '^#' "$src/debian/patches/series" | sed '/^$/d; s/^/    /'
    echo
    echo "Built for 64-bit Windows with $(x86_64-w64-mingw32-g++-posix --version | head -n1)"
    echo "and MinGW-w64 $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev), with Qt's configure options:"
    echo "    -xplatform win32-g++ ${qt_options[*]}"
    echo
    echo "The Qt libraries may be replaced by other builds of the same version."
  } | sed 's/$/\r/' > "$out"
}

pack_zip() {
  local name=barrel-weight-calculator-$(version)-windows-x86_64
  local stage=$build/zip/$name src
  src=$(ls -d "$qt_dir"/src/qt6-base-*/ | head -n1)
  rm -rf "$build/zip" && mkdir -p "$stage/fonts" "$stage/licences"
  wine_environment
  local dlls
  dlls=$(with_xvfb loaded_dlls)
  [ -n "$dlls" ] || { echo "found no DLLs the program loads" >&2; exit 1; }
  cp "$build/app/barrel-weight-calculator.exe" "$stage/"
  local dll dir
  while read -r dll dir; do
    mkdir -p "$stage/$dir" && cp "$dll" "$stage/$dir/"
  done <<<"$dlls"
  # Symbols are of no use to the shop and make the folder three times larger.
  x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll
  cp "$build"/fonts/* "$stage/fonts/"
  write_licences "$stage" "$src"
  sed "s/@VERSION@/$(version)/; s/@QT_VERSION@/$qt_version/; s/@QT_DEB_VERSION@/$qt_deb_version/" scripts/windows-README.txt |
    sed 's/$/\r/' > "$stage/README.txt"
  bash scripts/check-licences.sh "$stage"
  rm -f "$build/$name.zip"
  (cd "$build/zip" && zip -q -r -9 "$build/$name.zip" "$name")
  echo "Packed $name.zip:"
  unzip -l "$build/$name.zip"
}

# The printed page of the Windows build against the Linux build's: the same
# test prints the same table to a PDF file in each, and pdftotext, a Linux
# program, reads both back here. Only the date line may differ.
compare_page() {
  local out=$build/page-check test='printedPage:three rows'
  rm -rf "$out" && mkdir -p "$out/home"
  cmake --build "$build-host" --target tst_print_page --parallel "$jobs" >/dev/null
  local linux
  linux=$(env -u DISPLAY QT_QPA_PLATFORM=offscreen HOME="$out/home" CUPS_SERVER="$out/no-server.sock" \
            CUPS_SERVERROOT="$out" PRINTER= LPDEST= BWC_KEEP_PDF=1 \
            "$build-host/tests/tst_print_page" "$test" | sed -n 's/.*printed page: //p')
  [ -f "$linux" ] || { echo "page check: the Linux page is missing" >&2; return 1; }
  cp "$linux" "$out/linux.pdf"
  pdf_lines "$out/linux.pdf" > "$out/linux.txt"
  wine_environment
  # Printed behind the system's dialog, and to a PDF file where the system
  # has no printer: the same page either way.
  local side status=0
  for side in "printed:tst_print_page:printedPage:three rows" "no-printer:tst_noprinter:pageGoesToTheChosenFile:three rows, a file chosen"; do
    local name=${side%%:*} rest=${side#*:}
    local exe=${rest%%:*} function=${rest#*:}
    local windows
    windows=$(with_xvfb env QT_QPA_PLATFORM=offscreen QT_FORCE_STDERR_LOGGING=1 QT_QPA_FONTDIR="$build/fonts" \
                BWC_PDF_DIR="$out" BWC_KEEP_PDF=1 "$root/scripts/wine-run.sh" "$build/tests/$exe.exe" "$function" |
                tr -d '\r' | sed -n 's/.*printed page: //p')
    # Wine's drive Z: is the Linux root.
    windows=${windows#[Zz]:}
    if [ ! -f "$windows" ]; then
      echo "page check: the Windows page ($name) is missing" >&2
      status=1
      continue
    fi
    cp "$windows" "$out/windows-$name.pdf"
    pdf_lines "$out/windows-$name.pdf" > "$out/windows-$name.txt"
    if diff -u "$out/linux.txt" "$out/windows-$name.txt"; then
      echo "Printed page ($name): the Windows build's PDF has the same $(grep -c . "$out/linux.txt") text lines as the Linux build's ($out)"
    else
      echo "Printed page ($name): the Windows build's PDF differs from the Linux build's" >&2
      status=1
    fi
  done
  wineserver -k 2>/dev/null || true
  return $status
}

# A printed page's text lines as pdftotext lays them out; only the date line
# may differ between two prints.
pdf_lines() { pdftotext -layout "$1" - | sed 's/Date: .*/Date: (the moment of printing)/'; }

# The faces of the form's controls and of its menus and dialogs on the
# windows platform itself (not the offscreen one of the suite), as Windows
# resolves them: once in the build's prefix, where Wine offers the Linux
# fonts, and once in a new prefix without them (Wine keeps the fonts it has
# seen in its prefix, so hiding them needs a prefix of its own).
check_faces() {
  local start=$SECONDS status=0 dir
  dir=$(mktemp -d)
  printf '<fontconfig><cachedir>%s/fontconfig</cachedir></fontconfig>\n' "$dir" > "$dir/none.conf"
  wine_environment
  local run
  for run in "with the Linux fonts" "without the Linux fonts"; do
    (
      if [ "$run" = "without the Linux fonts" ]; then
        export FONTCONFIG_FILE=$dir/none.conf WINEPREFIX=$dir/prefix
        "$wine" wineboot --init >/dev/null 2>&1
        wineserver -w
      fi
      with_xvfb env QT_QPA_PLATFORM=windows QT_FORCE_STDERR_LOGGING=1 HOME="$dir" \
        "$root/scripts/wine-run.sh" "$build/tests/tst_faces.exe" > "$dir/faces.log" 2>&1
      status=$?
      wineserver -k 2>/dev/null || true
      exit $status
    ) || { status=1; tr -d '\r' < "$dir/faces.log" | grep -E -A2 'FAIL|Totals' >&2; }
    local families
    families=$(tr -d '\r' < "$dir/faces.log" | sed -n 's/^QINFO  : TestFaces::[^)]*) [^:]*: //p' | sort | uniq -c | sed 's/^ *//' | tr '\n' ';')
    echo "Faces on the windows platform, $run: ${families:-none read}"
  done
  rm -rf "$dir"
  echo "Faces checked in $((SECONDS - start)) s"
  return $status
}

# The packed zip, unpacked into an empty folder and started in an empty Wine
# prefix with nothing else on its path, on a private X display: its window
# comes up, and Compute Barrel Weight puts the weight in its box and a row in
# the list. Screenshots of both go to build/windows/show/.
# The first visible window whose title is the given pattern, waited for up
# to 30 seconds; nothing when none came.
wait_for_window() {
  local found= i
  for i in $(seq 60); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$found" ] && break
    sleep 0.5
  done
  echo "$found"
}

# Print Page in the new prefix, which has no printer: the line that says so,
# then the system's file dialog, answered with a name in the screenshots'
# folder as a user types it; the page must arrive there as a PDF with the
# row on it.
print_without_printer() {
  local window=$1 shots=$2 pdf=$2/page.pdf
  rm -f "$pdf"
  # Ctrl+P, Print Page's key wherever the focus is.
  xdotool key --window "$window" ctrl+p
  local message dialog
  message=$(wait_for_window "^Print$")
  [ -n "$message" ] || { echo "Print Page showed no message about the missing printer" >&2; return 1; }
  sleep 1
  xwd -silent -id "$message" | xwdtopnm 2>/dev/null | pnmtopng > "$shots/no-printer.png"
  xdotool key --window "$message" Return
  dialog=$(wait_for_window "^Print to PDF File$")
  [ -n "$dialog" ] || { echo "no file dialog for the PDF came up" >&2; return 1; }
  sleep 2
  xwd -silent -id "$dialog" | xwdtopnm 2>/dev/null | pnmtopng > "$shots/pdf-dialog.png"
  xdotool type --delay 30 "$(windows_path "$pdf")"
  xdotool key Return
  local i
  for i in $(seq 40); do
    [ -s "$pdf" ] && break
    sleep 0.5
  done
  sleep 1
  [ -s "$pdf" ] || { echo "the page printed without a printer did not arrive at $pdf" >&2; return 1; }
  pdftotext -layout "$pdf" "$shots/page.txt"
  grep -q "5\.18" "$shots/page.txt" || { echo "the PDF printed without a printer lacks the row" >&2; return 1; }
  echo "Print Page without a printer: the message, the file dialog, and the page in $pdf"
}

show_window() {
  local exe=$1 shots=$2
  "$wine" "$exe" >/dev/null 2>&1 &
  local pid=$! window= i
  for i in $(seq 60); do
    window=$(xdotool search --onlyvisible --name "^Barrel Weight Calculator" 2>/dev/null | head -n1) && [ -n "$window" ] && break
    sleep 1
  done
  [ -n "$window" ] || { echo "the unpacked program showed no window" >&2; kill "$pid"; return 1; }
  sleep 3
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng > "$shots/started.png"
  # Enter computes (Compute Barrel Weight is the window's default button),
  # as a user at the keyboard does; the menu bar above the controls moves
  # them down by its own height, which a click by dialog units would miss.
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --window "$window" Return
  sleep 2
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng > "$shots/computed.png"
  print_without_printer "$window" "$shots" || { kill "$pid" 2>/dev/null; return 1; }
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

show_zip() {
  local name=barrel-weight-calculator-$(version)-windows-x86_64 dir shots=$build/show
  dir=$(mktemp -d)
  rm -rf "$shots" && mkdir -p "$shots"
  unzip -q "$build/$name.zip" -d "$dir/unpacked"
  local status=0
  (
    export WINEPREFIX=$dir/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINELOADER=$wine
    unset WINEPATH
    # Wine would offer the Linux fonts too; without them the window shows
    # the faces that come with the program.
    printf '<fontconfig><cachedir>%s/fontconfig</cachedir></fontconfig>\n' "$dir" > "$dir/fonts.conf"
    export FONTCONFIG_FILE=$dir/fonts.conf
    "$wine" wineboot --init >/dev/null 2>&1
    wineserver -w
    shown=0
    with_xvfb show_window "$dir/unpacked/$name/barrel-weight-calculator.exe" "$shots" || shown=$?
    wineserver -k 2>/dev/null || true
    exit $shown
  ) || status=$?
  rm -rf "$dir"
  [ $status -eq 0 ] && echo "The unpacked zip ran in an empty Wine prefix; screenshots in $shots"
  return $status
}

case $stage in
  # Whether the Windows Qt of this version and these options is built already.
  cached) qt_locate; [ -f "$qt_prefix/.complete" ] ;;
  qt) need_packages; build_qt ;;
  build) need_packages; build_qt; build_program ;;
  test) need_packages; build_qt; run_suite; check_faces ;;
  page) need_packages; build_qt; compare_page ;;
  zip) need_packages; build_qt; pack_zip; show_zip ;;
  all) need_packages; build_qt; build_program; run_suite; check_faces; compare_page; pack_zip; show_zip ;;
  *) echo "usage: $0 [cached|qt|build|test|page|zip|all]" >&2; exit 2 ;;
esac
