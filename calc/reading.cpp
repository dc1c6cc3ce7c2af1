#include "reading.h"

#include "scanner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace calc {

namespace {

// The pieces one behind the other. (Not operator+: GCC 12 at -O3 warns,
// wrongly, of overlapping copies in a chain of them.)
std::string joined(std::initializer_list<std::string_view> pieces)
{
    std::string text;
    for (const std::string_view piece : pieces)
        text.append(piece);
    return text;
}

// The code point of the UTF-8 sequence at text[at], and its length in bytes;
// a byte that starts no valid sequence stands for itself.
char32_t codePointAt(std::string_view text, std::size_t at, std::size_t &length)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (at + length > text.size())
        length = 1;
    if (length == 1)
        return lead;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (byte(at + i) & 0x3F);
    return code;
}

// Decimal digits other than 0 to 9 that a user may type or paste: the
// Arabic-Indic, Indic, Thai, Lao, Tibetan, Myanmar, Khmer, Mongolian and
// full-width ones. Each run of ten starts at one of these.
bool isOtherDigit(char32_t code)
{
    static constexpr char32_t zeros[] = {0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66,
                                         0x0BE6, 0x0C66, 0x0CE6, 0x0D66, 0x0DE6, 0x0E50, 0x0ED0, 0x0F20,
                                         0x1040, 0x1090, 0x17E0, 0x1810, 0xFF10};
    for (const char32_t zero : zeros)
        if (code >= zero && code < zero + 10)
            return true;
    return false;
}

// Characters that show as nothing, or as something else, in a box: named by
// their code instead of being quoted.
bool isInvisible(char32_t code)
{
    return code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0xAD || (code >= 0x200B && code <= 0x200F)
           || (code >= 0x2028 && code <= 0x202E) || (code >= 0x2060 && code <= 0x206F) || code == 0xFEFF;
}

// One character as the note names it: quoted, or as U+XXXX.
std::string characterName(std::string_view text, std::size_t at, char32_t code, std::size_t length)
{
    if (!isInvisible(code))
        return joined({"\"", text.substr(at, length), "\""});
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

// The number as the note quotes it; a very long one is cut.
std::string quoted(std::string_view number)
{
    constexpr std::size_t longest = 24;
    if (number.size() <= longest)
        return std::string(number);
    return joined({number.substr(0, longest), "..."});
}

} // namespace

NumberSpan numberIn(std::string_view text)
{
    const ScannedNumber number = scanNumber(text);
    return {number.begin, number.end};
}

bool isNumberText(std::string_view text)
{
    const NumberSpan number = numberIn(text);
    if (number.begin == number.end)
        return false;
    for (std::size_t i = number.end; i < text.size(); ++i)
        if (!isBlank(text[i]))
            return false;
    return true;
}

std::string readAs(std::string_view text)
{
    const NumberSpan number = numberIn(text);
    std::size_t rest = number.end;
    while (rest < text.size() && isBlank(text[rest]))
        ++rest;
    if (number.begin == number.end)
        return "0";
    if (rest == text.size())
        return {};
    return std::string(text.substr(number.begin, number.end - number.begin));
}

std::string readNote(std::string_view text)
{
    const NumberSpan number = numberIn(text);
    std::size_t rest = number.end;
    while (rest < text.size() && isBlank(text[rest]))
        ++rest;
    if (rest == text.size())
        return number.begin == number.end ? "read as 0: the box is empty" : std::string();

    const std::string read =
        number.begin == number.end ? std::string("0") : quoted(text.substr(number.begin, number.end - number.begin));
    std::size_t length = 1;
    const char32_t next = codePointAt(text, number.end, length);
    const std::string what = characterName(text, number.end, next, length);
    std::string why;
    if (next == ',')
        why = "the decimal point is \".\", not \",\"; ";
    else if (isOtherDigit(next))
        why = joined({what, " is not one of the digits 0 to 9; "});
    if (number.begin == number.end) {
        if (!why.empty())
            return joined({"read as 0: ", std::string_view(why).substr(0, why.size() - 2)});
        return joined({"read as 0: the box starts with ", what, ", which is not part of a number"});
    }
    return joined({"read as ", read, ": ", why, "the text after \"", read, "\" is not part of the number"});
}

std::string weightNote(double weight)
{
    if (std::isnan(weight))
        return "not a number: the dimensions give no weight";
    if (weight < 0)
        return "a negative weight: the bore and the flutes take away more steel than the barrel holds";
    return {};
}

std::string deflectionNote(double deflection)
{
    if (std::isnan(deflection))
        return "not a number: the dimensions give no deflection";
    if (std::isinf(deflection))
        return "an infinite deflection: the bore is as wide as the barrel, which leaves no wall";
    if (deflection < 0)
        return "a negative deflection: the bore is wider than the barrel";
    return {};
}

} // namespace calc
