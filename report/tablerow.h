// A result row as a line of the printed table: each field under its own
// heading, whatever the widths of the texts typed into the boxes. The list
// and the copied rows keep the row's own text; only the paper lays it out.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace report {

// The fields of a row in the order of the headings: barrel, thread, cylinder
// and taper length, number of flutes (empty on a plain row), thread,
// cylinder and muzzle diameter, flute length, cutter width, flute depth and
// the deflection.
inline constexpr std::size_t tableFields = 12;

// Where each heading starts on the first heading line (column 1 is the
// line's first character). A heading's block runs to the column before the
// next one; the last block, the deflection's, is open to the right.
inline constexpr std::array<std::size_t, tableFields> headingColumnsAt = {45, 54, 63, 73, 81, 91,
                                                                         98, 106, 113, 123, 133, 144};

// The weight and its periods fill the columns in front of the first block.
inline constexpr std::size_t weightColumns = 34;

struct RowFields {
    std::string_view weight; // "......Weight  =  5.18 lbs........." or the fluted form
    std::array<std::string_view, tableFields> fields;
    // The bore, under its heading in front of the barrel length; empty
    // leaves its block empty.
    std::string_view bore;
};

// The row's line on paper, shown as typed (wtext::visible). The weight
// starts the line. Each field ends at the last column of its block with at
// least one space of the block in front of it; the deflection starts at its
// heading's column, so the flute depth in front of it ends one column
// earlier, leaving the space between the two. A field too wide for that follows the text in front of
// it after one space (never left of its block's second column), and the
// fields behind it move right as far as it pushes them. An empty field
// leaves its block empty. A field holding anything but printable ASCII is
// put between a first-strong isolate and its pop (U+2068, U+2069): it reads
// in the direction of its first strong letter, as its box shows it, so that
// a run of right-to-left words keeps its reading order in its place, and no
// field takes another's. Nothing else in the line is an
// isolate: wtext::visible shows a typed one as a stand-in.
std::string tableRow(const RowFields &row);

} // namespace report
