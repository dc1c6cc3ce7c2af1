// The date on the page's title line: 24 characters and LF in a layout of
// fixed width, English names whatever the process locale.
#pragma once

#include <chrono>
#include <ctime>
#include <string>

namespace report {

// "Mon Dec  7 09:05:03 2026\n": 24 characters and LF, English names whatever
// the process locale, because the page layout counts on that width.
std::string dateText(const std::tm &localTime);

// The local wall-clock time `now`, rounded to the nearest second (a half
// second rounds up), as dateText.
std::string dateText(std::chrono::system_clock::time_point now);

// The local date of `now` as "2026-12-07", for a file name; the year's
// digits as many as it has.
std::string fileDate(std::chrono::system_clock::time_point now);

} // namespace report
