# The Debian packages of the build and of the running program, shared by the
# scripts. fonts-dejavu-core gives the window the metrics its layout is drawn for.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev fonts-dejavu-core)
# What the test suite needs on top: pdftotext for reading printed pages back,
# and the locales whose decimal comma the suite runs under.
TEST_PACKAGES=(poppler-utils locales)
