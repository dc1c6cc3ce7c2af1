// Text as the program draws it, on screen and on paper: left to right, on one
// line, every character visible. A pasted control character would otherwise
// break the line, reorder the rest of it (a bidi override turns "0.001924"
// into "429100.0") or draw nothing and shift the columns behind it. Plain C++,
// so the list and the printer canvas share one rule and a test can pin it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wtext {

// `utf8` with each of these characters replaced by a visible stand-in:
// - C0 controls U+0000-U+001F and DEL by their control pictures (U+2400-U+241F,
//   U+2421: NUL shows as "␀", CR as "␍", LF as "␊");
// - C1 controls U+0080-U+009F, the bidi marks, embeddings, overrides and
//   isolates (U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) and the line and
//   paragraph separators (U+2028, U+2029) by U+FFFD;
// - a byte that is not part of well-formed UTF-8 by U+FFFD.
// Everything else is copied. At most `maxChars` characters of the result are
// produced, and the input is read no further than they need, so a caller that
// can show only a screen's width pays only for that.
std::string visible(std::string_view utf8, std::size_t maxChars = std::string::npos);

// How many character cells of a fixed-pitch grid the code point takes when
// drawn: none for a combining mark or a zero-width character, two for a wide
// East Asian character and for a control picture (its face draws it a full
// em wide, more than one cell), one for everything else.
int cellsOf(char32_t cp);

// The cells of a whole text, as cellsOf; ill-formed bytes take one each.
std::size_t cells(std::string_view utf8);

// Where the text reaches `columns` cells: the length in bytes of the longest
// head of `utf8` that takes at most that many cells, marks that take no cell
// kept with the character before them. A character too wide for the room
// left is not split; a head of at least one character is taken whenever
// `columns` is at least one, so a cut always moves on.
std::size_t headWithin(std::string_view utf8, std::size_t columns);

// `utf8` as a file for another program holds it: each C0 control but tab,
// CR and LF, and DEL, as its control picture (U+2400-U+241F, U+2421), the
// same the list shows; a spreadsheet would otherwise take a NUL or an ESC
// as it is. Everything else is copied, ill-formed bytes too.
std::string controlPictures(std::string_view utf8);
// The reverse, for reading such a file back: each of those pictures as its
// control. A picture the user typed as one comes back as the control too.
std::string picturesToControls(std::string_view utf8);

// Each space-separated word of `utf8` between a first-strong isolate (U+2068)
// and its pop (U+2069): a right-to-left word reads right to left inside its
// place, and no word moves another, so the row keeps its left-to-right column
// order. Meant for a text that went through visible(), which holds no
// isolate of its own that could end one of these early.
std::string isolatedWords(std::string_view utf8);

} // namespace wtext
