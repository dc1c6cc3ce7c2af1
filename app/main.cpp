#include "ApplicationClass.h"

#ifdef _WIN32
#include <cstdlib>
#endif

int main(int argc, char **argv)
{
#ifdef _WIN32
    // The faces through GDI, as the layout was measured and as the printed
    // page embeds them (DirectWrite, the toolkit's default from Qt 6.8 on,
    // can leave the page's text as outlines without a font). A platform the
    // user names, by QT_QPA_PLATFORM or -platform, still wins.
    if (!std::getenv("QT_QPA_PLATFORM"))
        _putenv_s("QT_QPA_PLATFORM", "windows:fontengine=gdi");
#endif
    // The arguments reach the toolkit only, for its standard options.
    return theApplication.Run(argc, argv);
}
