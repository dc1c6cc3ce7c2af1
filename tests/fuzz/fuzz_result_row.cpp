// calc::resultRow with any weight and any twelve texts (empty, long, control
// characters, bytes that are no UTF-8): the row is the mark of its kind, the
// weight as "%5.2f lbs." gives it, and every text verbatim at its place with
// only the fixed runs of periods and spaces between them, and nothing else.
#include "fuzz_support.h"

#include "kernels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Where the row takes each text and how many spaces follow it. The number of
// flutes appears in a fluted row only; a plain row has 21 spaces for it and
// the gaps around it.
struct Slot {
    calc::RowSlot text;
    std::size_t spacesAfter;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    const double weight = in.number();
    const bool fluted = in.byte() & 1;
    calc::RowTexts texts;
    for (WString &t : texts)
        t = WString(in.text());

    const std::string row = calc::resultRow(weight, fluted, texts).str();

    std::size_t expectedLength = 0;
    std::size_t at = 0;
    const auto expect = [&](std::string_view piece, const char *what) {
        expectedLength += piece.size();
        if (at > row.size() || row.compare(at, piece.size(), piece) != 0)
            fuzz::fail(what, std::string_view(row).substr(std::min(at, row.size()), piece.size()), piece);
        at += piece.size();
    };

    expect(fluted ? "..*..." : "......", "the row's mark");
    expect("Weight  = ", "the weight's label");
    expect(fuzz::cFormat("%5.2f", std::isnan(weight) ? std::fabs(weight) : weight), "the weight");
    expect(" lbs.", "the weight's unit");
    expect("........", "the periods after the weight");

    const std::array<Slot, 12> slots = {{
        {calc::slotBarrelLength, 5},
        {calc::slotThreadLength, 7},
        {calc::slotCylLength, 8},
        {calc::slotTaperLength, fluted ? 7u : 21u},
        {calc::slotNumFlutes, fluted ? 11u : 0u},
        {calc::slotThreadDiameter, 5},
        {calc::slotCylDiameter, 4},
        {calc::slotMuzDiameter, 5},
        {calc::slotFluteLength, 5},
        {calc::slotFluteWidth, 5},
        {calc::slotFluteDepth, 4},
        {calc::slotDeflection, 0},
    }};
    for (const Slot &slot : slots) {
        if (slot.text == calc::slotNumFlutes && !fluted)
            continue;
        expect(texts[slot.text].str(), "a box text");
        expect(std::string(slot.spacesAfter, ' '), "the spaces after a box text");
    }

    if (row.size() != expectedLength)
        fuzz::fail("the row's length", std::to_string(row.size()), std::to_string(expectedLength));
    return 0;
}
