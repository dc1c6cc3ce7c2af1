/*
 * Turns a shop contour into lines of "word: value" text and back, builds a contour from a barrel
 * group's preset, and says why the input boxes cannot represent a given contour. The writer and
 * the reader share the first line, the words and the order of the numbers, so a change to one
 * needs the same change in the other. Numbers pass through exactText and exactNumber, so that a
 * value comes back as the same double. Failures are returned as a text reason, not thrown.
 */
#include "contourfile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace calc {

namespace {

// `word` in quotes, then `tail`: appended piece by piece, as GCC 12 warns
// falsely of an overlapping copy in a chain of + on strings when it inlines.
std::string quoted(std::string_view word, std::string_view tail)
{
    std::string text = "\"";
    text += word;
    text += '"';
    text += tail;
    return text;
}

// Written by contourText and compared whole by readContour, so changing it makes the reader refuse
// every text written before the change.
constexpr std::string_view firstLine = "barrel contour 1";

std::string numbers(std::initializer_list<double> values)
{
    std::string out;
    for (double v : values) {
        if (!out.empty())
            out += ' ';
        out += exactText(v);
    }
    return out;
}

// The words of a line after its colon.
std::vector<std::string_view> wordsOf(std::string_view rest)
{
    // The words are views into the caller's text and hold only as long as it does. Runs of blanks
    // yield no empty words.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < rest.size()) {
        while (at < rest.size() && (rest[at] == ' ' || rest[at] == '\t'))
            ++at;
        const std::size_t start = at;
        while (at < rest.size() && rest[at] != ' ' && rest[at] != '\t')
            ++at;
        if (at > start)
            words.push_back(rest.substr(start, at - start));
    }
    return words;
}

} // namespace

// Without a precision, to_chars writes the shortest text that reads back to the same double,
// whatever the locale: 0.1 gives "0.1". That takes at most 24 characters, so the buffer cannot run
// out.
std::string exactText(double value)
{
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::optional<double> exactNumber(std::string_view text)
{
    double value = 0;
    // from_chars takes a minus sign but no plus, so a leading plus is dropped first.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer check refuses trailing characters, as in "1.5in", and isfinite refuses "inf"
    // and "nan", which from_chars accepts.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string contourText(const ShopContour &c)
{
    std::string out(firstLine);
    out += "\nname: " + c.name + "\n";
    for (const Section &s : c.sections)
        out += "section: " + numbers({s.length, s.startDiameter, s.endDiameter}) + "\n";
    out += "tenon: " + numbers({c.tenonLength, c.tenonDiameter}) + "\n";
    out += "bore: " + exactText(c.bore) + "\n";
    const FluteRun &f = c.flutes;
    // No line is written for a count of 0, since the reader refuses a count below 1.
    if (f.count > 0)
        out += "flutes: " + std::to_string(f.count) + " " +
               numbers({f.width, f.from, f.to, f.startDepth, f.endDepth}) + "\n";
    const MuzzleDevice &d = c.device;
    // A device at the muzzle is written without its own place, which then reads back as 0.
    if (d.weight > 0)
        out += "device: " + numbers({d.weight, d.length}) +
               (d.atMuzzle ? std::string(" muzzle") : " at " + exactText(d.from)) + "\n";
    return out;
}

// Goes line by line and stops at the first fault. The contour is built in a local and moved into
// the result only at the end, so a failed read hands over no half-filled one.
ContourRead readContour(std::string_view text)
{
    ShopContour c;
    ContourRead out;
    int line = 0;
    bool named = false, bored = false;
    std::size_t at = 0;
    // For faults found after the loop, the line reported is the last one read.
    auto fail = [&](std::string reason) {
        out.line = line;
        out.reason = std::move(reason);
        return out;
    };
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view l = text.substr(at, end - at);
        // After a last line without a newline this lands one past the end, which still ends the
        // loop.
        at = end + 1;
        ++line;
        if (l.ends_with('\r'))
            l.remove_suffix(1);
        if (line == 1) {
            if (l != firstLine)
                return fail("it is not a barrel contour (its first line is not \"" + std::string(firstLine) + "\")");
            continue;
        }
        if (l.empty())
            continue;
        // Only the first colon and space split the line, so a name may hold them too: "name: a: b"
        // gives "a: b".
        const std::size_t colon = l.find(": ");
        if (colon == std::string_view::npos)
            return fail("the line is no \"word: value\"");
        const std::string_view word = l.substr(0, colon), rest = l.substr(colon + 2);
        if (word == "name") {
            if (named)
                return fail("the name is given twice");
            if (rest.empty())
                return fail("the name is empty");
            c.name = std::string(rest);
            named = true;
            continue;
        }
        if (word != "section" && word != "tenon" && word != "bore" && word != "flutes" && word != "device")
            return fail(quoted(word, " is no part of a contour"));
        const std::vector<std::string_view> words = wordsOf(rest);
        // The min keeps a device line with fewer than two words from being read past its end; the
        // size check below then refuses it.
        std::vector<double> v;
        // A device's place follows its two numbers in words.
        const std::size_t numeric = word == "device" ? std::min<std::size_t>(2, words.size()) : words.size();
        for (std::size_t i = 0; i < numeric; ++i) {
            const auto n = exactNumber(words[i]);
            if (!n)
                return fail(quoted(words[i], " is no number"));
            v.push_back(*n);
        }
        auto count = [&](std::size_t wanted) { return v.size() == wanted && words.size() == wanted; };
        if (word == "section") {
            if (!count(3))
                return fail("a section takes its length, start and end diameter");
            c.sections.push_back({v[0], v[1], v[2]});
        } else if (word == "tenon") {
            if (!count(2))
                return fail("the tenon takes its length and diameter");
            c.tenonLength = v[0];
            c.tenonDiameter = v[1];
        } else if (word == "bore") {
            if (!count(1))
                return fail("the bore takes one diameter");
            c.bore = v[0];
            bored = true;
        } else if (word == "flutes") {
            // The count is tested as a double before the cast: 6.5 is refused, not cut to 6. The
            // size test must stay first, as it guards v[0].
            if (!count(6) || v[0] != std::floor(v[0]) || v[0] < 1 || v[0] > 1000)
                return fail("the flutes take a count, width, start, end, start depth and end depth");
            c.flutes = {static_cast<int>(v[0]), v[1], v[2], v[3], v[4], v[5]};
        } else if (word == "device") {
            const bool muzzle = words.size() == 3 && words[2] == "muzzle";
            const bool placed = words.size() == 4 && words[2] == "at" && v.size() == 2;
            if (v.size() != 2 || (!muzzle && !placed))
                return fail("the device takes a weight, a length and \"muzzle\" or \"at\" a place");
            c.device = {v[0], v[1], muzzle, 0};
            if (placed) {
                const auto from = exactNumber(words[3]);
                if (!from)
                    return fail("\"" + std::string(words[3]) + "\" is no number");
                c.device.from = *from;
            }
        }
    }
    if (line == 0)
        return fail("the file is empty");
    // Name, section and bore are required; tenon, flutes and device may be left out.
    if (!named)
        return fail("the contour has no name");
    if (c.sections.empty())
        return fail("the contour has no section");
    if (!bored)
        return fail("the contour has no bore");
    out.contour = std::move(c);
    return out;
}

// The preset gives the whole barrel length, so the taper gets what the cylinder leaves: 28 in with
// a 5 in cylinder makes sections of 5 and 23. With nothing left over, the cylinder is the only
// section.
ShopContour groupContour(std::string name, const GroupPreset &p)
{
    ShopContour c;
    c.name = std::move(name);
    c.sections.push_back({p.cylLength, p.cylDiameter, p.cylDiameter});
    if (p.barrelLength > p.cylLength)
        c.sections.push_back({p.barrelLength - p.cylLength, p.cylDiameter, p.muzDiameter});
    c.tenonLength = templateTenonLength;
    c.tenonDiameter = templateTenonDiameter;
    c.bore = templateBore;
    return c;
}

// Returns the first reason found, or an empty string when the boxes can hold the contour. The
// section count is checked first because the later checks index the sections.
std::string boxesCannotHold(const ShopContour &c, double fluteEnd)
{
    if (c.sections.empty() || c.sections.size() > 2)
        return "the boxes hold a cylinder and one taper, and the contour has " + std::to_string(c.sections.size()) +
               " sections";
    const Section &cyl = c.sections[0];
    if (cyl.startDiameter != cyl.endDiameter)
        return "the boxes begin with a straight cylinder, and the first section tapers";
    if (c.sections.size() == 2 && c.sections[1].startDiameter != cyl.endDiameter)
        return "the boxes' taper starts at the cylinder's diameter, and the second section steps";
    if (c.device.weight > 0)
        return "the boxes have no muzzle device";
    const FluteRun &f = c.flutes;
    if (f.count > 0) {
        if (f.startDepth != f.endDepth)
            return "the boxes' flutes are of one depth, and these taper";
        // Compared exactly, with no tolerance: for a 28 in contour and a fluteEnd of 1, the flutes
        // must end at 27.
        if (f.to != contourLength(c.sections) - fluteEnd)
            return "the boxes end the flutes " + exactText(fluteEnd) + " in behind the muzzle, and these end elsewhere";
    }
    return {};
}

} // namespace calc
