// The number grammar of a box, written once: where a number starts and ends
// in a text, and its parts. TextToNumber converts what this finds, and the
// reading notes tell the user about whatever lies outside it.
#pragma once

#include <cstddef>
#include <string_view>

namespace calc {

// Space, and tab through carriage return: the white space of the "C" locale,
// whatever locale the toolkit has switched the process to.
constexpr bool isBlank(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
constexpr bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// A number at the start of a text, after leading white space: an optional
// sign, digits with at most one '.', and an exponent that counts only with at
// least one digit ("1e" and "1e+" end before the 'e'). begin == end when
// there is no digit before the exponent.
struct ScannedNumber {
    std::size_t begin = 0, end = 0; // the characters of the number, sign and exponent included
    bool negative = false;
    std::string_view whole, fraction; // the digits before and after the '.'
    // Far beyond any double's range the exponent only needs to stay there; it
    // is held at +-exponentBound instead of overflowing.
    long long exponent = 0;
};
inline constexpr long long exponentBound = 1'000'000'000;

ScannedNumber scanNumber(std::string_view text);

} // namespace calc
