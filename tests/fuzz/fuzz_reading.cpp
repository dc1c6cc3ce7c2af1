// How a box's text was read, on any bytes: the span numberIn finds reads as
// the whole text does, the note is empty exactly for a text that is one number
// and blanks, and it quotes what was read. And where a result row keeps its
// texts: every text of any row is found again from the row and its starts.
#include "fuzz_support.h"

#include "reading.h"

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::string text = in.text();

    const calc::NumberSpan span = calc::numberIn(text);
    if (span.begin > span.end || span.end > text.size())
        fuzz::fail("numberIn out of the text", text, "");
    // The number's characters alone read as the whole text does.
    const double whole = calc::TextToNumber(text);
    const double part = calc::TextToNumber(std::string_view(text).substr(span.begin, span.end - span.begin));
    if (std::bit_cast<std::uint64_t>(whole) != std::bit_cast<std::uint64_t>(part))
        fuzz::fail("the number's span reads otherwise", text, "");
    const std::string note = calc::readNote(text);
    const bool blank = text.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
    if (note.empty() != (calc::isNumberText(text) && !blank))
        fuzz::fail("note for a text read whole, or none for one read in part", text, note);
    if (!note.empty() && note.rfind("read as ", 0) != 0)
        fuzz::fail("note that does not say what was read", text, note);

    const double weight = in.number();
    const bool fluted = in.byte() & 1;
    calc::RowTexts texts;
    for (WString &t : texts)
        t = WString(in.text());
    const std::string row = calc::resultRow(weight, fluted, texts).str();
    const calc::RowStarts starts = calc::rowStarts(row, fluted, texts);
    for (std::size_t slot = 0; slot < calc::rowSlots; ++slot) {
        const std::string_view expected = !fluted && slot == calc::slotNumFlutes ? std::string_view() : texts[slot].str();
        const std::string_view got = calc::rowText(row, fluted, starts, calc::RowSlot(slot));
        if (got != expected)
            fuzz::fail("a row text not found again", got, expected);
    }
    return 0;
}
