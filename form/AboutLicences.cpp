/*
 * Gives the licence words as one fixed text, chosen when the program is built: _WIN32 picks the
 * list of what lies beside the program, and other builds get pointers to the system's packages.
 */
#include "AboutLicences.h"

std::string aboutLicences()
{
#ifdef _WIN32
    // Adjacent literals join into one string, so a piece that runs on needs its own closing space.
    // The file names must match those in the licences folder, since the reader looks them up by
    // name.
    return "The program: MIT License (licences\\Barrel-Weight-Calculator.txt beside the program).\n\n"
           "What comes with it, each licence in full in the licences folder beside the program "
           "(LIST.txt there says which file carries which):\n"
           "- Qt: GNU LGPL version 3 (Qt-LGPL-3.0.txt, with the GPL it refers to in GPL-3.0.txt; its source, "
           "patches and build in Qt-source-and-build.txt); the libraries inside Qt's (FreeType, HarfBuzz, "
           "libpng, zlib, PCRE2, md4c, double-conversion, TinyCBOR and the Unicode data) under their own "
           "(the qt-third-party folder)\n"
           "- the MinGW-w64 GCC run-time: libstdc++ and libgcc under the GNU GPL version 3 with the GCC "
           "Runtime Library Exception (GCC-runtime-and-exception.txt), libwinpthread under MinGW-w64's "
           "own terms (MinGW-w64-runtime.txt)\n"
           "- DejaVu Sans and DejaVu Sans Mono: the Bitstream Vera and DejaVu fonts licence (DejaVu-fonts.txt)\n"
           "- Unifont: GNU GPL version 2 or later with the GNU font embedding exception (Unifont.txt)";
#else
    // Taken by builds without _WIN32; the paths follow Debian's layout.
    return "The program: MIT License (/usr/share/doc/barrel-weight-calculator/copyright where the Debian "
           "package installed it; the LICENSE file of its source).\n\n"
           "Qt and the fonts it is drawn in (DejaVu Sans, DejaVu Sans Mono, Unifont) are the system's own "
           "packages, not part of this program; on Debian each licence is in /usr/share/doc/<package>/copyright.";
#endif
}
