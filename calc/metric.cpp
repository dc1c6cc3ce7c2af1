/*
 * Turns numbers into fixed-point text, each function setting its decimals differently: a constant
 * two, four with zeros trimmed, or a count worked out from another text.
 */
#include "metric.h"

#include "WString.h"

#include <algorithm>
#include <cmath>

namespace calc {

std::string millimetresText(double inches) { return WString::Format("%.2f", inches * mmPerInch).str(); }

std::string inchesText(double inches)
{
    std::string text = WString::Format("%.4f", inches).str();
    const std::size_t point = text.find('.');
    if (point == std::string::npos)
        return text;
    // The + 2 keeps one digit behind the point: "27.0000" stops at "27.0".
    while (text.size() > point + 2 && text.back() == '0')
        text.pop_back();
    return text;
}

std::string sameDigits(double value, std::string_view shown)
{
    int digits = 0;
    int decimals = 0;
    bool leading = true;
    bool afterPoint = false;
    for (const char ch : shown) {
        if (ch == '.') {
            afterPoint = true;
            continue;
        }
        if (ch < '0' || ch > '9')
            continue;
        decimals += afterPoint;
        if (leading && ch == '0')
            continue;
        leading = false;
        ++digits;
    }
    int places = decimals;
    // Zero has no finite logarithm, so it takes the decimals of `shown` instead.
    if (digits > 0 && value != 0 && std::isfinite(value)) {
        // For 698.5 beside "27.50" the magnitude is 2, so four digits leave 4 - 1 - 2 = 1 decimal.
        const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
        places = std::max(0, std::min(17, digits - 1 - magnitude));
    }
    std::string format = "%.";
    format += std::to_string(places);
    format += 'f';
    return WString::Format(format, value).str();
}

} // namespace calc
