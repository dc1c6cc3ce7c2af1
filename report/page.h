// The printed page without a printer: the page text built from the date and
// the result rows, that text cut into lines, and where each line is drawn.
// The print handler does only the platform part (dialog, canvas, the font's
// ascent) and hands the placed lines to the canvas one by one, so every
// character and every position on the page can be checked here without a
// toolkit.
#pragma once

#include "WString.h"

#include <chrono>
#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

inline constexpr std::string_view companyName = "Quellmark";

// "Mon Dec  7 09:05:03 2026\n": 24 characters and LF, English names whatever
// the process locale, because the page layout counts on that width.
std::string dateText(const std::tm &localTime);

// The local wall-clock time `now`, rounded to the nearest second (a half
// second rounds up), as dateText.
std::string dateText(std::chrono::system_clock::time_point now);

// The whole page as one text, lines separated by CR and LF: the title line
// with the company name and `date` (the 24 characters and LF of dateText),
// the two heading lines, then rowText(0) .. rowText(rowCount - 1), each
// behind a CR LF of its own. rowText is called once per row, in order.
WString pageText(std::string_view date, std::size_t rowCount,
                 const std::function<std::string(std::size_t)> &rowText);

// Cuts a page text at CR and at LF, each a break of its own: "A\r\nB" gives
// "A", "", "B". A text without a break behind its last run still gives that
// run; a break at the very end gives nothing more.
std::vector<std::string> pageLines(std::string_view text);

struct PlacedLine {
    int x;
    int y;
    std::string text;
    friend bool operator==(const PlacedLine &, const PlacedLine &) = default;
};

// Line k goes to (10, 10 + k * lineStep); lineStep is the font's ascent, so
// lines sit closer than the full character height. Empty lines are left out
// but keep their place. A line whose y does not fit in an int lies below
// any printable area and is left out too.
std::vector<PlacedLine> placeLines(const std::vector<std::string> &lines, int lineStep);

} // namespace report
