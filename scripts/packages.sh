# The Debian packages of the build and of the running program, shared by the
# scripts. fonts-dejavu-core gives the window the metrics its layout is drawn for;
# fonts-unifont draws what DejaVu has no glyph for, above all the pictures of
# the control characters a pasted text may hold (its one weight also serves
# the bold fonts, which no other packaged face with those pictures does).
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev libcups2-dev fonts-dejavu-core fonts-unifont)
# The printed page is set in DejaVu Sans Mono: part of fonts-dejavu-core up to
# Debian 12, a package of its own from Debian 13 on.
if apt-cache show fonts-dejavu-mono >/dev/null 2>&1; then
  BUILD_PACKAGES+=(fonts-dejavu-mono)
fi
# What the test suite needs on top: pdftotext for reading printed pages back,
# and the locales whose decimal comma the suite runs under. The print-server
# test starts a private scheduler of its own: cupsd (cups-daemon) with its MIME
# type rules (cups-server-common, without which no job can be typed), and
# lpadmin/lpstat (cups-client) to make its queues and read its jobs back. The
# looks test runs the window under desktop themes, which load only on a real
# X server (xvfb): qt6ct's colour schemes and the Adwaita styles
# (adwaita-qt6). The screen-reader walk reads the window through the
# accessibility bus (at-spi2-core) on a private session bus (dbus-daemon)
# with pyatspi. The tests see only the fonts of the packages above; the
# fonts a desktop with printing usually has besides (Noto, which Ghostscript
# pulls in, and Liberation) are installed for the one run that shows the
# window drawing the same with them.
TEST_PACKAGES=(poppler-utils locales cups-daemon cups-server-common cups-client
               xvfb qt6ct adwaita-qt6 at-spi2-core dbus-daemon python3-pyatspi
               fonts-noto-mono fonts-noto-core fonts-liberation2)
# The pictures of docs/ (scripts/screenshots.sh): the window on an X server
# of its own with a session bus, in the default look and qt6ct's dark scheme,
# and the printed details page turned into a picture (pdftoppm).
SHOT_PACKAGES=(xvfb dbus-daemon qt6ct poppler-utils)
# What making and checking the Debian package needs on top: the validators of
# the desktop entry and of the software-centre metadata, dpkg-shlibdeps, and
# file, with which the package builder picks the programs to hand it, and
# fc-match, which names the desktop's own face.
PACKAGE_PACKAGES=(desktop-file-utils appstream dpkg-dev file fontconfig)
# What the fuzz targets need on top: clang and its runtime libraries, which
# hold libFuzzer and clang's sanitizer runtimes (the sanitizer build of the
# suite uses GCC's, which come with g++).
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# The benchmarks: Google Benchmark, and for the start-up figures an X server
# without a screen, a session bus for the programs under it, and the XCB
# headers of the driver that watches them.
BENCH_PACKAGES=(libbenchmark-dev pkg-config xvfb dbus-daemon libxcb1-dev libxcb-damage0-dev)
# Checking the project on another Debian release (scripts/release-check.sh):
# the tool that makes a minimal system of it and the archive's keys, and, in
# that system, an X server and the tool that lists its windows, to see the
# installed package show its window.
RELEASE_PACKAGES=(debootstrap debian-archive-keyring)
RELEASE_CHROOT_PACKAGES=(xvfb x11-utils)
# Rendering the icon's PNG sizes from its SVG (scripts/icons.sh; the PNGs are
# committed, so only a changed drawing needs it), and the sizes rendered.
ICON_PACKAGES=(librsvg2-bin)
ICON_SIZES=(16 24 32 48 64 128 256)
# The desktop calculators the start-up is compared with (bench.sh --peers).
PEER_PACKAGES=(galculator speedcrunch)
# The Windows build (scripts/windows.sh): the MinGW-w64 cross compilers, Wine
# to run the Windows programs, dpkg-dev to unpack Qt's Debian source package,
# the host's Qt tools (moc, rcc, uic) that a cross build of Qt runs, the
# native compiler and OpenGL headers for the build tools that run on this
# machine and the Linux page the Windows one is compared with, an X server
# for the window under Wine, pdftotext for its printed pages, zip, and the
# locales the suite's number tests run under.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 dpkg-dev
                  cmake ninja-build g++ libgl-dev qt6-base-dev qt6-base-dev-tools xvfb poppler-utils zip
                  fonts-dejavu-core fonts-unifont locales)
# Showing the unpacked zip at work under Wine: clicks and keys on the private
# X display (xdotool) and its screenshots (xwd, turned into PNG by netpbm),
# and Wine's own stand-ins for the system fonts every Windows has
# (fonts-wine), without which Wine 10's file dialog lays itself out one
# pixel high.
WINDOWS_SHOW_PACKAGES=(xdotool x11-apps netpbm unzip fonts-wine)
# The Windows Installer package (scripts/windows.sh msi): Debian's wixl,
# which makes an .msi from a WiX source, msitools' msibuild and msiinfo,
# which set and read its summary, and faketime, which stops the clock while
# it is written (wixl stamps the time of the build into it).
MSI_PACKAGES=(wixl msitools faketime)
