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

// Reads the CSV line at `at` of `text` into `fields` and moves `at` behind
// it; `lines` counts the line breaks read, quoted ones included. A field is
// given back as it was before appendLine wrote it (a control picture typed
// as such comes back as its control). False for a line this
// program would not have written: a quote out of place, a line not ended by
// a line break, text that is not UTF-8.
bool readLine(std::string_view text, std::size_t &at, std::vector<std::string> &fields, std::size_t &lines);

} // namespace tablecsv
