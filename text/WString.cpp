/*
 * Formats one double or one text by a printf-style format without calling printf, so the process
 * locale has no influence. Both Format functions first locate the single conversion, then build
 * the result in three parts: the literal text before it, the padded value, and the literal text
 * after it. The parsed conversion carries the flags, width and precision from the search to the
 * padding. A format without a fitting conversion comes back unchanged, with any "%%" still
 * doubled.
 */
#include "WString.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

struct Conversion {
    std::size_t begin = 0; // index of '%'
    std::size_t end = 0;   // one past the conversion letter
    bool leftAlign = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool zeroPad = false;
    int width = 0;
    // Empty when the format has no '.', which means six decimals for a double and the whole text
    // for %s; "%.0f" stores 0 instead.
    std::optional<int> precision;
    char letter = 0;
};

// Finds the one conversion of a format, skipping "%%".
std::optional<Conversion> findConversion(std::string_view format)
{
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        Conversion c;
        c.begin = i;
        std::size_t j = i + 1;
        // Flags are read before the width, so the 0 in "%06.2f" sets zeroPad and the 6 alone
        // becomes the width.
        for (; j < format.size(); ++j) {
            const char f = format[j];
            if (f == '-') c.leftAlign = true;
            else if (f == '+') c.plusSign = true;
            else if (f == ' ') c.spaceSign = true;
            else if (f == '0') c.zeroPad = true;
            else break;
        }
        for (; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j)
            c.width = c.width * 10 + (format[j] - '0');
        // A '.' without digits gives a precision of 0, as in printf.
        if (j < format.size() && format[j] == '.') {
            int p = 0;
            for (++j; j < format.size() && format[j] >= '0' && format[j] <= '9'; ++j)
                p = p * 10 + (format[j] - '0');
            c.precision = p;
        }
        // The format ended before a conversion letter, so there is nothing to convert.
        if (j >= format.size())
            return std::nullopt;
        c.letter = format[j];
        c.end = j + 1;
        return c;
    }
    return std::nullopt;
}

// Copies literal text, turning "%%" into '%'.
void appendLiteral(std::string &out, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%')
            ++i;
    }
}

void appendPadded(std::string &out, std::string_view sign, std::string_view body, const Conversion &c,
                  bool zeroPadAllowed)
{
    // Lengths are bytes, so a character of several bytes uses up several places of the width.
    const std::size_t length = sign.size() + body.size();
    const std::size_t pad = c.width > 0 && static_cast<std::size_t>(c.width) > length
                                ? static_cast<std::size_t>(c.width) - length
                                : 0;
    if (c.leftAlign) {
        out += sign;
        out += body;
        out.append(pad, ' ');
    } else if (c.zeroPad && zeroPadAllowed) {
        // The sign goes before the zeros: -1.5 with "%06.2f" gives "-", "0", "1.50".
        out += sign;
        out.append(pad, '0');
        out += body;
    } else {
        out.append(pad, ' ');
        out += sign;
        out += body;
    }
}

std::string_view signFor(bool negative, const Conversion &c)
{
    if (negative) return "-";
    if (c.plusSign) return "+";
    if (c.spaceSign) return " ";
    return "";
}

} // namespace

WString WString::Format(std::string_view format, double value)
{
    const auto c = findConversion(format);
    if (!c || (c->letter != 'f' && c->letter != 'F'))
        return WString(format);

    std::string out;
    appendLiteral(out, format.substr(0, c->begin));
    if (std::isnan(value)) {
        appendPadded(out, "", "nan", *c, false);
    } else if (std::isinf(value)) {
        appendPadded(out, signFor(value < 0, *c), "inf", *c, false);
    } else {
        // The longest fixed text of a double is 309 integer digits plus the
        // fraction; the precision is capped so the buffer always suffices.
        const int precision = std::min(c->precision.value_or(6), 400);
        // 309 digits, the point and 400 decimals make 710 characters, which fits; the sign is
        // added outside the buffer.
        std::array<char, 1024> buffer{};
        // to_chars ignores the locale and writes no terminating NUL, so the length must come from
        // result.ptr.
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                          std::chars_format::fixed, precision);
        // signbit also sees the sign of -0.0, which fabs has removed from the digits.
        appendPadded(out, signFor(std::signbit(value), *c),
                     std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())), *c,
                     true);
    }
    appendLiteral(out, format.substr(c->end));
    return WString(std::move(out));
}

WString WString::Format(std::string_view format, std::string_view text)
{
    const auto c = findConversion(format);
    if (!c || c->letter != 's')
        return WString(format);
    std::string out;
    appendLiteral(out, format.substr(0, c->begin));
    // The precision cuts the text, counted in bytes, before the width pads it. Zero padding is
    // refused, so "%05s" pads with blanks.
    appendPadded(out, "", c->precision ? text.substr(0, static_cast<std::size_t>(*c->precision)) : text, *c,
                 false);
    appendLiteral(out, format.substr(c->end));
    return WString(std::move(out));
}
