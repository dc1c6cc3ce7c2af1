#include "VisibleText.h"

namespace {

constexpr char32_t replacement = 0xFFFD;

// Decodes one code point at `pos`, advancing it; an ill-formed sequence
// (overlong, surrogate, beyond U+10FFFF, cut short) yields U+FFFD for its
// first byte only, as the toolkits' own decoders do.
char32_t decode(std::string_view s, std::size_t &pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    int length = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) { length = 2; cp = lead & 0x1F; min = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; cp = lead & 0x0F; min = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; cp = lead & 0x07; min = 0x10000; }
    if (length == 0 || pos + static_cast<std::size_t>(length) > s.size()) {
        ++pos;
        return replacement;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return replacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return replacement;
    }
    pos += static_cast<std::size_t>(length);
    return cp;
}

// The control picture of a C0 control or DEL, the one mapping the list,
// the page and a saved file share; 0 for any other character.
constexpr char32_t pictureOf(char32_t cp)
{
    if (cp < 0x20)
        return 0x2400 + cp;
    return cp == 0x7F ? 0x2421 : 0;
}

// The control a picture stands for, as pictureOf maps it; -1 for any other.
constexpr int controlOf(char32_t cp)
{
    if (cp >= 0x2400 && cp < 0x2420)
        return static_cast<int>(cp - 0x2400);
    return cp == 0x2421 ? 0x7F : -1;
}

char32_t standIn(char32_t cp)
{
    if (const char32_t picture = pictureOf(cp))
        return picture;
    if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E)
        || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x2028 || cp == 0x2029)
        return replacement;
    return cp;
}

void encode(char32_t cp, std::string &out)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

struct Range {
    char32_t first;
    char32_t last;
};

// Combining marks of the scripts a box is likely to hold, and the
// zero-width characters (the isolates among them, which only the program
// itself puts into a text it shows): drawn on or between the cells of others.
constexpr Range noCell[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0E31, 0x0E31},
    {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200D},
    {0x2060, 0x2064}, {0x2066, 0x2069}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0xFEFF, 0xFEFF},
};

// Wide East Asian characters, and the control pictures that stand in for
// control characters (their face draws them a full em wide).
constexpr Range twoCells[] = {
    {0x1100, 0x115F}, {0x2400, 0x2426}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
};

template <std::size_t N>
bool within(const Range (&ranges)[N], char32_t cp)
{
    for (const Range &range : ranges)
        if (cp >= range.first && cp <= range.last)
            return true;
    return false;
}

constexpr std::string_view firstStrongIsolate = "\u2068";
constexpr std::string_view popIsolate = "\u2069";

} // namespace

namespace wtext {

int cellsOf(char32_t cp)
{
    if (cp < 0x0300)
        return 1;
    if (within(noCell, cp))
        return 0;
    return within(twoCells, cp) ? 2 : 1;
}

std::size_t cells(std::string_view utf8)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < utf8.size();) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++pos;
            ++count;
            continue;
        }
        count += static_cast<std::size_t>(cellsOf(decode(utf8, pos)));
    }
    return count;
}

std::size_t headWithin(std::string_view utf8, std::size_t columns)
{
    std::size_t used = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        std::size_t next = pos;
        const auto width = static_cast<std::size_t>(cellsOf(decode(utf8, next)));
        if (width > 0 && used + width > columns && (used > 0 || columns == 0))
            break;
        used += width;
        pos = next;
    }
    return pos;
}

std::string isolatedWords(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 2);
    bool inWord = false;
    for (const char c : utf8) {
        if ((c == ' ') == inWord) {
            out += inWord ? popIsolate : firstStrongIsolate;
            inWord = !inWord;
        }
        out += c;
    }
    if (inWord)
        out += popIsolate;
    return out;
}

std::string visible(std::string_view utf8, std::size_t maxChars)
{
    std::string out;
    out.reserve(maxChars < utf8.size() ? maxChars : utf8.size());
    std::size_t pos = 0;
    for (std::size_t count = 0; pos < utf8.size() && count < maxChars; ++count) {
        // A run of printable ASCII, what rows hold nearly always, is copied
        // whole.
        std::size_t run = pos;
        while (run < utf8.size() && run - pos < maxChars - count && utf8[run] >= 0x20 && utf8[run] < 0x7F)
            ++run;
        if (run > pos) {
            out.append(utf8.substr(pos, run - pos));
            count += run - pos - 1;
            pos = run;
            continue;
        }
        const std::size_t start = pos;
        const char32_t cp = decode(utf8, pos);
        const char32_t shown = standIn(cp);
        if (shown == cp && cp != replacement)
            out.append(utf8.substr(start, pos - start));
        else
            encode(shown, out);
    }
    return out;
}

std::string controlPictures(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == '\t' || byte == '\r' || byte == '\n' || !pictureOf(byte))
            out += ch;
        else
            encode(pictureOf(byte), out);
    }
    return out;
}

std::string picturesToControls(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t at = pos;
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            out += utf8[pos++];
            continue;
        }
        const int control = controlOf(decode(utf8, pos));
        if (control >= 0)
            out += static_cast<char>(control);
        else
            out.append(utf8.substr(at, pos - at));
    }
    return out;
}

} // namespace wtext
