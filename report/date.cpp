#include "date.h"

#include <array>
#include <cstdio>
#include <charconv>
#include <string_view>
#include <time.h>

namespace report {

namespace {

constexpr std::array<std::string_view, 7> weekdayNames = {"Sun", "Mon", "Tue", "Wed",
                                                          "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> monthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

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

std::string fileDate(std::chrono::system_clock::time_point now)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    if (!localTimeOf(seconds, local))
        return "0000-00-00";
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return out;
}

} // namespace report
