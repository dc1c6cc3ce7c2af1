#include "scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace calc {

namespace {

// A box holds up to 32,767 characters, and every computation reads all
// twelve boxes three times: the runs of digits are scanned eight bytes at a
// time.

// Whether the eight bytes at p are all decimal digits: a byte b is one when
// neither b - '0' nor b + 0x46 reaches into the top bit.
bool eightDigits(const char *p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return (((v + 0x4646464646464646u) | (v - 0x3030303030303030u)) & 0x8080808080808080u) == 0;
}

// The run of digits at text[from].
std::string_view digitRun(std::string_view text, std::size_t from)
{
    const std::string_view rest = text.substr(std::min(from, text.size()));
    std::size_t n = 0;
    while (n + 8 <= rest.size() && eightDigits(rest.data() + n))
        n += 8;
    while (n < rest.size() && isDigit(rest[n]))
        ++n;
    return rest.substr(0, n);
}

} // namespace

ScannedNumber scanNumber(std::string_view text)
{
    ScannedNumber number;
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    number.begin = i;
    number.end = i;
    number.negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    number.whole = digitRun(text, i);
    i += number.whole.size();
    if (i < text.size() && text[i] == '.') {
        number.fraction = digitRun(text, i + 1);
        i += 1 + number.fraction.size();
    }
    if (number.whole.empty() && number.fraction.empty())
        return number;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        const bool negativeExponent = j < text.size() && text[j] == '-';
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            long long exponent = 0;
            for (; j < text.size() && isDigit(text[j]); ++j)
                exponent = std::min(exponentBound, exponent * 10 + (text[j] - '0'));
            number.exponent = negativeExponent ? -exponent : exponent;
            i = j;
        }
    }
    number.end = i;
    return number;
}

} // namespace calc
