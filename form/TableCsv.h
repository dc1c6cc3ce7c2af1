// The table's lines as text: tab-separated for pasting into a spreadsheet,
// or RFC 4180 CSV (UTF-8, CR LF) for files, and a CSV line read back. Plain
// C++: the form turns rows into fields and fields back into rows.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tablecsv {

// One line of fields behind `out`, as CSV or tab-separated.
void appendLine(std::string &out, std::span<const std::string> fields, bool csv);

// How a line was read: whole, up to its line break; cut off, the text
// ending inside it before its line break (what an append stopped half-way
// leaves); or damaged, not a line this program would have written (a quote
// out of place, a field that is not UTF-8, anything but CR LF after a
// field).
enum class Line { whole, cutOff, damaged };

// Reads the CSV line at `at` of `text` into `fields` and, when whole, moves
// `at` behind it; `lines` counts the line breaks read, quoted ones
// included. A field is given back as it was before appendLine wrote it (a
// control picture typed as such comes back as its control). A line is cut
// off only where nothing before the end of the text damaged it; the field
// the text ends in is not judged.
Line readLine(std::string_view text, std::size_t &at, std::vector<std::string> &fields, std::size_t &lines);

} // namespace tablecsv
