#include "page.h"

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

std::string dateText(std::chrono::system_clock::time_point now)
{
    using namespace std::chrono;
    // floor after adding half a second: nearest second, a half rounds up, and
    // correct before 1970 too, where truncation would round towards the epoch.
    const auto rounded = floor<seconds>(now + milliseconds(500));
    const std::time_t seconds = system_clock::to_time_t(time_point_cast<system_clock::duration>(rounded));
    // Picks up the current zone; localtime_r alone may keep a stale one.
    tzset();
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return dateText(std::tm{});
    return dateText(local);
}

WString pageText(std::string_view date, std::size_t rowCount,
                 const std::function<std::string(std::size_t)> &rowText)
{
    static const std::string dateLineFormat = std::string(72, ' ') + "Date: %s\n";
    const WString dateLine = WString::Format(dateLineFormat, date);

    // Rows are fetched once and the text sized in advance, so a long table
    // costs time in proportion to its length.
    std::vector<std::string> rows;
    rows.reserve(rowCount);
    std::size_t rowsSize = 0;
    for (std::size_t i = 0; i < rowCount; ++i) {
        rows.push_back(rowText(i));
        rowsSize += lineBreak.size() + rows.back().size();
    }

    std::string text;
    text.reserve(lineBreak.size() + companyName.size() + dateLine.Length() + lineBreak.size() +
                 headingLine1.size() + headingLine2.size() + lineBreak.size() + rowsSize);
    text += lineBreak;
    text += companyName;
    text += dateLine.str();
    text += lineBreak;
    text += headingLine1;
    text += headingLine2;
    text += lineBreak;
    for (const std::string &row : rows) {
        text += lineBreak;
        text += row;
    }
    return WString(std::move(text));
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

} // namespace report
