// The results table as the shop's record of a session: each row's record,
// the table's context menu (Copy, Copy All Rows, Save Table As..., Undo Clear
// Table, Open Table...), and Print Page on Ctrl+P.
#include "CalcForm.h"
#include "KeptTable.h"

#include "InputTable.h"
#include "TableCsv.h"
#include "TableSaving.h"
#include "WClipboard.h"
#include "WMessageBox.h"
#include "WProgressDialog.h"
#include "WSaveFile.h"
#include "date.h"
#include "materials.h"
#include "metric.h"
#include "reading.h"

#include <chrono>
#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

void CalcForm::AddTableCommands()
{
    BarrelList->AddCommand(copyAllRows, "Copy All Rows", "Ctrl+Shift+C", true);
    BarrelList->AddCommand(saveTableAs, "Save Table As...", "Ctrl+Shift+S", true);
    // Anywhere but in a text box, which keeps its own undo.
    BarrelList->AddCommand(undoClearTable, "Undo Clear Table", "Ctrl+Z", true);
    BarrelList->AddCommand(openTable, "Open Table...", "Ctrl+O", true);
    BarrelList->EnableCommand(undoClearTable, false);
    BarrelList->AddCommand(resultsTable, "Results Table...", "Ctrl+T", true);
    BarrelList->AddCommand(loadIntoForm, "Load Into Form", "", false);
    BarrelList->DoubleClickEvent.Connect(this, &CalcForm::BarrelList_DoubleClick);
    buttonPrint->SetShortcut("Ctrl+P");
    m_saveDialog.SetOwner(this);
    m_openDialog.SetOwner(this);
    RefreshTableCommands();
}

bool CalcForm::BarrelList_Command(WObject *, WEventData *event)
{
    switch (static_cast<WCommandEventData *>(event)->command) {
    case copyAllRows:
        try {
            WClipboard::SetText(WString(TableText(false)));
        } catch (const std::bad_alloc &) {
            WMessageBox::Show(this, "Copy All Rows", "The table was not copied: there is not enough memory.");
        }
        break;
    case saveTableAs:
        SaveTable();
        break;
    case undoClearTable:
        UndoClearTable();
        break;
    case resultsTable:
        OpenResultsTable();
        break;
    case openTable:
        OpenTable();
        break;
    case loadIntoForm:
        LoadIntoForm(BarrelList->GetSelectedIndex());
        break;
    default:
        break;
    }
    return false;
}

void CalcForm::RecordRow(int row, const WString &rowText, const calc::RowTexts &texts, double weight, bool fluted)
{
    TableRowAdded();
    if (row < 0)
        return;
    RowRecord record{
        .weight = weight,
        .fluteWeight = fluteWeight,
        .deflection = deflection,
        .starts = calc::rowStarts(rowText.str(), fluted, texts),
        .material = m_material,
        .group = NamedGroup(),
        .fluted = fluted,
        .metric = m_metric,
        .decimalComma = m_decimalComma,
        // The formula computeStiffness_Click chose.
        .straight = straightTaperOption->IsChecked(),
    };
    for (std::size_t i = 0; i < inputBoxes; ++i)
        record.values[i] = this->*inputTable[i].value;
    if (rowRecords.Add(static_cast<std::size_t>(row), record, rowText.str(), boreSizeStr.str(),
                       fluted ? std::string_view() : std::string_view(numFlutesStr.str())))
        m_keptTable->KeepRows(row);
    resultsWindow.RowsAppended();
}

// The columns behind the input boxes': each one's header, the unit its
// header names, and its field of a row.
struct CalcForm::ResultColumn {
    const char *name;
    enum Unit { none, weight, length } unit;
    // `inputs`: the row's input fields, in column order.
    // `metric`: the table's units, in which the field is given.
    std::string (*field)(const CalcForm &form, const RowRecordView &record, std::span<const std::string> inputs,
                         bool metric);
};

const std::vector<CalcForm::ResultColumn> &CalcForm::ResultColumns()
{
    static const std::vector<ResultColumn> columns = {
        {"Group", ResultColumn::none,
         [](const CalcForm &form, const RowRecordView &record, std::span<const std::string>, bool) {
             const int group = record.Group();
             if (group < 0 || static_cast<std::size_t>(group) >= groupTable.size())
                 return std::string();
             return (form.*groupTable[static_cast<std::size_t>(group)].option)->GetText().str();
         }},
        {"Flute on", ResultColumn::none,
         [](const CalcForm &, const RowRecordView &record, std::span<const std::string>, bool) {
             return std::string(record.Fluted() ? "yes" : "no");
         }},
        // The weights and the deflection in the table's units, whatever
        // units the row was computed in.
        {"Barrel Weight", ResultColumn::weight,
         [](const CalcForm &, const RowRecordView &record, std::span<const std::string>, bool metric) {
             return WString::Format("%.2f", record.Weight() * (metric ? calc::kgPerLb : 1.0)).str();
         }},
        {"Flute Weight", ResultColumn::weight,
         [](const CalcForm &, const RowRecordView &record, std::span<const std::string>, bool metric) {
             return WString::Format("%.2f", record.FluteWeight() * (metric ? calc::kgPerLb : 1.0)).str();
         }},
        {"Deflection", ResultColumn::length,
         [](const CalcForm &form, const RowRecordView &record, std::span<const std::string>, bool metric) {
             if (record.Metric() != metric || record.IsContour())
                 return form.DeflectionNumber(record.Deflection(), metric).str();
             // The row may show it with a decimal comma; the field has '.'.
             std::string shown(record.Slot(calc::slotDeflection));
             std::replace(shown.begin(), shown.end(), ',', '.');
             return shown;
         }},
        {"Material", ResultColumn::none,
         [](const CalcForm &form, const RowRecordView &record, std::span<const std::string>, bool) {
             return record.Material() < form.MaterialCount() ? calc::materialName(form.MaterialAt(record.Material()))
                                                             : std::string();
         }},
        // Each box read only in part, and the number the row was computed
        // from: the row's text alone would pass "1,5" off as 1.5.
        {"Read As", ResultColumn::none,
         [](const CalcForm &form, const RowRecordView &record, std::span<const std::string> inputs, bool) {
             // A contour's row read no boxes.
             if (record.IsContour())
                 return std::string();
             std::array<std::string_view, inputBoxes> texts;
             std::copy_n(inputs.begin(), std::min(inputs.size(), texts.size()), texts.begin());
             return ReadAsText(texts, form.m_decimalComma,
                               [](std::size_t i) { return std::string(calc::boxTable[i].name); });
         }},
        // The user's own words for the row, typed in the Results Table;
        // always the last column.
        {"Note", ResultColumn::none,
         [](const CalcForm &, const RowRecordView &record, std::span<const std::string>, bool) {
             return std::string(record.Note());
         }},
    };
    return columns;
}

// No range check: `i` counts from the first column behind the boxes, so callers subtract
// inputBoxes from a field number first.
std::string_view CalcForm::ResultColumnName(std::size_t i) { return ResultColumns()[i].name; }

std::size_t CalcForm::ResultColumnCount() { return ResultColumns().size(); }

std::vector<std::string> CalcForm::HeaderFields(bool metric)
{
    const calc::Units &units = metric ? calc::millimetresKilograms : calc::inchesPounds;
    std::vector<std::string> fields;
    for (const InputRow &input : inputTable)
        fields.push_back(std::string(calc::boxTable[boxOf(input)].name)
                         + calc::headerUnit(units, calc::boxTable[boxOf(input)].unit));
    for (const ResultColumn &column : ResultColumns()) {
        std::string field = column.name;
        if (column.unit != ResultColumn::none) {
            field += " (";
            field += column.unit == ResultColumn::weight ? units.weight : units.length;
            field += ')';
        }
        fields.push_back(std::move(field));
    }
    return fields;
}

std::vector<std::string> CalcForm::RowFields(int row)
{
    const std::optional<RowRecordView> record =
        rowRecords.Find(static_cast<std::size_t>(row), BarrelList->RowText(row));
    // Only the form adds rows, each with its record; a row without one shows
    // empty fields.
    if (!record)
        return std::vector<std::string>(inputBoxes + ResultColumns().size());
    return RecordFields(*record, m_metric);
}

std::vector<std::string> CalcForm::RecordFields(const RowRecordView &record, bool metric)
{
    std::vector<std::string> fields(inputBoxes + ResultColumns().size());
    for (std::size_t i = 0; i < inputBoxes; ++i)
        fields[i] = InputField(record, i, metric);
    const std::span<const std::string> inputs(fields.data(), inputBoxes);
    std::size_t i = inputBoxes;
    for (const ResultColumn &column : ResultColumns())
        fields[i++] = column.field(*this, record, inputs, metric);
    return fields;
}

std::string CalcForm::InputField(const RowRecordView &record, std::size_t i, bool metric) const
{
    // A contour's row has no box texts.
    if (record.IsContour())
        return {};
    // A row computed in the other units is given in the table's, from the
    // numbers it was computed from.
    const bool converted = record.Metric() != metric;
    if (converted && calc::isLength(InputBox(i))) {
        const double value = record.Value(InputBox(i));
        return metric ? calc::millimetresText(value) : calc::inchesText(value);
    }
    std::string text(record.BoxText(InputBox(i)));
    // A number the row read with a decimal comma is given with '.', which
    // reads the same with the comma on or off (Copy All Rows, the Results
    // Table and the page show the comma again). A text read in part stays
    // as typed.
    if (record.DecimalComma()) {
        std::string point = calc::withDecimalPoint(text);
        if (point != text && calc::readAs(point).empty())
            return point;
    }
    return text;
}

std::string CalcForm::RowField(int row, std::size_t field)
{
    // One field alone: a sort by a column reads it from every row.
    const std::optional<RowRecordView> record =
        rowRecords.Find(static_cast<std::size_t>(row), BarrelList->RowText(row));
    if (!record || field >= inputBoxes + ResultColumns().size())
        return {};
    if (field < inputBoxes)
        return InputField(*record, field, m_metric);
    std::array<std::string, inputBoxes> inputs;
    for (std::size_t i = 0; i < inputBoxes; ++i)
        inputs[i] = InputField(*record, i, m_metric);
    return ResultColumns()[field - inputBoxes].field(*this, *record, inputs, m_metric);
}

std::string CalcForm::TableText(bool csv)
{
    std::string out;
    tablecsv::appendLine(out, HeaderFields(m_metric), csv);
    const int rows = UsedRowCount();
    for (int i = 0; i < rows; ++i) {
        std::vector<std::string> fields = RowFields(UsedRow(i));
        if (!csv)
            CommaFields(fields);
        tablecsv::appendLine(out, fields, csv);
    }
    return out;
}

void CalcForm::SaveTable()
{
    WString name;
    // Today's table, by its date, until one has been saved in this run.
    m_saveDialog.ProposeName(WString("barrel-table-" + report::fileDate(std::chrono::system_clock::now()) + ".csv"));
    if (!m_saveDialog.AskSaveName("Save Table As", "CSV files (*.csv)", "csv", name))
        return;
    // A long table is saved with the window answering.
    if (!m_results.OnlyRows() && BarrelList->GetCount() > TableSaving::rowsAtOnce)
        SaveTableInPieces(name);
    else
        SaveTableTo(name);
}

bool CalcForm::SaveTableTo(const WString &name)
{
    const auto refuse = [this, &name](const WString &reason) { SaveRefused(name, reason); };
    WSaveFile file;
    file.SetOwner(this, "Save Table As");
    if (!file.Open(name)) {
        // A read-only file the user chose to keep needs no message.
        if (!file.Declined())
            refuse(file.ErrorText() + ".");
        return false;
    }
    const int rows = UsedRowCount();
    std::string chunk;
    const bool contours = AnyContourRow();
    tablecsv::appendLine(chunk, SavedHeader(contours), true);
    WProgressDialog progress;
    progress.SetOwner(this);
    progress.Start("Saving the table...", rows);
    // Written and asked for Cancel every thousand rows, a few milliseconds'
    // work.
    constexpr int rowsPerStep = 1024;
    bool cancelled = false;
    try {
        for (int i = 0; i < rows && !cancelled; ++i) {
            tablecsv::appendLine(chunk, SavedFields(UsedRow(i), contours), true);
            if ((i + 1) % rowsPerStep == 0) {
                if (!file.Write(chunk))
                    break;
                chunk.clear();
                cancelled = !progress.Step(i + 1);
            }
        }
    } catch (const std::bad_alloc &) {
        progress.Finish();
        file.Cancel();
        refuse("there is not enough memory; no file was written.");
        return false;
    }
    progress.Finish();
    if (cancelled) {
        file.Cancel();
        refuse("saving was cancelled; no file was written.");
        return false;
    }
    if (!file.Write(chunk) || !file.Commit()) {
        refuse(file.Cancelled() ? WString("saving was cancelled; no file was written.") : file.ErrorText() + ".");
        return false;
    }
    TableSaved();
    return true;
}
