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
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

namespace {

bool isShopSteel(const Material &material)
{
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
    const std::string density = shortNumber(material.density) + " lb/in\u00b3";
    if (isShopSteel(material))
        return "Steel (" + density + ")";
    return std::string(material.name) + " (" + density + ", E " +
           WString::Format("%.1f", material.youngsModulus / modulusUnit).str() + " \u00d7 10\u2076 psi)";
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
    if (!isNumberText(read))
        return "\"" + std::string(text) + "\" is not a number.";
    const double number = TextToNumber(read);
    const std::string between =
        "Between " + shortNumber(range.low) + " and " + shortNumber(range.high) + " " + std::string(unit) + ".";
    if (!(number > 0))
        return "Must be more than 0. " + between;
    if (!std::isfinite(number) || number < range.low || number > range.high)
        return "Out of range. " + between;
    value = number;
    return {};
}

std::string nameReason(std::string_view name, bool taken)
{
    const std::size_t first = name.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return "Give the material a name.";
    if (name.size() > 40)
        return "At most 40 characters.";
    for (const char ch : name)
        if (static_cast<unsigned char>(ch) < 0x20)
            return "No control characters.";
    if (taken)
        return "A material of this name is offered already.";
    return {};
}

} // namespace calc
