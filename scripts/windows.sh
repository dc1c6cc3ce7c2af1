#!/usr/bin/env bash
# Builds the program for 64-bit Windows on Debian and checks it under Wine.
#   scripts/windows.sh [qt|build|test|zip|all]   (default: all)
# qt:    builds Qt's base module for Windows from Debian's own source package,
#        once, into a cache folder kept while its version and options stay the
#        same (BWC_WINDOWS_CACHE, default /var/cache/bwc-windows);
# build: cross-compiles the program and its tests (build/windows);
# test:  runs the suite under Wine, headless, in a private Wine prefix;
# zip:   packs barrel-weight-calculator-<version>-windows-x86_64.zip.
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

# The Windows Qt is the host's own Qt version: a cross build of Qt runs the
# host's moc, rcc and uic, which must match it.
qt_deb_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || true)
qt_version=${qt_deb_version%%+*}
# Vulkan, OpenGL and D-Bus are not needed and would look for the build
# machine's headers; the image and text libraries come from Qt's own copies,
# as the MinGW sysroot has none. The tablet support of the windows platform
# plugin needs a header Debian's source leaves out.
qt_options=(-release -shared -nomake examples -nomake tests
            -no-feature-vulkan -no-opengl -no-dbus -no-icu
            -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
            -no-feature-sql -no-feature-tabletevent)
qt_key=$(printf '%s\n' "$qt_deb_version" "${qt_options[@]}" | cat - "$toolchain" | sha256sum | cut -c1-12)
qt_dir=$cache/qt-$qt_version-$qt_key
qt_prefix=$qt_dir/install

need_packages() {
  bash scripts/deps.sh "${WINDOWS_PACKAGES[@]}"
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
  local apt=(apt-get -o Dir::State::Lists="$apt_dir/lists"
             -o Dir::Etc::SourceList="$apt_dir/sources.list"
             -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
             -o Dir::Cache="$apt_dir/cache" -o Debug::NoLocking=1
             -o APT::Sandbox::User=root)
  "${apt[@]}" update -qq
  (cd "$qt_dir/src" && "${apt[@]}" source -qq --only-source "qt6-base=$qt_deb_version")
}

build_qt() {
  if [ -f "$qt_prefix/.complete" ]; then
    echo "Windows Qt $qt_version: cached in $qt_dir"
    return
  fi
  [ -n "$qt_version" ] || { echo "qt6-base-dev is not installed" >&2; exit 1; }
  local start=$SECONDS
  rm -rf "$qt_dir/build" "$qt_prefix"
  [ -d "$qt_dir/src" ] && ls -d "$qt_dir"/src/qt6-base-*/ >/dev/null 2>&1 || fetch_qt_source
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

case $stage in
  qt) need_packages; build_qt ;;
  all) need_packages; build_qt ;;
  *) echo "usage: $0 [qt|build|test|zip|all]" >&2; exit 2 ;;
esac
