// The column headings of the table page: the two heading lines, the line of
// units under them, and the columns only some tables need behind the
// deflection (the material when the rows differ in it, the rows' notes),
// placed behind the widest row.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace report {

// The bore's heading and block, in front of the barrel length: the bore
// ends at the column before Barrel's, after the weight's 34 columns.
inline constexpr std::size_t boreColumnAt = 37;

// A column behind the deflection: its heading, where its block starts
// (column 1 is the line's first character) and how many cells it spans.
// A right-aligned text ends at the block's last column, as the fields do;
// a left-aligned one starts at the block's first.
struct TrailingColumn {
    std::string_view heading;
    bool rightAligned = false;
    std::size_t at = 0;
    std::size_t width = 0;
};

// Places `columns` one behind the other, the first two spaces behind the
// widest of the rows (`widestRow` cells) and behind the headings, each
// block as wide as its heading and at least as wide as its widest text
// (`widest[k]` cells).
void placeTrailing(std::span<TrailingColumn> columns, std::size_t widestRow, std::span<const std::size_t> widest);

// `row` (a line of tableRow, `rowCells` cells wide) with each column's
// text (`texts[k]`, already shown as typed, `cells[k]` cells wide) in its
// block; an empty text leaves its block empty, and a text wider than its
// block (which placeTrailing does not make) follows one space behind.
std::string withTrailing(std::string row, std::size_t rowCells, std::span<const TrailingColumn> columns,
                         std::span<const std::string> texts, std::span<const std::size_t> cells);

// The head's headings: the two lines of words and, under the second, the
// unit each measure is given in ("(in)" or "(mm)") under its last word.
struct TableHeadings {
    std::string line1, line2, units;
};
TableHeadings tableHeadings(std::string_view lengthUnit, std::span<const TrailingColumn> trailing = {});

} // namespace report
