// How a box's text was read: plain functions of plain values, beside the
// kernels. The form marks a box whose text the conversion reads only in
// part, or a result that no real barrel can have. (A result row's slots, and
// finding its texts again, are calc/row.h's.)
#pragma once

#include "kernels.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace calc {

// The characters of `text` that TextToNumber turns into its value: [begin,
// end), after the leading white space; begin == end when no number is there.
struct NumberSpan {
    std::size_t begin = 0, end = 0;
};
NumberSpan numberIn(std::string_view text);

// Empty when the conversion reads the whole text (white space around the
// number aside); otherwise what it made of the text, for the user, such as
// 'read as 1: the text after "1" is not part of the number'.
std::string readNote(std::string_view text);

// Empty when the conversion reads the whole text; otherwise the part it
// read as the number ("1" of "1,5"), or "0" when it read none.
std::string readAs(std::string_view text);

// True when the text, white space around it aside, is one number and nothing
// else.
bool isNumberText(std::string_view text);

// Empty for a result a barrel can have; otherwise why it cannot.
std::string weightNote(double weight);
std::string deflectionNote(double deflection);

} // namespace calc
