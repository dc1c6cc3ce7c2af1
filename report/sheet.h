// The pages on the sheet: the text column between equal margins, the one
// type size fitted to the widest line, a line wider than the column
// continued on the lines below, and the rows cut into pages, each headed
// like the first.
#pragma once

#include "pagetext.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// The type: one size for the whole document, as large as lets the widest
// line the type is fitted to (fittedColumns) fill the text column, up to a
// size that reads well at arm's length and down to one still readable.
inline constexpr double largestPoints = 10.0;
inline constexpr double smallestPoints = 5.0;
// The least size of a page on which the headings fit at it (a wide sheet,
// or one turned across); on a narrower one the type goes down as far as
// smallestPoints.
inline constexpr double readablePoints = 7.0;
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

// The least type size for a text column `columnWidth` wide, given the
// width of a cell at readablePoints: readablePoints where the headings
// (headingColumns cells) fit at that size, else smallestPoints.
double leastPoints(int columnWidth, double cellAtReadable);

// The width in characters that the type is fitted to: that of the widest
// line, head or row, that is at most widestFittedColumns, and at least
// headingColumns. Reads every row once.
std::size_t fittedColumns(std::string_view text, std::span<const std::size_t> rowStarts);

// A line as it goes on paper: `visibleText` (a text already shown as typed)
// cut into pieces of at most `columns` character cells, the first at the
// left edge, each further one behind continuationIndent spaces. A text that
// fits, or is empty, is one piece. A cut lies at a space wherever the room
// holds one, so that no word or number is cut; the spaces there end the
// piece in front of it (drawing nothing, they may reach past the room).
// Joined without their indents, the pieces are the text, but for a field's
// isolate (tableRow) that a cut divides: it is closed at the end of its
// piece and opened again at the start of the next.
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

// The lines page `page` (0 for the first) draws: the head shown as typed
// (wtext::visible: no character breaks, reorders or hides a line), its rows
// as the page text holds them, continued; on a document of more than one page also "Page n of N" at
// the right end of the title line. Costs only what the page shows.
std::vector<PlacedLine> pageLinesAt(std::string_view text, std::span<const std::size_t> rowStarts,
                                    const PageLayout &layout, std::size_t page, const PageGrid &grid);

} // namespace report
