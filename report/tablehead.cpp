#include "tablehead.h"

#include <algorithm>
#include <array>

namespace report {

namespace {

// The headings are laid out to the character against the row texts; both
// lines begin with the bore's heading and contain no tabs.
constexpr std::string_view headingLine1 =
    "                                    Bore    Barrel   Thread   Cylinder  Taper   #Flutes   "
    "Thrd   Cyl     Muz    Flute     Cutter    Flute      Defle-";
constexpr std::string_view headingLine2 =
    "                                            Length   Length   Length    Length                "
    "Dia    Dia     Dia     Length   Width    Depth     ction";

// Where each measure's unit goes on the units line: under the last word of
// its heading, the bore's first, then the fields' in the order of the row;
// none under #Flutes, a count.
constexpr std::array<std::size_t, 12> unitColumns = {boreColumnAt, 45, 54, 63, 73, 95, 102, 110, 118, 127, 136, 146};

// Puts `text` at column `at` (from 1) of `line`, padding with spaces.
void putAt(std::string &line, std::size_t at, std::string_view text)
{
    if (line.size() < at - 1)
        line.append(at - 1 - line.size(), ' ');
    line.replace(at - 1, std::min(text.size(), line.size() - (at - 1)), text);
}

} // namespace

void placeTrailing(std::span<TrailingColumn> columns, std::size_t widestRow, std::span<const std::size_t> widest)
{
    std::size_t used = std::max(widestRow, headingLine2.size());
    for (std::size_t k = 0; k < columns.size(); ++k) {
        columns[k].at = used + 3;
        columns[k].width = std::max(columns[k].heading.size(), k < widest.size() ? widest[k] : 0);
        used = columns[k].at - 1 + columns[k].width;
    }
}

std::string withTrailing(std::string row, std::size_t rowCells, std::span<const TrailingColumn> columns,
                         std::span<const std::string> texts, std::span<const std::size_t> cells)
{
    std::size_t used = rowCells;
    for (std::size_t k = 0; k < columns.size() && k < texts.size(); ++k) {
        if (texts[k].empty())
            continue;
        std::size_t start = columns[k].at - 1;
        if (columns[k].rightAligned && cells[k] < columns[k].width)
            start += columns[k].width - cells[k];
        start = std::max(start, used + 1);
        row.append(start - used, ' ');
        row += texts[k];
        used = start + cells[k];
    }
    return row;
}

TableHeadings tableHeadings(std::string_view lengthUnit, std::span<const TrailingColumn> trailing)
{
    TableHeadings headings{std::string(headingLine1), std::string(headingLine2), {}};
    for (const TrailingColumn &column : trailing)
        putAt(headings.line1, column.at, column.heading);
    // Appended piece by piece: GCC 12 at -O3 warns falsely of an overlapping
    // copy in a chain of + on temporaries.
    std::string unit = "(";
    unit.append(lengthUnit).append(")");
    for (const std::size_t at : unitColumns)
        putAt(headings.units, at, unit);
    return headings;
}

} // namespace report
