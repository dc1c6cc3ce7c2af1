#include "page.h"

#include "VisibleText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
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
                   const std::function<std::string(std::size_t)> &rowText)
{
    static const std::string dateLineFormat = std::string(72, ' ') + "Date: %s\n";
    const WString dateLine = WString::Format(dateLineFormat, date);

    std::string text;
    text += lineBreak;
    text += companyName;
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
    constexpr int left = pageLeft;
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

// Where the head ends and the rows begin: the title line, the headings and
// the empty lines round them take lines 0 to 11, row j of a page line 12 + 2j.
constexpr std::size_t firstRowLine = 12;
constexpr int pageTop = 10;

} // namespace

std::size_t rowsPerPage(const PageGrid &grid)
{
    if (grid.lineStep <= 0)
        return SIZE_MAX;
    // Row i of a page lies on line 12 + 2i, from y to y + lineHeight.
    const std::int64_t room = static_cast<std::int64_t>(grid.pageHeight) - grid.lineHeight - pageTop -
                              static_cast<std::int64_t>(firstRowLine) * grid.lineStep;
    if (room < 0)
        return 1;
    return static_cast<std::size_t>(room / (2 * static_cast<std::int64_t>(grid.lineStep))) + 1;
}

std::size_t pageCount(std::size_t rowCount, std::size_t rowsPerPage)
{
    if (rowCount == 0 || rowsPerPage == 0)
        return 1;
    return (rowCount - 1) / rowsPerPage + 1;
}

std::vector<PlacedLine> pageLinesAt(std::string_view text, std::span<const std::size_t> rowStarts,
                                    std::size_t page, std::size_t rowsPerPage, int lineStep)
{
    // The head is the text in front of the first row's CR LF; it is the same
    // on every page, date included.
    const std::size_t headEnd = rowStarts.empty() ? text.size() : rowStarts.front() - lineBreak.size();
    std::vector<std::string> head = pageLines(text.substr(0, headEnd));
    for (std::string &line : head)
        line = wtext::visible(line);
    std::vector<PlacedLine> placed = placeLines(head, lineStep);

    if (rowsPerPage == 0)
        return placed;
    const std::size_t rows = rowStarts.size();
    const std::size_t first = page < pageCount(rows, rowsPerPage) ? page * rowsPerPage : rows;
    const std::size_t last = first + std::min(rowsPerPage, rows - first);
    for (std::size_t j = first; j < last; ++j) {
        const std::size_t start = rowStarts[j];
        const std::size_t end = j + 1 < rows ? rowStarts[j + 1] - lineBreak.size() : text.size();
        if (start >= end)
            continue; // an empty row draws nothing but keeps its line
        const std::int64_t y = pageTop + static_cast<std::int64_t>(firstRowLine + 2 * (j - first)) * lineStep;
        if (y > INT_MAX)
            break;
        placed.push_back({pageLeft, static_cast<int>(y), wtext::visible(text.substr(start, end - start))});
    }
    return placed;
}

} // namespace report
