#include "materials.h"

#include "WString.h"
#include "kernels.h"
#include "reading.h"

#include <array>
#include <charconv>
#include <cmath>

namespace calc {

std::string shortNumber(double value)
{
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room. It writes no terminator, hence the length from result.ptr.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

namespace {

bool isShopSteel(const Material &material)
{
    // All three must match: a material named "steel" with density 0.28 keeps its own name and
    // shows its modulus.
    return material.name == steel.name && material.density == steel.density &&
           material.youngsModulus == steel.youngsModulus;
}

} // namespace

std::string materialName(const Material &material)
{
    return isShopSteel(material) ? std::string("Steel") : std::string(material.name);
}

std::string materialLabel(const Material &material)
{
    std::string label = materialName(material);
    label += " (";
    label += shortNumber(material.density);
    label += " lb/in\u00b3";
    if (!isShopSteel(material)) {
        label += ", E ";
        label += WString::Format("%.1f", material.youngsModulus / modulusUnit).str();
        label += " \u00d7 10\u2076 psi";
    }
    label += ')';
    return label;
}

std::string withDecimalPoint(std::string_view text)
{
    std::string out(text);
    for (char &ch : out)
        if (ch == ',')
            ch = '.';
    return out;
}

std::string rangeReason(std::string_view text, Range range, std::string_view unit, bool decimalComma,
                        double &value)
{
    const std::string read = decimalComma ? withDecimalPoint(text) : std::string(text);
    if (read.find_first_not_of(" \t") == std::string::npos)
        return "Type a number.";
    // Built by appending: GCC 12 at -O3 warns of an overlap that cannot
    // happen in a literal + temporary string.
    std::string reason;
    if (!isNumberText(read)) {
        reason += '"';
        reason += text;
        reason += "\" is not a number.";
        return reason;
    }
    const double number = TextToNumber(read);
    const bool positive = number > 0;
    // value is left untouched on refusal. "1e999" reads as infinity and is reported as out of
    // range, while "1e-999" underflows to 0 and gets the other message.
    if (positive && std::isfinite(number) && number >= range.low && number <= range.high) {
        value = number;
        return {};
    }
    reason += positive ? "Out of range. Between " : "Must be more than 0. Between ";
    reason += shortNumber(range.low);
    reason += " and ";
    reason += shortNumber(range.high);
    reason += ' ';
    reason += unit;
    reason += '.';
    return reason;
}

std::string nameReason(std::string_view name, bool taken)
{
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return "Give the material a name.";
    if (name.size() > 40)
        return "At most 40 characters.";
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto ch = static_cast<unsigned char>(name[i]);
        const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
        // C0 controls, DEL and the C1 controls U+0080-U+009F (C2 80 to C2 9F).
        if (ch < 0x20 || ch == 0x7F || (ch == 0xC2 && next >= 0x80 && next < 0xA0))
            return "No control characters.";
    }
    // The table's file writes a control character as its picture and reads
    // each picture back as the control, so a name holding one would not
    // find its material again (U+2400-U+2426: E2 90 80 to E2 90 A6).
    for (std::size_t at = name.find("\xE2\x90"); at != std::string_view::npos; at = name.find("\xE2\x90", at + 1))
        if (at + 2 < name.size() && static_cast<unsigned char>(name[at + 2]) >= 0x80
            && static_cast<unsigned char>(name[at + 2]) <= 0xA6)
            return "No control pictures (\u2400 to \u2426, U+2400 to U+2426).";
    if (taken)
        return "A material of this name is offered already.";
    return {};
}

} // namespace calc
