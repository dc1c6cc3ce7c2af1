#include "page.h"

#include "VisibleText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <time.h>

namespace report {

namespace {

constexpr std::array<std::string_view, 7> weekdayNames = {"Sun", "Mon", "Tue", "Wed",
                                                          "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> monthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The column headings are laid out to the character against the row texts;
// both begin with 44 spaces and contain no tabs.
constexpr std::string_view headingLine1 =
    "                                            Barrel   Thread   Cylinder  Taper   #Flutes   "
    "Thrd   Cyl     Muz    Flute     Cutter    Flute      Defle-\r\n";
constexpr std::string_view headingLine2 =
    "                                            Length   Length   Length    Length                "
    "Dia    Dia     Dia     Length   Width    Depth     ction";

constexpr std::string_view lineBreak = "\r\n";

// A tm from outside may hold any value; a name out of range shows as "???"
// rather than reading past the table.
template <std::size_t N>
std::string_view nameAt(const std::array<std::string_view, N> &names, int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[static_cast<std::size_t>(index)]
                                                              : std::string_view("???");
}

void appendTwoDigits(std::string &out, int value, char leadingFill)
{
    if (value < 0 || value > 99) {
        out += "??";
        return;
    }
    out += value < 10 ? leadingFill : static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

bool isBreak(char c) { return c == '\r' || c == '\n'; }

} // namespace

std::string dateText(const std::tm &localTime)
{
    std::string out;
    out.reserve(25);
    out += nameAt(weekdayNames, localTime.tm_wday);
    out += ' ';
    out += nameAt(monthNames, localTime.tm_mon);
    out += ' ';
    appendTwoDigits(out, localTime.tm_mday, ' ');
    out += ' ';
    appendTwoDigits(out, localTime.tm_hour, '0');
    out += ':';
    appendTwoDigits(out, localTime.tm_min, '0');
    out += ':';
    appendTwoDigits(out, localTime.tm_sec, '0');
    out += ' ';
    // Integer conversion by to_chars never consults the locale.
    std::array<char, 16> year{};
    const auto [end, ec] = std::to_chars(year.data(), year.data() + year.size(),
                                         static_cast<long long>(localTime.tm_year) + 1900);
    out.append(year.data(), ec == std::errc() ? end : year.data());
    out += '\n';
    return out;
}

namespace {

// The local time of a moment, in the current zone: the POSIX call, and the
// Windows C runtime's own with its arguments the other way round.
bool localTimeOf(std::time_t seconds, std::tm &local)
{
#ifdef _WIN32
    // That runtime knows no moment before 1970. 400 Gregorian years are a
    // whole number of weeks, so the same moment a few such cycles later has
    // the same date and weekday but for the year.
    constexpr std::time_t day = 86400;
    constexpr std::time_t cycle = 146097 * day;
    const std::time_t cycles = seconds < 2 * day ? (2 * day - seconds) / cycle + 1 : 0;
    _tzset();
    const std::time_t shifted = seconds + cycles * cycle;
    if (localtime_s(&local, &shifted) != 0)
        return false;
    local.tm_year -= static_cast<int>(cycles * 400);
    return true;
#else
    // Picks up the current zone; localtime_r alone may keep a stale one.
    tzset();
    return localtime_r(&seconds, &local) != nullptr;
#endif
}

} // namespace

std::string dateText(std::chrono::system_clock::time_point now)
{
    using namespace std::chrono;
    // floor after adding half a second: nearest second, a half rounds up, and
    // correct before 1970 too, where truncation would round towards the epoch.
    const auto rounded = floor<seconds>(now + milliseconds(500));
    const std::time_t seconds = system_clock::to_time_t(time_point_cast<system_clock::duration>(rounded));
    std::tm local{};
    if (!localTimeOf(seconds, local))
        return dateText(std::tm{});
    return dateText(local);
}

PageText buildPage(std::string_view date, std::size_t rowCount,
                   const std::function<std::string(std::size_t)> &rowText, std::string_view note)
{
    static const std::string dateLineFormat = std::string(72, ' ') + "Date: %s\n";
    const WString dateLine = WString::Format(dateLineFormat, date);

    std::string text;
    text += lineBreak;
    text += companyName;
    if (!note.empty()) {
        text += ", ";
        text += note;
    }
    text += dateLine.str();
    text += lineBreak;
    text += headingLine1;
    text += headingLine2;
    text += lineBreak;

    // Each row goes straight into the text, with no copy of the table on the
    // side. The rows of a table are mostly alike, so the first one sizes the
    // text; the text still grows as needed when later rows are longer.
    PageText page;
    page.rowStarts.reserve(rowCount);
    for (std::size_t i = 0; i < rowCount; ++i) {
        std::string row = rowText(i);
        if (i == 0)
            text.reserve(text.size() + rowCount * (lineBreak.size() + row.size()));
        text += lineBreak;
        page.rowStarts.push_back(text.size());
        text += row;
    }
    page.text = WString(std::move(text));
    return page;
}

WString pageText(std::string_view date, std::size_t rowCount,
                 const std::function<std::string(std::size_t)> &rowText)
{
    return std::move(buildPage(date, rowCount, rowText).text);
}

std::vector<std::string> pageLines(std::string_view text)
{
    // Every break closes the line in front of it, empty or not; only what
    // follows the last break, if anything, still needs closing.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isBreak(text[i])) {
            lines.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<PlacedLine> placeLines(const std::vector<std::string> &lines, int lineStep)
{
    constexpr int left = 10;
    constexpr int top = 10;
    std::vector<PlacedLine> placed;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].empty())
            continue;
        const std::int64_t y = top + static_cast<std::int64_t>(k) * lineStep;
        if (y > INT_MAX || y < INT_MIN)
            break;
        placed.push_back({left, static_cast<int>(y), lines[k]});
    }
    return placed;
}

namespace {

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

// Printable ASCII is shown as it is, one cell a character; anything else is
// shown through its stand-ins first.
bool plainAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

std::size_t cellsShown(std::string_view text)
{
    return plainAscii(text) ? text.size() : wtext::cells(wtext::visible(text));
}

// The grid lines a text of `cells` cells takes.
std::size_t linesFor(std::size_t cells, std::size_t columns)
{
    if (cells <= columns || columns == 0)
        return 1;
    const std::size_t room = columns > continuationIndent ? columns - continuationIndent : 1;
    return 1 + (cells - columns + room - 1) / room;
}

std::size_t rowLines(std::string_view row, std::size_t columns)
{
    if (plainAscii(row))
        return linesFor(row.size(), columns);
    // Characters wider than a cell may end a piece a cell early.
    return continued(wtext::visible(row), columns).size();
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

std::size_t fittedColumns(std::string_view text, std::span<const std::size_t> rowStarts)
{
    std::size_t widest = headingColumns;
    const auto fit = [&widest](std::string_view line) {
        if (plainAscii(line) && line.size() <= widest)
            return;
        const std::size_t cells = cellsShown(line);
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
    std::size_t cut = columns == 0 ? visibleText.size() : wtext::headWithin(visibleText, columns);
    pieces.emplace_back(visibleText.substr(0, cut));
    const std::size_t room = columns > continuationIndent ? columns - continuationIndent : 1;
    const std::string indent(columns > continuationIndent ? continuationIndent : 0, ' ');
    while (cut < visibleText.size()) {
        const std::string_view rest = visibleText.substr(cut);
        const std::size_t take = wtext::headWithin(rest, room);
        pieces.push_back(indent + std::string(rest.substr(0, take)));
        cut += take;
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
        const std::vector<std::string> pieces = continued(wtext::visible(rowAt(text, rowStarts, j)), grid.columns);
        const std::size_t first = j == from.row ? from.line : 0;
        const std::size_t last = j == to.row ? to.line : pieces.size();
        for (std::size_t i = first; i < last && i < pieces.size(); ++i)
            place(line++, grid.left, pieces[i]);
        ++line; // the empty line between two rows
    }
    return placed;
}

std::vector<std::size_t> printOrder(std::size_t pageCount, const PageChoice &choice)
{
    const std::size_t first = choice.from > 0 ? static_cast<std::size_t>(choice.from) - 1 : 0;
    const std::size_t end =
        choice.to > 0 ? std::min(static_cast<std::size_t>(choice.to), pageCount) : pageCount;
    std::vector<std::size_t> range;
    for (std::size_t p = first; p < end; ++p)
        range.push_back(p);
    if (choice.lastFirst)
        std::reverse(range.begin(), range.end());

    const auto copies = static_cast<std::size_t>(std::max(choice.copies, 1));
    std::vector<std::size_t> order;
    order.reserve(range.size() * copies);
    if (choice.collate) {
        for (std::size_t c = 0; c < copies; ++c)
            order.insert(order.end(), range.begin(), range.end());
    } else {
        for (const std::size_t p : range)
            order.insert(order.end(), copies, p);
    }
    return order;
}

} // namespace report
