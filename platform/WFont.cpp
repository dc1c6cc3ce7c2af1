/*
 * Reads a font from a text of size, dot and face, with an optional ending for bold: "10.Sans.Bold"
 * gives 10 points, the face "Sans" and bold. A text that does not fit gives nullopt, not a
 * half-filled font.
 */
#include "WFont.h"

#include <charconv>

std::optional<WFont> WFont::Parse(std::string_view description)
{
    const auto firstDot = description.find('.');
    if (firstDot == std::string_view::npos || firstDot == 0)
        return std::nullopt;
    int points = 0;
    const auto sizeText = description.substr(0, firstDot);
    const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), points);
    // from_chars stops at the first character that is not part of a number, so the test of end
    // refuses "12pt.Sans".
    if (error != std::errc() || end != sizeText.data() + sizeText.size() || points <= 0)
        return std::nullopt;

    std::string_view rest = description.substr(firstDot + 1);
    WFont font;
    font.m_points = points;
    constexpr std::string_view boldSuffix = ".Bold";
    // The ending needs its dot and something before it: "10.Bold" is the face "Bold", not a bold
    // font.
    if (rest.size() > boldSuffix.size() && rest.substr(rest.size() - boldSuffix.size()) == boldSuffix) {
        font.m_bold = true;
        rest.remove_suffix(boldSuffix.size());
    }
    if (rest.empty())
        return std::nullopt;
    font.m_face = std::string(rest);
    return font;
}
