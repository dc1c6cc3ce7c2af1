#include "sheet.h"

#include "VisibleText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>

namespace report {

namespace {

constexpr std::string_view lineBreak = "\r\n";

// The first grid line, from the printable area's top edge; the rows begin two
// lines below the head.
constexpr int pageTop = 10;
constexpr std::size_t rowGap = 2;

// A row's text with nothing of its line break, and the head in front of the
// first row's break.
std::string_view rowAt(std::string_view text, std::span<const std::size_t> rowStarts, std::size_t j)
{
    const std::size_t start = rowStarts[j];
    const std::size_t end = j + 1 < rowStarts.size() ? rowStarts[j + 1] - lineBreak.size() : text.size();
    return start < end ? text.substr(start, end - start) : std::string_view();
}

std::string_view headOf(std::string_view text, std::span<const std::size_t> rowStarts)
{
    return text.substr(0, rowStarts.empty() ? text.size() : rowStarts.front() - lineBreak.size());
}

bool plainAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::size_t cellsOfLine(std::string_view text) { return plainAscii(text) ? text.size() : wtext::cells(text); }

constexpr std::string_view firstStrongIsolate = "\u2068";
constexpr std::string_view popIsolate = "\u2069";

// The room of a line that continues another.
std::size_t continuationRoom(std::size_t columns)
{
    return columns > continuationIndent ? columns - continuationIndent : 1;
}

// The bytes of `rest` that go on a line of `room` cells: up to and with the
// last space the room holds, or up to a space that follows it, so that no
// word or number is cut; the spaces at the cut go with it and draw nothing.
// Only a word longer than the room is cut, where the room ends.
std::size_t pieceOf(std::string_view rest, std::size_t room)
{
    std::size_t cut = wtext::headWithin(rest, room);
    if (cut >= rest.size())
        return rest.size();
    if (rest[cut] != ' ') {
        const std::size_t space = rest.substr(0, cut).rfind(' ');
        if (space != std::string_view::npos)
            cut = space + 1;
    }
    while (cut < rest.size() && rest[cut] == ' ')
        ++cut;
    return cut;
}

// Whether a field's isolate is open behind `piece`, given whether one was
// in front of it.
bool isolateOpenAfter(std::string_view piece, bool open)
{
    for (std::size_t i = 0; i < piece.size(); ++i) {
        if (piece.compare(i, firstStrongIsolate.size(), firstStrongIsolate) == 0)
            open = true;
        else if (piece.compare(i, popIsolate.size(), popIsolate) == 0)
            open = false;
    }
    return open;
}

// The grid lines a row takes.
std::size_t rowLines(std::string_view row, std::size_t columns)
{
    if (columns == 0 || cellsOfLine(row) <= columns)
        return 1;
    std::size_t lines = 0;
    for (std::size_t at = 0; at < row.size(); ++lines)
        at += pieceOf(row.substr(at), lines == 0 ? columns : continuationRoom(columns));
    return lines;
}

std::optional<int> lineY(std::size_t line, int lineStep)
{
    const std::int64_t y = pageTop + static_cast<std::int64_t>(line) * lineStep;
    if (y > INT_MAX)
        return std::nullopt;
    return static_cast<int>(y);
}

} // namespace

TextColumn textColumn(const SheetAcross &sheet)
{
    const int rightMargin = sheet.paperWidth - sheet.printableLeft - sheet.printableWidth;
    const int margin = std::max({sheet.leastMargin, sheet.printableLeft, rightMargin});
    const int width = sheet.paperWidth - 2 * margin;
    if (width <= 0)
        return {0, sheet.printableWidth};
    return {margin - sheet.printableLeft, width};
}

double leastPoints(int columnWidth, double cellAtReadable)
{
    return cellAtReadable > 0 && cellAtReadable * static_cast<double>(headingColumns) <= columnWidth
               ? readablePoints
               : smallestPoints;
}

std::size_t fittedColumns(std::string_view text, std::span<const std::size_t> rowStarts)
{
    std::size_t widest = headingColumns;
    const auto fit = [&widest](std::string_view line) {
        if (plainAscii(line) && line.size() <= widest)
            return;
        const std::size_t cells = cellsOfLine(line);
        if (cells > widest && cells <= widestFittedColumns)
            widest = cells;
    };
    for (const std::string &line : pageLines(headOf(text, rowStarts)))
        fit(line);
    for (std::size_t j = 0; j < rowStarts.size(); ++j)
        fit(rowAt(text, rowStarts, j));
    return widest;
}

std::vector<std::string> continued(std::string_view visibleText, std::size_t columns)
{
    std::vector<std::string> pieces;
    if (columns == 0 || cellsOfLine(visibleText) <= columns) {
        pieces.emplace_back(visibleText);
        return pieces;
    }
    const std::string indent(columns > continuationIndent ? continuationIndent : 0, ' ');
    bool isolated = false; // whether the cut lies inside a field's isolate
    for (std::size_t at = 0; at < visibleText.size();) {
        const std::string_view rest = visibleText.substr(at);
        const std::size_t take = pieceOf(rest, pieces.empty() ? columns : continuationRoom(columns));
        const std::string_view piece = rest.substr(0, take);
        std::string line = pieces.empty() ? std::string() : indent;
        // An isolate cut in two is closed on its line and opened again on
        // the next, so each line reads its own part alone.
        if (isolated)
            line += firstStrongIsolate;
        line += piece;
        isolated = isolateOpenAfter(piece, isolated);
        if (isolated)
            line += popIsolate;
        pieces.push_back(std::move(line));
        at += take;
    }
    return pieces;
}

PageLayout layOut(std::string_view text, std::span<const std::size_t> rowStarts, const PageGrid &grid)
{
    PageLayout layout;
    for (const std::string &line : pageLines(headOf(text, rowStarts)))
        for (std::string &piece : continued(wtext::visible(line), grid.columns))
            layout.head.push_back(std::move(piece));

    if (grid.lineStep <= 0) {
        layout.linesPerPage = SIZE_MAX;
    } else {
        // Line k lies from y = 10 + k * lineStep to lineHeight below that.
        const std::int64_t room = static_cast<std::int64_t>(grid.pageHeight) - grid.lineHeight - pageTop;
        layout.linesPerPage = room < 0 ? 0 : static_cast<std::size_t>(room / grid.lineStep) + 1;
    }
    const std::size_t firstRowLine = layout.head.size() + rowGap;
    const std::size_t rowRoom =
        layout.linesPerPage > firstRowLine ? std::max<std::size_t>(layout.linesPerPage - firstRowLine, 1) : 1;

    layout.pages.push_back({0, 0});
    std::size_t used = 0; // lines of rows on the last page, gaps included
    for (std::size_t j = 0; j < rowStarts.size(); ++j) {
        const std::size_t lines = rowLines(rowAt(text, rowStarts, j), grid.columns);
        if (used > 0 && used + 1 + lines <= rowRoom) {
            used += 1 + lines;
            continue;
        }
        if (used > 0)
            layout.pages.push_back({j, 0});
        // A row too tall for a whole page fills pages of its own.
        std::size_t line = 0;
        while (lines - line > rowRoom) {
            line += rowRoom;
            layout.pages.push_back({j, line});
        }
        used = lines - line;
    }
    return layout;
}

std::string pageNumber(std::size_t page, std::size_t pageCount)
{
    return "Page " + std::to_string(page + 1) + " of " + std::to_string(pageCount);
}

std::vector<PlacedLine> pageLinesAt(std::string_view text, std::span<const std::size_t> rowStarts,
                                    const PageLayout &layout, std::size_t page, const PageGrid &grid)
{
    std::vector<PlacedLine> placed;
    if (page >= layout.pages.size())
        return placed;
    const auto place = [&](std::size_t line, int x, std::string piece) {
        if (piece.empty() || line >= layout.linesPerPage)
            return;
        if (const std::optional<int> y = lineY(line, grid.lineStep))
            placed.push_back({x, *y, std::move(piece)});
    };
    for (std::size_t k = 0; k < layout.head.size(); ++k)
        place(k, grid.left, layout.head[k]);

    // The page number ends where the text column ends, on the title line
    // (the head's first line that is not empty), or on the empty line above
    // it where the title leaves no room.
    if (layout.pages.size() > 1) {
        const std::string number = pageNumber(page, layout.pages.size());
        const auto title = std::find_if(layout.head.begin(), layout.head.end(),
                                        [](const std::string &line) { return !line.empty(); });
        std::size_t line = title == layout.head.end() ? 0 : static_cast<std::size_t>(title - layout.head.begin());
        const std::size_t column = grid.columns > number.size() ? grid.columns - number.size() : 0;
        if (title != layout.head.end() && wtext::cells(*title) + 1 > column && line > 0)
            --line;
        place(line, grid.left + static_cast<int>(std::lround(static_cast<double>(column) * grid.cellWidth)), number);
    }

    const PageStart from = layout.pages[page];
    const PageStart to = page + 1 < layout.pages.size() ? layout.pages[page + 1] : PageStart{rowStarts.size(), 0};
    std::size_t line = layout.head.size() + rowGap;
    for (std::size_t j = from.row; j < rowStarts.size() && j <= to.row; ++j) {
        if (j == to.row && to.line == 0)
            break;
        const std::vector<std::string> pieces = continued(rowAt(text, rowStarts, j), grid.columns);
        const std::size_t first = j == from.row ? from.line : 0;
        const std::size_t last = j == to.row ? to.line : pieces.size();
        for (std::size_t i = first; i < last && i < pieces.size(); ++i)
            place(line++, grid.left, pieces[i]);
        ++line; // the empty line between two rows
    }
    return placed;
}

} // namespace report
