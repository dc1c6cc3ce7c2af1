#include "LocalePaper.h"

#include <cmath>

#ifdef _WIN32
#include <windows.h>
#else
#include <clocale>
#include <cstdint>
#include <langinfo.h>
#include <locale.h>
#endif

// The C library that tells a locale's paper size.
#if !defined(_WIN32) && defined(__GLIBC__) && defined(LC_PAPER_MASK)
#define BWC_LOCALE_PAPER_SIZE 1
#endif

namespace wprint {

#ifdef BWC_LOCALE_PAPER_SIZE
namespace {

// A paper by its size in millimetres, as the locale gives it.
QPageSize::PageSizeId paperOfSize(int widthMm, int heightMm)
{
    const auto near = [](int mm, double exact) { return std::fabs(mm - exact) < 1.5; };
    if (near(widthMm, 215.9) && near(heightMm, 279.4))
        return QPageSize::Letter;
    if (near(widthMm, 215.9) && near(heightMm, 355.6))
        return QPageSize::Legal;
    return QPageSize::A4;
}

} // namespace
#endif

QPageSize::PageSizeId localePaper()
{
#ifdef _WIN32
    DWORD paper = 0;
    // 1 is Letter, 5 Legal, 9 A4 (DMPAPER_*).
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_IPAPERSIZE | LOCALE_RETURN_NUMBER,
                        reinterpret_cast<LPWSTR>(&paper), sizeof(paper) / sizeof(WCHAR)) == 0)
        return QPageSize::A4;
    return paper == DMPAPER_LETTER ? QPageSize::Letter : paper == DMPAPER_LEGAL ? QPageSize::Legal : QPageSize::A4;
#elif defined(BWC_LOCALE_PAPER_SIZE)
    // The environment's LC_ALL, LC_PAPER or LANG, read into a locale of its
    // own: the process's locale, which the program keeps "C", is not touched.
    const locale_t paper = newlocale(LC_PAPER_MASK, "", locale_t(nullptr));
    if (paper == locale_t(nullptr))
        return QPageSize::A4;
    // The C library hands these numbers back in the place of a pointer.
    const auto number = [paper](nl_item item) {
        return static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(item, paper)));
    };
    const QPageSize::PageSizeId id = paperOfSize(number(_NL_PAPER_WIDTH), number(_NL_PAPER_HEIGHT));
    freelocale(paper);
    return id;
#else
    return QPageSize::A4;
#endif
}

} // namespace wprint
