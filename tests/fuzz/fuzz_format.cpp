// WString::Format of any double against snprintf in the "C" locale, for the
// program's own formats and for other %f conversions built from the input.
// The one intended difference: a not-a-number is written "nan", never with a
// sign, where the C library writes "-nan", "+nan" or " nan".
#include "fuzz_support.h"

#include "WString.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::array<const char *, 8> programFormats = {
    "%5.1f", "%4.3f", "%3.1f", "%5.2f", "%5.2f lbs.", " %5.2f lbs.", " %6.6f in", "%6.6f",
};

// Text the formats may carry around the conversion.
constexpr std::array<const char *, 6> literals = {"", " ", "x", " lbs.", "%%", "a%%b "};

// A conversion %[flags][width][.precision]f, with widths and precisions
// kept small enough for the reference's buffer.
std::string builtFormat(fuzz::Input &in)
{
    const std::uint8_t flags = in.byte();
    const std::uint8_t width = in.byte();
    const std::uint8_t precision = in.byte();
    std::string format = literals[in.byte() % literals.size()];
    format += '%';
    if (flags & 1) format += '-';
    if (flags & 2) format += '+';
    if (flags & 4) format += ' ';
    if (flags & 8) format += '0';
    if (flags & 16) format += std::to_string(width % 64);
    if (flags & 32) {
        format += '.';
        if (flags & 64)
            format += std::to_string(precision % 80);
    }
    format += 'f';
    format += literals[in.byte() % literals.size()];
    return format;
}

// The reference's format for a not-a-number: the C library would write a
// '+' or ' ' sign flag's sign, and the program writes none.
std::string withoutSignFlags(std::string format)
{
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        if (i + 1 < format.size() && format[i + 1] == '%') {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < format.size() && std::string_view("-+ 0").find(format[j]) != std::string_view::npos) {
            if (format[j] == '+' || format[j] == ' ')
                format.erase(j, 1);
            else
                ++j;
        }
        break;
    }
    return format;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::uint8_t choice = in.byte();
    const double value = in.number();
    const std::string format =
        choice < 2 * programFormats.size() ? programFormats[choice % programFormats.size()] : builtFormat(in);

    const std::string got = WString::Format(format, value).str();
    const std::string expected = std::isnan(value) ? fuzz::cFormat(withoutSignFlags(format).c_str(), std::fabs(value))
                                                   : fuzz::cFormat(format.c_str(), value);
    if (got != expected)
        fuzz::fail(("Format \"" + format + "\" of " + fuzz::cFormat("%a", value)).c_str(), got, expected);
    return 0;
}
