#include "tablerow.h"

#include "VisibleText.h"
#include "tablehead.h"

#include <algorithm>

namespace report {

namespace {

constexpr std::string_view firstStrongIsolate = "\u2068";
constexpr std::string_view popIsolate = "\u2069";

bool plainAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

} // namespace

std::string tableRow(const RowFields &row)
{
    std::string line;
    line.reserve(192);
    // Columns counted from 0 here; `used` is where the text so far ends.
    // Printable ASCII, what the boxes hold nearly always, is its own shown
    // text, one cell a character.
    std::size_t used = 0;
    if (plainAscii(row.weight)) {
        line += row.weight;
        used = row.weight.size();
    } else {
        line = wtext::visible(row.weight);
        used = wtext::cells(line);
    }
    std::string shown;
    // Puts `typed` in the block from column `blockStart` (from 0) to
    // `blockEnd` (one past its last column; 0 for a block open to the right).
    const auto place = [&](std::string_view typed, std::size_t blockStart, std::size_t blockEnd) {
        if (typed.empty())
            return;
        const bool plain = plainAscii(typed);
        if (!plain)
            shown = wtext::visible(typed);
        const std::size_t width = plain ? typed.size() : wtext::cells(shown);
        const std::size_t earliest = std::max(blockStart + 1, used + 1);
        std::size_t start = earliest;
        if (blockEnd == 0)
            start = std::max(blockStart, used + 1);
        else if (blockEnd >= earliest + width)
            start = blockEnd - width;
        line.append(start - used, ' ');
        if (plain) {
            line += typed;
        } else {
            line += firstStrongIsolate;
            line += shown;
            line += popIsolate;
        }
        used = start + width;
    };
    place(row.bore, boreColumnAt - 1, headingColumnsAt[0] - 1);
    for (std::size_t k = 0; k < tableFields; ++k) {
        // One past the block's last column; the block in front of the
        // deflection, which starts at its heading, keeps a space for it.
        const std::size_t blockEnd =
            k + 1 == tableFields ? 0 : headingColumnsAt[k + 1] - (k + 2 == tableFields ? 2 : 1);
        place(row.fields[k], headingColumnsAt[k] - 1, blockEnd);
    }
    return line;
}

} // namespace report
