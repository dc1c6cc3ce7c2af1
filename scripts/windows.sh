#!/usr/bin/env bash
# Builds the program for 64-bit Windows on Debian and checks it under Wine.
#   scripts/windows.sh [cached|qt|build|test|page|zip|msi|package|repro|all]   (default: all)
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
# msi:   packs the .msi beside it from the same folder and tries it in an
#        empty Wine prefix: install, start, upgrade, uninstall
#        (scripts/windows-msi.sh);
# package: build, zip and msi, without trying them;
# repro: builds the program again in build/windows-again and compares the
#        two zips and .msi files byte for byte;
# all:   all of these but package and repro;
# cached: exits 0 when the Windows Qt is built already, and builds nothing.
# Qt 6.8 needs MinGW-w64 11 or later: on a machine whose release has an older
# one (Debian 12) every stage runs in a minimal Debian 13 system made once in
# BWC_RELEASE_CACHE (default /var/cache/bwc-release), as
# scripts/release-check.sh makes its own, with the work tree and the cache
# folder shown there at their own paths.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source scripts/packages.sh
source scripts/debian-root.sh
source scripts/windows-msi.sh
stage=${1:-all}
# The time the packages and the files in them are stamped with: the commit's,
# so that the same commit gives the same zip and .msi.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || stat -c %Y CMakeLists.txt)
fi
export SOURCE_DATE_EPOCH

cache=${BWC_WINDOWS_CACHE:-/var/cache/bwc-windows}
qt_jobs=${BWC_QT_JOBS:-8}
jobs=${BWC_JOBS:-8}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
build=${BWC_WINDOWS_BUILD:-$root/build/windows}
# The release whose MinGW-w64 and Qt the build uses where the machine's own
# are too old, and its system.
build_release=trixie
build_root=${BWC_RELEASE_CACHE:-/var/cache/bwc-release}/$build_release-windows/root

# Vulkan, OpenGL and D-Bus are not needed and would look for the build
# machine's headers; the image and text libraries come from Qt's own copies,
# as the MinGW sysroot has none. The tablet support of the windows platform
# plugin needs a header Debian's source leaves out.
qt_options=(-release -shared -nomake examples -nomake tests
            -no-feature-vulkan -no-opengl -no-dbus -no-icu
            -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
            -no-feature-sql -no-feature-tabletevent)
# The same Qt from the same source wherever it is built: no folder of the
# build machine in the DLLs (the source's and the build's are named by these
# short names instead).
qt_flags() {
  printf '%s ' "-ffile-prefix-map=$1=qtbase" "-ffile-prefix-map=$qt_dir/build=build"
}

# The Windows Qt is the host's own Qt version: a cross build of Qt runs the
# host's moc, rcc and uic, which must match it. Read only once the packages
# are installed: on a fresh machine the host's Qt comes with them.
# rcc stamps Qt's own resources with SOURCE_DATE_EPOCH: for the Qt it is the
# time of its Debian version (its changelog's), not the program's commit, so
# that the same Qt comes out of every build of it.
qt_epoch_rule="SOURCE_DATE_EPOCH from debian/changelog"

# With a folder, the packages of the system whose dpkg database is there.
qt_locate() {
  local admin=(${1:+--admindir="$1"})
  qt_deb_version=$(dpkg-query "${admin[@]}" -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
  qt_version=${qt_deb_version%%+*}
  local mingw
  mingw=$(dpkg-query "${admin[@]}" -W -f='${Version} ' mingw-w64-x86-64-dev gcc-mingw-w64-x86-64-posix 2>/dev/null || true)
  qt_key=$(printf '%s\n' "$qt_deb_version" "$mingw" "${qt_options[@]}" "$(declare -f qt_flags)" "$qt_epoch_rule" |
           cat - "$toolchain" | sha256sum | cut -c1-12)
  qt_dir=$cache/qt-$qt_version-$qt_key
  qt_prefix=$qt_dir/install
}

need_packages() {
  bash scripts/deps.sh "${WINDOWS_PACKAGES[@]}" "${WINDOWS_SHOW_PACKAGES[@]}" "${MSI_PACKAGES[@]}"
  # The suite's German runs hand Wine the locale with the decimal comma,
  # which it takes for the Windows user's only where the system has it.
  bash scripts/locales.sh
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
# A folder configured against another Qt (a cache key or a build system
# that changed) is made anew too.
configure() {
  local dir=$1
  shift
  [ "$(cat "$dir/.bwc-configured" 2>/dev/null)" = "$qt_dir" ] || rm -rf "$dir"
  if ! "$@" -B "$dir"; then
    [ -d "$dir" ] || return 1
    echo "configure of $dir failed: making it anew" >&2
    rm -rf "$dir"
    "$@" -B "$dir"
  fi
  echo "$qt_dir" >"$dir/.bwc-configured"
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
  src=${src%/}
  mkdir -p "$qt_dir/build"
  local epoch
  epoch=$(dpkg-parsechangelog -l "$src/debian/changelog" -STimestamp)
  (cd "$qt_dir/build" && export SOURCE_DATE_EPOCH=$epoch &&
   "$src/configure" -prefix "$qt_prefix" -xplatform win32-g++ -qt-host-path /usr \
     "${qt_options[@]}" -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
     -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
     -DCMAKE_C_FLAGS="$(qt_flags "$src")" -DCMAKE_CXX_FLAGS="$(qt_flags "$src")" &&
   nice cmake --build . --parallel "$qt_jobs" &&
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
  # No folder of this machine in the program (the work tree's and the build's
  # are named by short names instead).
  configure "$build" "$qt_prefix/bin/qt-cmake" -S . -G Ninja -DCMAKE_BUILD_TYPE=Release -DBWC_WERROR=ON \
    -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$root=src -ffile-prefix-map=$build=build" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$toolchain" \
    -DBWC_HOST_ICON_PIXELS="$build-host/platform/bwc_icon_pixels" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh"
  # rcc stamps every resource with SOURCE_DATE_EPOCH: resources made for
  # another commit are made again, so that a build kept from an earlier
  # commit gives the same program as one from a clean folder.
  if [ "$(cat "$build/.bwc-epoch" 2>/dev/null)" != "$SOURCE_DATE_EPOCH" ]; then
    find "$build" -path '*/.qt/rcc/qrc_*.cpp' ! -name '*_init.cpp' -delete
    echo "$SOURCE_DATE_EPOCH" >"$build/.bwc-epoch"
  fi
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
  # Qt 6.8 keeps its Windows styles (windowsvista, windows11) in one plugin.
  grep -q -E 'qmodernwindowsstyle|qwindowsvistastyle' "$log" || { echo "the program did not load its style; see $log" >&2; return 1; }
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
# ICU; Qt's own copies of the image, font and compression libraries, and from
# Qt 6.8 on the MIME database and Direct3D 12's memory allocator).
qt_parts=(
  "Qt6Core.dll doubleconversion easing pcre2 pcre2-sljit zlib tinycbor unicode-character-database unicode-cldr
               siphash blake2 md4 md5 sha1 sha3_endian sha3_keccak rfc6234 tika-mimetypes"
  "Qt6Gui.dll freetype freetype-zlib freetype-bdf freetype-pcf harfbuzz-ng libpng md4c icc-srgb-color-profile
              grayraster smooth-scaling-algorithm xserverhelper aglfn d3d12memoryallocator rhi-miniengine-d3d12-mipmap"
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

# The folder beside the zip and the .msi that keeps the files of Qt's source
# package, as the notice in the zip says.
qt_source_folder() { echo "qt6-base-$qt_deb_version-source"; }
keep_qt_source() {
  local to=$build/$(qt_source_folder) file
  rm -rf "$to" && mkdir -p "$to"
  while read -r file; do
    cp "$qt_dir/src/$file" "$to/"
  done < <(awk '{ print $2 }' "$qt_dir/src/uris.txt")
  (cd "$to" && sha256sum -- * >SHA256SUMS)
  echo "Qt's source package kept in $to"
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
    echo "own source release with Debian's changes below. Its files, with their"
    echo "sizes and SHA-256 sums, are kept beside this program's zip and .msi in"
    echo "the folder $(qt_source_folder), and Debian keeps every version it has"
    echo "published, this one included, at"
    echo "    https://snapshot.debian.org/package/qt6-base/$(sed 's/+/%2B/g' <<<"$qt_deb_version")/"
    echo "On Debian 13 the same source is had with"
    echo "    apt-get source qt6-base=$qt_deb_version"
    echo "The files:"
    awk '{ sub(/^SHA256:/, "", $4); printf "    %s  %s bytes  SHA-256 %s\n", $2, $3, $4 }' "$qt_dir/src/uris.txt"
    echo
    echo "Debian's changes, applied in this order (debian/patches in the source):"
    grep -v '^#' "$src/debian/patches/series" | sed '/^$/d; s/^/    /'
    echo
    echo "Built for 64-bit Windows with $(x86_64-w64-mingw32-g++-posix --version | head -n1)"
    echo "and MinGW-w64 $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev), with Qt's configure options:"
    echo "    -xplatform win32-g++ ${qt_options[*]}"
    echo "the source and build folders named by short names in what is compiled"
    echo "(-ffile-prefix-map) and no link time in the DLLs (--no-insert-timestamp)."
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
  keep_qt_source
  # The same bytes for the same commit: every entry stamped with the
  # commit's time, in one order, without the owner and times Info-ZIP adds.
  find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
  rm -f "$build/$name.zip"
  (cd "$build/zip" && find "$name" | LC_ALL=C sort | TZ=UTC zip -q -X -9 "$build/$name.zip" -@)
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
  # The Linux page on each paper a Windows page may come out on: without a
  # printer the paper is the locale's, Letter in Wine's default en-US.
  local linux paper
  for paper in A4:C Letter:en_US.UTF-8; do
    linux=$(env -u DISPLAY QT_QPA_PLATFORM=offscreen HOME="$out/home" CUPS_SERVER="$out/no-server.sock" \
              CUPS_SERVERROOT="$out" PRINTER= LPDEST= BWC_KEEP_PDF=1 LC_PAPER="${paper#*:}" \
              "$build-host/tests/tst_print_page" "$test" | sed -n 's/.*printed page: //p')
    [ -f "$linux" ] || { echo "page check: the Linux page (${paper%%:*}) is missing" >&2; return 1; }
    cp "$linux" "$out/linux-${paper%%:*}.pdf"
    pdf_lines "$out/linux-${paper%%:*}.pdf" > "$out/linux-${paper%%:*}.txt"
  done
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
    paper=A4
    pdfinfo "$out/windows-$name.pdf" | grep -qi '^Page size:.*letter' && paper=Letter
    if diff -q "$out/linux-$paper.txt" "$out/windows-$name.txt" >/dev/null; then
      echo "Printed page ($name, $paper): the Windows build's PDF has the same $(grep -c . "$out/linux-$paper.txt") text lines as the Linux build's ($out)"
    elif [ "$paper" = Letter ] &&
         diff -u <(tr -s ' ' <"$out/linux-$paper.txt") <(tr -s ' ' <"$out/windows-$name.txt"); then
      # On Letter the type fitted to the line comes out a hair smaller on
      # Windows (its font engine rounds the size), which moves where the
      # text reader breaks the columns: the same words, line by line.
      echo "Printed page ($name, $paper): the Windows build's PDF has the same words on each of its $(grep -c . "$out/linux-$paper.txt") text lines as the Linux build's ($out)"
    else
      [ "$paper" = Letter ] || diff -u "$out/linux-$paper.txt" "$out/windows-$name.txt"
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
      # The font engine the program itself chooses on Windows (app/main.cpp).
      with_xvfb env QT_QPA_PLATFORM=windows:fontengine=gdi QT_FORCE_STDERR_LOGGING=1 HOME="$dir" \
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
  # A Start-menu entry (in the prefix's drive C:) is started as the shell
  # starts it.
  local link=${exe#"$WINEPREFIX"/drive_c}
  case $exe in
    *.lnk) "$wine" start /wait "C:${link//\//\\}" >/dev/null 2>&1 & ;;
    *) "$wine" "$exe" >/dev/null 2>&1 & ;;
  esac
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

# A new Wine prefix in the folder DIR, made for this shell, with nothing on
# its path. Wine would offer the Linux fonts too; without them the window
# shows the faces that come with the program.
empty_prefix() {
  local dir=$1
  export WINEPREFIX=$dir/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINELOADER=$wine
  unset WINEPATH
  printf '<fontconfig><cachedir>%s/fontconfig</cachedir></fontconfig>\n' "$dir" > "$dir/fonts.conf"
  export FONTCONFIG_FILE=$dir/fonts.conf
  "$wine" wineboot --init >/dev/null 2>&1
  wineserver -w
}

show_zip() {
  local name=barrel-weight-calculator-$(version)-windows-x86_64 dir shots=$build/show
  dir=$(mktemp -d)
  rm -rf "$shots" && mkdir -p "$shots"
  unzip -q "$build/$name.zip" -d "$dir/unpacked"
  local status=0
  (
    empty_prefix "$dir"
    shown=0
    with_xvfb show_window "$dir/unpacked/$name/barrel-weight-calculator.exe" "$shots" || shown=$?
    wineserver -k 2>/dev/null || true
    exit $shown
  ) || status=$?
  rm -rf "$dir"
  [ $status -eq 0 ] && echo "The unpacked zip ran in an empty Wine prefix; screenshots in $shots"
  return $status
}

# The program built again from a clean folder beside the first
# (build/windows-again) against the same Qt, and its zip and .msi compared
# with the first build's byte for byte; a difference is shown by the files
# that differ inside.
check_reproducible() {
  local again=$root/build/windows-again name=barrel-weight-calculator-$(version)-windows-x86_64
  local start=$SECONDS status=0 kind
  rm -rf "$again"
  BWC_WINDOWS_BUILD=$again bash "$root/scripts/windows.sh" package >"$root/build/windows-again.log" 2>&1 ||
    { tail -20 "$root/build/windows-again.log" >&2; echo "the second build failed (log: build/windows-again.log)" >&2; return 1; }
  for kind in zip msi; do
    if cmp -s "$build/$name.$kind" "$again/$name.$kind"; then
      echo "Reproducible: $name.$kind is the same in both builds ($(sha256sum <"$build/$name.$kind" | cut -c1-16))"
    else
      echo "Not reproducible: $name.$kind differs between $build and $again" >&2
      status=1
    fi
  done
  if [ $status -ne 0 ]; then
    local file
    while read -r file; do
      cmp -s "$build/zip/$file" "$again/zip/$file" || echo "    differs: $file ($(cmp -l "$build/zip/$file" "$again/zip/$file" 2>/dev/null | wc -l) bytes)" >&2
    done < <(cd "$build/zip" && find "$name" -type f | LC_ALL=C sort)
  fi
  echo "Second build and comparison: $((SECONDS - start)) s"
  return $status
}

# The machine's own MinGW-w64 and Qt, when its release has new enough ones
# (as candidates: on a fresh machine they are not installed yet).
host_is_enough() {
  local mingw qt
  mingw=$(apt-cache policy mingw-w64-x86-64-dev 2>/dev/null | sed -n 's/^ *Candidate: //p')
  qt=$(apt-cache policy qt6-base-dev 2>/dev/null | sed -n 's/^ *Candidate: //p')
  dpkg --compare-versions "${mingw:-0}" ge 11 && dpkg --compare-versions "${qt:-0}" ge 6.8
}

# Whether the packages are installed and the Qt is built, in the system whose
# dpkg database is given (the machine's own by default).
cache_ready() {
  local admin=${1:-/var/lib/dpkg} pkg
  qt_locate "$admin"
  [ -f "$qt_prefix/.complete" ] || return 1
  for pkg in "${WINDOWS_PACKAGES[@]}" "${WINDOWS_SHOW_PACKAGES[@]}" "${MSI_PACKAGES[@]}"; do
    dpkg-query --admindir="$admin" -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || return 1
  done
}

# The cache is shared by every work tree of the machine: the packages, the
# build system and the Qt are made under an exclusive lock, and used under a
# shared one, so that no run deletes or rebuilds what another is using. A run
# in the build system holds the lock its starter took (BWC_CACHE_LOCKED).
lock_cache() {
  local admin=$1
  mkdir -p "$cache"
  exec 9>"$cache/lock"
  flock -s 9
  if ! cache_ready "$admin"; then
    flock -x -n 9 || { echo "windows.sh: waiting for another run to finish making $cache"; flock -x 9; }
    return 0
  fi
  return 1
}

stages() {
  case $stage in
    qt) need_packages; build_qt ;;
    build) need_packages; build_qt; build_program ;;
    test) need_packages; build_qt; run_suite; check_faces ;;
    page) need_packages; build_qt; compare_page ;;
    zip) need_packages; build_qt; pack_zip; show_zip ;;
    msi) need_packages; build_qt; pack_msi; show_msi ;;
    repro) need_packages; build_qt; check_reproducible ;;
    package) need_packages; build_qt; build_program; pack_zip; pack_msi ;;
    all) need_packages; build_qt; build_program; run_suite; check_faces; compare_page; pack_zip; show_zip; pack_msi; show_msi ;;
    *) echo "usage: $0 [cached|qt|build|test|page|zip|msi|package|repro|all]" >&2; exit 2 ;;
  esac
}

if [ -n "${BWC_CACHE_LOCKED:-}" ] || host_is_enough; then
  if [ "$stage" = cached ]; then
    # Whether the Windows Qt of this version and these options is built already.
    qt_locate
    [ -f "$qt_prefix/.complete" ]
    exit
  fi
  if [ -z "${BWC_CACHE_LOCKED:-}" ] && lock_cache ""; then
    need_packages
    build_qt
    flock -s 9
  fi
  stages
  exit
fi

# The build system's: made (or its packages and Qt) under the exclusive lock,
# then every stage run there under the shared one.
if [ "$stage" = cached ]; then
  cache_ready "$build_root/var/lib/dpkg"
  exit
fi
in_build_root() {
  local pass=(BWC_CACHE_LOCKED=1 BWC_WINDOWS_CACHE="$cache" SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH")
  local v
  for v in BWC_QT_JOBS BWC_JOBS BWC_WINEPREFIX BWC_WINDOWS_BUILD; do
    [ -z "${!v:-}" ] || pass+=("$v=${!v}")
  done
  (run_in_root "$build_root" "$root $cache" "${pass[@]}" -- bash "$root/scripts/windows.sh" "$1")
}
if lock_cache "$build_root/var/lib/dpkg"; then
  bash scripts/deps.sh "${RELEASE_PACKAGES[@]}"
  mkdir -p "$(dirname "$build_root")"
  make_release_root "$build_release" "$build_root" "$(dirname "$build_root")/make.log"
  in_build_root qt
  flock -s 9
fi
in_build_root "$stage"
