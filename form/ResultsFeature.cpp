/*
 * Shows the rows of the form's table in a window of their own and compares two of them side by
 * side. The rows stay with the owner: cells, records, headers and units are asked for through the
 * callbacks in m_from, and most commands are handed back to it. Window columns stand in another
 * order than the fields, so Open stores that order in m_source.fields before the window is
 * created, and each cell request is translated through it. A field below inputBoxes is an input
 * box; from there on it is an entry of columnNames.
 */
#include "ResultsFeature.h"

#include "BarrelDetails.h"
#include "barrel.h"
#include "boxes.h"
#include "WClipboard.h"
#include "WMessageBox.h"
#include "metric.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string_view>

namespace {

// The fields that are numbers beside the input boxes, by their column's
// name, with the record's value each sorts and compares by.
struct NumberField {
    std::string_view name;
    // A plain function pointer, which the captureless lambdas below convert to, so that the table
    // can be constexpr.
    double (*value)(const RowRecordView &record);
    bool percent; // Compare gives B - A in percent of A too
    double perRecorded; // the value in millimetres and kilograms, from inches and pounds
};
constexpr NumberField numberFields[] = {
    {"Barrel Weight", [](const RowRecordView &r) { return r.Weight(); }, true, calc::kgPerLb},
    {"Flute Weight", [](const RowRecordView &r) { return r.FluteWeight(); }, true, calc::kgPerLb},
    {"Deflection", [](const RowRecordView &r) { return r.Deflection(); }, true, calc::mmPerInch},
};

// Returns a pointer into the constant table, or null for a column that holds text. Callers use it
// both to fetch the entry and simply to ask whether a column is a number. The name must match
// exactly.
const NumberField *numberNamed(std::string_view name)
{
    for (const NumberField &number : numberFields)
        if (number.name == name)
            return &number;
    return nullptr;
}

// The decimals a number text was typed with, at most 6: a difference is
// shown to the finer of its two texts.
int decimalsOf(std::string_view text)
{
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos)
        return 0;
    int decimals = 0;
    // Counting stops at the first character that is not a digit, so "12.50" gives 2, "1.5 lb"
    // gives 1 and "7" gives 0.
    for (std::size_t i = point + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        ++decimals;
    return std::min(decimals, 6);
}

// `one` is the whole text for a single row, while `many` follows the number and so brings its own
// leading space: with "Row" and " Rows", a count of 1 gives "Row" and 3 gives "3 Rows".
std::string rowsText(std::size_t count, std::string_view one, std::string_view many)
{
    return count == 1 ? std::string(one) : std::to_string(count) + std::string(many);
}

// Compare's lines beyond the table's columns: every figure Barrel Details
// gives, worked out for each row's own barrel (its boxes, flutes and
// material), in the units in force.
struct DetailsLine {
    const char *name;
    // A pointer to member, so that one loop in CompareDetailsLines can read and format each of
    // these figures for both rows.
    double calc::DetailsFigures::*figure;
    bool length; // in inches, shown in millimetres in those units
    int decimals, metricDecimals;
};
constexpr DetailsLine detailsLines[] = {
    {"First Natural Frequency (Hz)", &calc::DetailsFigures::firstFrequency, false, 1, 1},
    {"Second Natural Frequency (Hz)", &calc::DetailsFigures::secondFrequency, false, 1, 1},
    {"Muzzle Deflection Under 1 lb", &calc::DetailsFigures::tipDeflection, true, 6, 6},
    {"Self-Weight Sag", &calc::DetailsFigures::sag, true, 6, 6},
    {"Balance Point (from breech face)", &calc::DetailsFigures::balancePoint, true, 2, 1},
};

// Where the flutes end from the muzzle: Barrel Details' box as it opens
// (a row does not keep one).
constexpr double fluteEnd = 1.50;

} // namespace

// Only the callbacks are stored here; the window is not created until Open is first called.
ResultsFeature::ResultsFeature(WModelessDialog &form, From from) : m_form(form), m_from(std::move(from)) {}

int ResultsFeature::Source::TableRows() const { return m_feature.m_from.rows(); }

// `column` is the window's column, not a field: like the other cell methods of Source, this one
// looks the field up in `fields`, which Open must have filled.
std::string ResultsFeature::Source::TableCell(int row, int column) const
{
    return m_feature.m_from.cell(row, fields[static_cast<std::size_t>(column)]);
}

double ResultsFeature::Source::TableNumber(int row, int column) const
{
    return m_feature.Number(row, fields[static_cast<std::size_t>(column)]);
}

std::function<std::string(int)> ResultsFeature::Source::TableCellKeys(int column) const
{
    return m_feature.m_from.keys(fields[static_cast<std::size_t>(column)]);
}

// Only the last field, the note, is written back; an edit reported for another column is dropped.
// Open marks the same field as the editable one, so the two tests must change together.
void ResultsFeature::Source::TableEdited(int row, int column, const std::string &text)
{
    if (fields[static_cast<std::size_t>(column)] == m_feature.m_from.headers().size() - 1)
        m_feature.m_from.setNote(row, text);
}

// `field` must not be below inputBoxes, as the unsigned subtraction would wrap round to a huge
// index. Callers test for an input box first and rely on short-circuiting to stay out of here.
std::string_view ResultsFeature::ColumnName(std::size_t field) const
{
    return m_from.columnNames[field - inputBoxes];
}

std::vector<std::size_t> ResultsFeature::Order() const
{
    // The weight first, as in the list's rows; then the boxes, the other
    // results, the rest as the CSV has them, and the note last.
    const std::vector<std::string> headers = m_from.headers();
    const std::vector<std::string_view> &names = m_from.columnNames;
    // Turns a column name into its field number, the position in columnNames plus inputBoxes. The
    // search stops on the last name without comparing it, so a name that is not found yields the
    // last column.
    const auto byName = [&names](std::string_view name) {
        std::size_t i = 0;
        while (i + 1 < names.size() && name != names[i])
            ++i;
        return inputBoxes + i;
    };
    std::vector<std::size_t> order{byName("Barrel Weight")};
    for (std::size_t i = 0; i < inputBoxes; ++i)
        order.push_back(i);
    order.push_back(byName("Flute Weight"));
    order.push_back(byName("Deflection"));
    const std::size_t note = headers.size() - 1;
    // Takes up the fields not placed by name above, in header order. A column newly added to the
    // headers therefore appears here, just before the note, without a change to this method.
    for (std::size_t i = inputBoxes; i < note; ++i)
        if (std::find(order.begin(), order.end(), i) == order.end())
            order.push_back(i);
    order.push_back(note);
    return order;
}

// The value behind a cell as a number instead of its text. NaN stands for a row without a record
// and for a text column, which is why CompareLines tests with isfinite before it works out a
// percentage.
double ResultsFeature::Number(int row, std::size_t field) const
{
    const std::optional<RowRecordView> record = m_from.record(row);
    if (!record)
        return std::numeric_limits<double>::quiet_NaN();
    // In the units the table shows, so that Compare's differences are too.
    const bool metric = m_from.metric();
    // Records hold inches, and only boxes whose unit is a length are converted: a length of 2
    // becomes 50.8 in metric units, while a box of another kind keeps its value.
    if (field < inputBoxes)
        return record->Value(InputBox(field)) *
               (metric && calc::boxTable[field].unit == calc::UnitKind::length ? calc::mmPerInch : 1.0);
    if (const NumberField *number = numberNamed(ColumnName(field)))
        return number->value(*record) * (metric ? number->perRecorded : 1.0);
    return std::numeric_limits<double>::quiet_NaN();
}

void ResultsFeature::Open()
{
    // Columns, commands and event connections are set up only while there is no window. A later
    // call goes straight to showing it, so a command connected outside this block would be
    // connected again at each opening.
    if (!m_window.IsWindow()) {
        // Must be filled before Create, which is given m_source: its cell methods index `fields`
        // by column.
        m_source.fields = Order();
        const std::vector<std::string> headers = m_from.headers();
        std::vector<WTableColumn> columns;
        for (const std::size_t field : m_source.fields) {
            WTableColumn column;
            column.heading = headers[field];
            column.number = field < inputBoxes || numberNamed(ColumnName(field));
            column.editable = field == headers.size() - 1;
            // Room for a group's name and a few words of a note.
            if (!column.number)
                column.chars = column.editable ? 30 : ColumnName(field) == "Group" ? 42 : 0;
            columns.push_back(std::move(column));
        }
        if (!m_window.Create(&m_form, "ResultsTable", "Results Table", std::move(columns), &m_source))
            return;
        m_window.KeepSizeIn(&m_from.settings());
        m_window.AddCommand(copyRows, "Copy", "Ctrl+C");
        m_window.AddCommand(copyRowsAsColumns, "Copy All Rows", "Ctrl+Shift+C");
        m_window.AddCommand(saveRowsAs, "Save Table As...", "Ctrl+Shift+S");
        m_window.AddCommand(printRows, "Print Page...", "Ctrl+P");
        m_window.AddCommand(deleteRows, "Delete Rows", "Del", true);
        m_window.AddCommand(undoTable, "Undo", "Ctrl+Z");
        m_window.AddCommand(compareRows, "Compare", "Ctrl+K", true);
        m_window.AddCommand(loadRow, "Load Into Form", "Return", true);
        m_window.KeysOnTableOnly(loadRow);
        m_window.CommandEvent.Connect(this, &ResultsFeature::window_Command);
        m_window.SelectionEvent.Connect(this, &ResultsFeature::window_Selection);
        m_from.opened(m_window);
    }
    m_window.Open();
    // Sets the command texts and enabled states for a new window as well as for one opened again.
    SelectionChanged();
}

// Called when the units change. The headings are fetched anew because they name the units, but are
// laid out in the column order fixed by Open; without a window there is nothing to do, since Open
// fetches current headings itself.
void ResultsFeature::ShowUnits()
{
    if (!m_window.IsWindow())
        return;
    const std::vector<std::string> headers = m_from.headers();
    std::vector<std::string> headings;
    for (const std::size_t field : m_source.fields)
        headings.push_back(headers[field]);
    m_window.SetHeadings(headings);
    m_window.RowsChanged();
}

bool ResultsFeature::window_Selection(WObject *, WEventData *)
{
    SelectionChanged();
    return false;
}

// Fits the commands to the selection. Copy and Delete Rows need at least one row, Compare exactly
// two and Load Into Form exactly one. The column copy, saving and printing stay enabled with
// nothing selected and are then worded for the whole table.
void ResultsFeature::SelectionChanged()
{
    const std::size_t selected = static_cast<std::size_t>(m_window.SelectedCount());
    const bool some = selected > 0;
    m_window.SetCommandText(copyRows, some ? "Copy " + rowsText(selected, "Row", " Rows") : "Copy");
    m_window.EnableCommand(copyRows, some);
    m_window.SetCommandText(copyRowsAsColumns,
                            some ? "Copy " + rowsText(selected, "Row", " Rows") + " as Columns" : "Copy All Rows");
    m_window.SetCommandText(saveRowsAs,
                            some ? "Save " + rowsText(selected, "Row", " Rows") + " As..." : "Save Table As...");
    m_window.SetCommandText(printRows, some ? "Print " + rowsText(selected, "Row", " Rows") + "..." : "Print Page...");
    m_window.SetCommandText(deleteRows, some ? "Delete " + rowsText(selected, "Row", " Rows") : "Delete Rows");
    m_window.EnableCommand(deleteRows, some);
    m_window.EnableCommand(compareRows, selected == 2);
    m_from.selectionChanged();
    m_window.EnableCommand(loadRow, selected == 1);
}

bool ResultsFeature::window_Command(WObject *, WEventData *event)
{
    // Declared before the guard below and so destroyed after it, which keeps m_onlyRows from
    // pointing at a vector that is gone.
    const std::vector<int> selected = m_window.SelectedRows();
    // While the command runs, the table's commands take the selected rows.
    struct Only {
        // A reference to the member pointer itself, so that the destructor clears m_onlyRows on
        // every way out, an exception included.
        const std::vector<int> *&only;
        ~Only() { only = nullptr; }
    } only{m_onlyRows};
    // With nothing selected the pointer is not set, so a command can tell "no selection" from a
    // list of rows.
    if (!selected.empty())
        m_onlyRows = &selected;
    const Command command = static_cast<Command>(static_cast<WCommandEventData *>(event)->command);
    switch (command) {
    case copyRows: {
        std::string text;
        for (const int row : selected)
            text += m_from.rowText(row) + "\n";
        WClipboard::SetText(WString(text));
        break;
    }
    case compareRows:
        if (selected.size() == 2)
            CompareRows(selected[0], selected[1]);
        break;
    case copyRowsAsColumns:
    case saveRowsAs:
    case printRows:
    case deleteRows:
    case undoTable:
    case loadRow:
        m_from.run(command, selected);
        break;
    }
    return false;
}

// Builds one line of five cells for each column: heading, A, B, B - A and the percentage. The last
// two stay empty where they do not apply; input boxes get a difference but no percentage.
std::vector<std::vector<std::string>> ResultsFeature::CompareLines(int a, int b)
{
    const std::vector<std::string> headers = m_from.headers();
    const std::vector<std::string> first = m_from.rowFields(a);
    const std::vector<std::string> second = m_from.rowFields(b);
    std::vector<std::vector<std::string>> lines;
    for (const std::size_t field : Order()) {
        std::vector<std::string> line{headers[field], first[field], second[field], "", ""};
        bool number = field < inputBoxes;
        bool percent = false;
        if (!number && numberNamed(ColumnName(field)))
            number = percent = true;
        if (number) {
            const double x = Number(a, field);
            const double y = Number(b, field);
            // The difference comes from the recorded numbers and is shown to the finer of the two
            // texts: "12.5" against "12.25" gives two decimals, so -0.25, and for a percent column
            // -2.0%.
            const int decimals = std::max(decimalsOf(first[field]), decimalsOf(second[field]));
            double difference = y - x;
            // No "-0.00" for two equal texts.
            if (difference == 0)
                difference = 0;
            line[3] = WString::Format("%." + std::to_string(decimals) + "f", difference).str();
            if (percent && x != 0 && std::isfinite(x) && std::isfinite(y))
                line[4] = WString::Format("%.1f%%", difference / x * 100).str();
        }
        lines.push_back(std::move(line));
    }
    for (std::vector<std::string> &line : CompareDetailsLines(a, b))
        lines.push_back(std::move(line));
    return lines;
}

void ResultsFeature::CompareRows(int a, int b)
{
    std::vector<std::vector<std::string>> lines;
    // Only the building of the lines is covered here; when memory runs out the user is told and a
    // comparison already shown is left as it was.
    try {
        lines = CompareLines(a, b);
    } catch (const std::bad_alloc &) {
        WMessageBox::Show(&m_form, "Compare", "There is not enough memory to compare the rows.");
        return;
    }
    // Rows are counted from 0 in the code and from 1 in what the user reads.
    const std::string rowA = "A (row " + std::to_string(a + 1) + ")";
    const std::string rowB = "B (row " + std::to_string(b + 1) + ")";
    m_compare.Show(&m_form, "CompareRows", "Compare Rows " + std::to_string(a + 1) + " and " + std::to_string(b + 1),
                   {"Field", rowA, rowB, "B \u2212 A", "B \u2212 A (%)"}, lines, {false, true, true, true, true});
    std::vector<int> differing;
    // The shown texts are compared, not the numbers, so two figures that differ only beyond their
    // displayed decimals are not marked. The indices refer to `lines` in the order given to Show.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i][1] != lines[i][2])
            differing.push_back(static_cast<int>(i));
    m_compare.MarkLines(differing, "A and B differ");
    m_from.opened(m_compare);
}

std::vector<std::vector<std::string>> ResultsFeature::CompareDetailsLines(int a, int b) const
{
    // Works out one row's figures from its recorded boxes and material. Where there is no record,
    // a contour or a material that is not found, default figures come back; `valid` then decides
    // whether cells are filled.
    const auto figuresOf = [this](int row) {
        const std::optional<RowRecordView> record = m_from.record(row);
        // A contour's row has no boxes to take the details from.
        if (!record || record->IsContour())
            return calc::DetailsFigures{};
        const std::optional<calc::Material> material =
            record ? m_from.material(record->Material()) : std::nullopt;
        if (!material)
            return calc::DetailsFigures{};
        calc::BoxNumbers numbers{};
        for (std::size_t i = 0; i < inputBoxes; ++i)
            numbers[i] = record->Value(InputBox(i));
        // Calculated from the values as recorded, in inches; conversion to metric happens only
        // when a figure is shown. Both rows use the same fluteEnd, so it adds no difference of its
        // own.
        return calc::barrelDetails(calc::barrelOf(numbers, *material), record->Fluted(), fluteEnd);
    };
    const calc::DetailsFigures first = figuresOf(a);
    const calc::DetailsFigures second = figuresOf(b);
    const bool metric = m_from.metric();
    std::vector<std::vector<std::string>> lines;
    for (const DetailsLine &line : detailsLines) {
        // Frequencies keep a scale of 1 in either system. A balance point of 10.5 in is shown as
        // "10.50", or in metric units as "266.7".
        const double scale = line.length && metric ? calc::mmPerInch : 1.0;
        const int decimals = metric ? line.metricDecimals : line.decimals;
        const std::string format = "%." + std::to_string(decimals) + "f";
        const auto text = [&](const calc::DetailsFigures &f) {
            return f.valid ? WString::Format(format.c_str(), f.*line.figure * scale).str() : std::string();
        };
        std::string name = line.name;
        if (line.length)
            name += metric ? " (mm)" : " (in)";
        std::vector<std::string> shown{name, text(first), text(second), "", ""};
        if (first.valid && second.valid) {
            const double x = first.*line.figure * scale;
            const double y = second.*line.figure * scale;
            double difference = y - x;
            if (WString::Format(format.c_str(), difference).str() == WString::Format(format.c_str(), -difference).str())
                difference = 0; // no "-0.0" for two equal figures
            shown[3] = WString::Format(format.c_str(), difference).str();
            // Taken from the unrounded values, so a percentage can appear beside a difference that
            // rounds to nothing: sags of 0.0000020 and 0.0000024 in show 0.000000 and 20.0%.
            if (x != 0 && std::isfinite(x) && std::isfinite(y))
                shown[4] = WString::Format("%.1f%%", (y - x) / x * 100).str();
        }
        lines.push_back(std::move(shown));
    }
    return lines;
}
