#include "row.h"

#include <algorithm>
#include <string_view>

namespace calc {

namespace {

// Wider than any gap.
constexpr std::string_view spaces = "                        ";
static_assert([] {
    for (const RowSlotLayout &slot : rowLayout)
        if (slot.flutedGap > spaces.size() || slot.plainGap > spaces.size())
            return false;
    return true;
}());

bool inRow(std::size_t slot, bool fluted) { return fluted || rowLayout[slot].inPlainRow; }
std::uint32_t gapBehind(std::size_t slot, bool fluted)
{
    return fluted ? rowLayout[slot].flutedGap : rowLayout[slot].plainGap;
}

} // namespace

WString resultRow(double weight, bool fluted, const RowTexts &t, const Units &units)
{
    // The texts go in as typed, so the columns line up only as far as the
    // texts have the same widths.
    WString row(fluted ? "..*...Weight  = " : "......Weight  = ");
    row += WString::Format("%5.2f", weight);
    row += " ";
    row += units.weightShown;
    row += "........";
    for (std::size_t slot = 0; slot < rowSlots; ++slot) {
        if (!inRow(slot, fluted))
            continue;
        row += t[slot];
        row += std::string_view(spaces).substr(0, gapBehind(slot, fluted));
    }
    return row;
}

RowStarts rowStarts(std::string_view row, bool fluted, const RowTexts &texts)
{
    // From the row's end back: the weight in front may have any width.
    RowStarts starts{};
    std::size_t end = row.size();
    for (std::size_t slot = rowSlots; slot-- > 0;) {
        if (inRow(slot, fluted)) {
            end -= gapBehind(slot, fluted);
            end -= texts[slot].Length();
        }
        starts[slot] = static_cast<std::uint32_t>(end);
    }
    return starts;
}

std::string_view rowText(std::string_view row, bool fluted, const RowStarts &starts, RowSlot slot)
{
    if (!inRow(slot, fluted))
        return {};
    std::size_t end = row.size();
    for (std::size_t next = slot + 1; next < rowSlots; ++next) {
        if (!inRow(next, fluted))
            continue;
        end = starts[next] - gapBehind(slot, fluted);
        break;
    }
    const std::size_t begin = std::min<std::size_t>(starts[slot], row.size());
    return row.substr(begin, std::max(end, begin) - begin);
}

} // namespace calc
