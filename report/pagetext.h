// The page as one text: the title line, the two heading lines and the rows,
// lines separated by CR and LF; that text cut into lines, and the plain grid
// the lines are placed on.
#pragma once

#include "WString.h"
#include "tablehead.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace report {

inline constexpr std::string_view companyName = "Quellmark";

// The whole page as one text, lines separated by CR and LF: the title line
// with the company name and `date` (the 24 characters and LF of dateText),
// the two heading lines, then rowText(0) .. rowText(rowCount - 1), each
// behind a CR LF of its own. rowText is called once per row, in order, and
// gives the row's line as it goes on paper: tableRow's line, or the text of
// a row without fields as wtext::visible shows it, so that no row holds a
// break and each line of the text is a line drawn.
WString pageText(std::string_view date, std::size_t rowCount,
                 const std::function<std::string(std::size_t)> &rowText);

// The page text together with where each row's text starts in it, so that
// the pages can be cut by rows: a row is one printed line whatever its text
// holds (a pasted CR or LF included), while the text itself stays as built.
struct PageText {
    WString text;
    std::vector<std::size_t> rowStarts; // offset of row j's text in `text`
};

// pageText with the row offsets. The rows are fetched once each, in order.
// A `note` (the material and units when they are not the shop's steel in
// inches) follows the company name on the title line: "Quellmark, 4140
// chrome-moly"; without one the title line is the company name alone.
// `headings` are the heading lines; their units, when given, go on the
// line below the second, which is otherwise empty.
PageText buildPage(std::string_view date, std::size_t rowCount,
                   const std::function<std::string(std::size_t)> &rowText, std::string_view note = {},
                   const TableHeadings &headings = tableHeadings("in"));

// Cuts a page text at CR and at LF, each a break of its own: "A\r\nB" gives
// "A", "", "B". A text without a break behind its last run still gives that
// run; a break at the very end gives nothing more.
std::vector<std::string> pageLines(std::string_view text);

struct PlacedLine {
    int x;
    int y;
    std::string text;
    friend bool operator==(const PlacedLine &, const PlacedLine &) = default;
};

} // namespace report
