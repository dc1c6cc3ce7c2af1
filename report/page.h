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

// The type: one size for the whole document, as large as lets the widest
// line the type is fitted to (fittedColumns) fill the text column, up to a
// size that reads well at arm's length and down to one still readable.
inline constexpr double largestPoints = 10.0;
inline constexpr double smallestPoints = 5.0;
// The second heading line, the widest of the head, in characters; rows up to
// six fifths of it are fitted too, so that one odd long row cannot shrink
// the whole table.
inline constexpr std::size_t headingColumns = 150;
inline constexpr std::size_t widestFittedColumns = headingColumns * 6 / 5;
// A line wider than the text column goes on over the following grid lines,
// each indented by this many characters.
inline constexpr std::size_t continuationIndent = 4;
// The least margin left and right of the text, millimetres.
inline constexpr double leastMarginMm = 5.0;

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
// A `note` (the material and units when they are not the shop's steel in
// inches) follows the company name on the title line: "Quellmark, 4140
// chrome-moly"; without one the title line is the company name alone.
PageText buildPage(std::string_view date, std::size_t rowCount,
                   const std::function<std::string(std::size_t)> &rowText, std::string_view note = {});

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

// Line k goes to (10, 10 + k * lineStep), the page's plain grid; lineStep is the font's ascent, so
// lines sit closer than the full character height. Empty lines are left out
// but keep their place. A line whose y does not fit in an int lies below
// any printable area and is left out too.
std::vector<PlacedLine> placeLines(const std::vector<std::string> &lines, int lineStep);

// The sheet across, device units: the paper's width, where the printable
// area begins on it and how wide it is, and the least margin (leastMarginMm).
struct SheetAcross {
    int paperWidth = 0;
    int printableLeft = 0;
    int printableWidth = 0;
    int leastMargin = 0;
};

// Where the text goes across the sheet: from `left` (device units from the
// printable area's left edge), `width` wide.
struct TextColumn {
    int left = 0;
    int width = 0;
    friend bool operator==(const TextColumn &, const TextColumn &) = default;
};

// Equal margins left and right: the least margin, or the printable area's
// own margins where one of those is larger. A sheet with no room between
// such margins keeps the printable area.
TextColumn textColumn(const SheetAcross &sheet);

// The width in characters that the type is fitted to: that of the widest
// line, head or row, that is at most widestFittedColumns, and at least
// headingColumns. Reads every row once.
std::size_t fittedColumns(std::string_view text, std::span<const std::size_t> rowStarts);

// A line as it goes on paper: `visibleText` (a text already shown as typed)
// cut into pieces of at most `columns` character cells, the first at the
// left edge, each further one behind continuationIndent spaces. A text that
// fits, or is empty, is one piece. Joined without their indents, the pieces
// are the text.
std::vector<std::string> continued(std::string_view visibleText, std::size_t columns);

// The grid of lines on a page, in device units: column 0 at x = left, cells
// cellWidth wide, `columns` of them to a line; lines lineStep apart (the
// font's ascent), each lineHeight tall (ascent and descent); the printable
// area is pageHeight tall, its first line at y = 10.
struct PageGrid {
    int left = 0;
    double cellWidth = 0;
    std::size_t columns = 0;
    int lineStep = 0;
    int lineHeight = 0;
    int pageHeight = 0;
};

// Where a page begins: the first row it shows and the first of that row's
// lines drawn there (0 but for a row too tall for a page).
struct PageStart {
    std::size_t row = 0;
    std::size_t line = 0;
    friend bool operator==(const PageStart &, const PageStart &) = default;
};

// The document's pages. Every page shows the head (title, headings and the
// empty lines round them, lines 0 to 9 when nothing continues); the rows
// follow two lines below it, one empty line between each two, each row on as
// many lines as it needs. A row goes on to the next page whole when the rest
// of a page cannot hold it; only a row taller than a whole page is cut, and
// goes on over the next pages. A page holds at least one line of rows, so a
// tiny page still ends. With no usable line step everything is one page.
struct PageLayout {
    std::vector<std::string> head;  // the head's lines, continued, empty ones kept
    std::size_t linesPerPage = 0;   // grid lines wholly inside the printable height
    std::vector<PageStart> pages;   // at least one, also for an empty table
};

PageLayout layOut(std::string_view text, std::span<const std::size_t> rowStarts, const PageGrid &grid);

// "Page n of N", n counted from 1.
std::string pageNumber(std::size_t page, std::size_t pageCount);

// The lines page `page` (0 for the first) draws: the head, its rows, shown
// as typed (wtext::visible: no character breaks, reorders or hides a line)
// and continued; on a document of more than one page also "Page n of N" at
// the right end of the title line. Costs only what the page shows.
std::vector<PlacedLine> pageLinesAt(std::string_view text, std::span<const std::size_t> rowStarts,
                                    const PageLayout &layout, std::size_t page, const PageGrid &grid);

// What the print dialog asked for: pages `from` to `to` (counted from 1; 0
// for all), `copies` of them, collated or each page's copies together, and
// whether the last page comes first.
struct PageChoice {
    int from = 0;
    int to = 0;
    int copies = 1;
    bool collate = true;
    bool lastFirst = false;
};

// The pages to draw, in order (0 for the first), out of a document of
// `pageCount` pages. A range beyond the document gives no page.
std::vector<std::size_t> printOrder(std::size_t pageCount, const PageChoice &choice);

} // namespace report
