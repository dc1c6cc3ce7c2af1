// The printed pages without a printer: the page text built from the date and
// the result rows, that text cut into lines, and where each line is drawn.
// A table longer than a page goes on to further pages, each headed like the
// first, so no row is lost. The print handler does only the platform part
// (dialog, canvas, the font's metrics, the printable height) and hands each
// page's placed lines to the canvas, so every character and every position
// on every page can be checked here without a toolkit.
#pragma once

#include "WString.h"

#include <chrono>
#include <cstddef>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace report {

inline constexpr std::string_view companyName = "Quellmark";

// Where every line starts, device units from the printable area's left edge.
inline constexpr int pageLeft = 10;
// The widest line of a page, the second heading line, in characters, and
// the largest type: the type is set as large as lets that line fit the
// paper's printable width, up to a size that reads well at arm's length.
inline constexpr int widestLine = 150;
inline constexpr double largestPoints = 10.0;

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

// The page text together with where each row's text starts in it, so that
// the pages can be cut by rows: a row is one printed line whatever its text
// holds (a pasted CR or LF included), while the text itself stays as built.
struct PageText {
    WString text;
    std::vector<std::size_t> rowStarts; // offset of row j's text in `text`
};

// pageText with the row offsets. The rows are fetched once each, in order.
PageText buildPage(std::string_view date, std::size_t rowCount,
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

// The grid of lines on a page, in device units: lines sit lineStep apart
// (the font's ascent) and each is lineHeight tall (ascent and descent); the
// printable area is pageHeight tall.
struct PageGrid {
    int lineStep = 0;
    int lineHeight = 0;
    int pageHeight = 0;
};

// Every page shows lines 0 to 11 of the first page (title, headings and the
// empty lines round them); the rows follow on lines 12, 14, 16 ... as on the
// first page. A page holds the rows whose line lies wholly inside the
// printable height, but at least one, so that a tiny page still ends. With no
// usable line step everything goes on one page.
std::size_t rowsPerPage(const PageGrid &grid);

// At least one page, also for an empty table.
std::size_t pageCount(std::size_t rowCount, std::size_t rowsPerPage);

// The lines page `page` (0 for the first) draws: the head lines, then its
// own rows, each cut from the page text by its offsets and shown as typed
// (wtext::visible: no character breaks, reorders or hides the line). Costs
// only what the page shows.
std::vector<PlacedLine> pageLinesAt(std::string_view text, std::span<const std::size_t> rowStarts,
                                    std::size_t page, std::size_t rowsPerPage, int lineStep);

} // namespace report
