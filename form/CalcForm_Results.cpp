// The Results Table window: every field of each row's record in a column of
// its own, as a second view of the list's rows (the list keeps its own order
// and texts). Its commands act on the selected rows when there are any:
// Copy, Copy All Rows, Save Table As..., Print Page; Delete Rows removes rows
// from the list with their records, and one undo history puts back what
// Clear Table and Delete Rows took, the last first, each row where it was.
// A row's note lives in its record and goes into the CSV and the page.
#include "CalcForm.h"
#include "KeptTable.h"
#include "TableIntake.h"

#include "InputTable.h"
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
    double (*value)(const RowRecordView &record);
    bool percent; // Compare gives B - A in percent of A too
    double perRecorded; // the value in millimetres and kilograms, from inches and pounds
};
constexpr NumberField numberFields[] = {
    {"Barrel Weight", [](const RowRecordView &r) { return r.Weight(); }, true, calc::kgPerLb},
    {"Flute Weight", [](const RowRecordView &r) { return r.FluteWeight(); }, true, calc::kgPerLb},
    {"Deflection", [](const RowRecordView &r) { return r.Deflection(); }, true, calc::mmPerInch},
};

// The decimals a number text was typed with, at most 6: a difference is
// shown to the finer of its two texts.
int decimalsOf(std::string_view text)
{
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos)
        return 0;
    int decimals = 0;
    for (std::size_t i = point + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        ++decimals;
    return std::min(decimals, 6);
}

std::string rowsText(std::size_t count, std::string_view one, std::string_view many)
{
    return count == 1 ? std::string(one) : std::to_string(count) + std::string(many);
}

} // namespace

int CalcForm::ResultsSource::TableRows() const { return m_form.BarrelList ? m_form.BarrelList->GetCount() : 0; }

std::string CalcForm::ResultsSource::TableCell(int row, int column) const
{
    const std::size_t field = fields[static_cast<std::size_t>(column)];
    return m_form.CommaField(field, m_form.RowField(row, field));
}

double CalcForm::ResultsSource::TableNumber(int row, int column) const
{
    return m_form.RowNumber(row, fields[static_cast<std::size_t>(column)]);
}

void CalcForm::ResultsSource::TableEdited(int row, int column, const std::string &text)
{
    if (fields[static_cast<std::size_t>(column)] == m_form.HeaderFields(m_form.m_metric).size() - 1)
        m_form.SetNote(row, text);
}

std::vector<std::size_t> CalcForm::ResultsOrder()
{
    // The weight first, as in the list's rows; then the boxes, the other
    // results, the rest as the CSV has them, and the note last.
    const std::vector<std::string> headers = HeaderFields(m_metric);
    const auto byName = [](std::string_view name) {
        std::size_t i = 0;
        while (i + 1 < ResultColumnCount() && name != ResultColumnName(i))
            ++i;
        return inputBoxes + i;
    };
    std::vector<std::size_t> order{byName("Barrel Weight")};
    for (std::size_t i = 0; i < inputBoxes; ++i)
        order.push_back(i);
    order.push_back(byName("Flute Weight"));
    order.push_back(byName("Deflection"));
    const std::size_t note = headers.size() - 1;
    for (std::size_t i = inputBoxes; i < note; ++i)
        if (std::find(order.begin(), order.end(), i) == order.end())
            order.push_back(i);
    order.push_back(note);
    return order;
}

double CalcForm::RowNumber(int row, std::size_t field)
{
    const std::optional<RowRecordView> record =
        rowRecords.Find(static_cast<std::size_t>(row), BarrelList->RowText(row));
    if (!record)
        return std::numeric_limits<double>::quiet_NaN();
    // In the units the table shows, so that Compare's differences are too.
    if (field < inputBoxes)
        return record->Value(InputBox(field)) *
               (m_metric && calc::boxTable[field].unit == calc::UnitKind::length ? calc::mmPerInch : 1.0);
    const std::string_view name = ResultColumnName(field - inputBoxes);
    for (const NumberField &number : numberFields)
        if (number.name == name)
            return number.value(*record) * (m_metric ? number.perRecorded : 1.0);
    return std::numeric_limits<double>::quiet_NaN();
}

void CalcForm::OpenResultsTable()
{
    if (!BarrelList)
        return;
    if (!resultsWindow.IsWindow()) {
        m_resultsSource.fields = ResultsOrder();
        const std::vector<std::string> headers = HeaderFields(m_metric);
        std::vector<WTableColumn> columns;
        for (const std::size_t field : m_resultsSource.fields) {
            WTableColumn column;
            column.heading = headers[field];
            column.number = field < inputBoxes;
            if (field >= inputBoxes)
                for (const NumberField &number : numberFields)
                    column.number = column.number || number.name == ResultColumnName(field - inputBoxes);
            column.editable = field == headers.size() - 1;
            // Room for a group's name and a few words of a note.
            if (!column.number)
                column.chars = column.editable ? 30 : ResultColumnName(field - inputBoxes) == "Group" ? 42 : 0;
            columns.push_back(std::move(column));
        }
        if (!resultsWindow.Create(this, "ResultsTable", "Results Table", std::move(columns), &m_resultsSource))
            return;
        resultsWindow.KeepSizeIn(&m_settings);
        resultsWindow.AddCommand(copyRows, "Copy", "Ctrl+C");
        resultsWindow.AddCommand(copyRowsAsColumns, "Copy All Rows", "Ctrl+Shift+C");
        resultsWindow.AddCommand(saveRowsAs, "Save Table As...", "Ctrl+Shift+S");
        resultsWindow.AddCommand(printRows, "Print Page...", "Ctrl+P");
        resultsWindow.AddCommand(deleteRows, "Delete Rows", "Del", true);
        resultsWindow.AddCommand(undoTable, "Undo", "Ctrl+Z");
        resultsWindow.AddCommand(compareRows, "Compare", "Ctrl+K", true);
        resultsWindow.AddCommand(loadRow, "Load Into Form", "Return", true);
        resultsWindow.KeysOnTableOnly(loadRow);
        resultsWindow.CommandEvent.Connect(this, &CalcForm::ResultsTable_Command);
        resultsWindow.SelectionEvent.Connect(this, &CalcForm::ResultsTable_Selection);
        AddFormKeysTo(resultsWindow);
    }
    resultsWindow.Open();
    ResultsTable_Selection(&resultsWindow, nullptr);
}

bool CalcForm::BarrelList_DoubleClick(WObject *, WEventData *)
{
    OpenResultsTable();
    return false;
}

bool CalcForm::ResultsTable_Selection(WObject *, WEventData *)
{
    const std::size_t selected = static_cast<std::size_t>(resultsWindow.SelectedCount());
    const bool some = selected > 0;
    resultsWindow.SetCommandText(copyRows, some ? "Copy " + rowsText(selected, "Row", " Rows") : "Copy");
    resultsWindow.EnableCommand(copyRows, some);
    resultsWindow.SetCommandText(copyRowsAsColumns,
                                 some ? "Copy " + rowsText(selected, "Row", " Rows") + " as Columns" : "Copy All Rows");
    resultsWindow.SetCommandText(saveRowsAs,
                                 some ? "Save " + rowsText(selected, "Row", " Rows") + " As..." : "Save Table As...");
    resultsWindow.SetCommandText(printRows, some ? "Print " + rowsText(selected, "Row", " Rows") + "..." : "Print Page...");
    resultsWindow.SetCommandText(deleteRows, some ? "Delete " + rowsText(selected, "Row", " Rows") : "Delete Rows");
    resultsWindow.EnableCommand(deleteRows, some);
    resultsWindow.EnableCommand(compareRows, selected == 2);
    RefreshTableCommands();
    resultsWindow.EnableCommand(loadRow, selected == 1);
    return false;
}

bool CalcForm::ResultsTable_Command(WObject *, WEventData *event)
{
    const std::vector<int> selected = resultsWindow.SelectedRows();
    // While the command runs, the table's commands take the selected rows.
    struct Only {
        const std::vector<int> *&only;
        ~Only() { only = nullptr; }
    } only{m_onlyRows};
    if (!selected.empty())
        m_onlyRows = &selected;
    switch (static_cast<WCommandEventData *>(event)->command) {
    case copyRows: {
        std::string text;
        for (const int row : selected)
            text += BarrelList->GetString(row).str() + "\n";
        WClipboard::SetText(WString(text));
        break;
    }
    case copyRowsAsColumns:
        try {
            WClipboard::SetText(WString(TableText(false)));
        } catch (const std::bad_alloc &) {
            WMessageBox::Show(this, "Copy All Rows", "The table was not copied: there is not enough memory.");
        }
        break;
    case saveRowsAs:
        SaveTable();
        break;
    case printRows:
        buttonPrint_Click(buttonPrint, nullptr);
        break;
    case deleteRows:
        DeleteRows(selected);
        break;
    case undoTable:
        UndoTable();
        break;
    case compareRows:
        if (selected.size() == 2)
            CompareRows(selected[0], selected[1]);
        break;
    case loadRow:
        if (selected.size() == 1)
            LoadIntoForm(selected[0]);
        break;
    default:
        break;
    }
    return false;
}

int CalcForm::UsedRowCount() const
{
    return m_onlyRows ? static_cast<int>(m_onlyRows->size()) : BarrelList->GetCount();
}

int CalcForm::UsedRow(int i) const { return m_onlyRows ? (*m_onlyRows)[static_cast<std::size_t>(i)] : i; }

void CalcForm::SetNote(int row, const std::string &note)
{
    if (!rowRecords.SetNote(static_cast<std::size_t>(row), note)) {
        WMessageBox::Show(this, "Results Table", "The note was not kept: there is not enough memory.");
        return;
    }
    m_keptTable->KeepAllRows();
}

void CalcForm::DeleteRows(const std::vector<int> &rows)
{
    if (rows.empty())
        return;
    // The rows a table file still brings go in first: the places are the
    // list's as it will be.
    FinishTableWork();
    // Every row: a clear, whose rows stay where they lie instead of being
    // copied (a million rows would take seconds and their size again).
    if (static_cast<int>(rows.size()) == BarrelList->GetCount()) {
        clearTable_Click(clearTable, nullptr);
        m_history.MarkClearDeleted();
        RefreshUndoCommand();
        return;
    }
    TableHistory::Step undo;
    try {
        undo.rows = rows;
        for (const int row : rows) {
            undo.texts.push_back(BarrelList->GetString(row).str());
            if (rowRecords.Has(static_cast<std::size_t>(row)))
                undo.records.push_back(rowRecords.Save(static_cast<std::size_t>(row)));
        }
        // A row without a record cannot be put back with one.
        if (undo.records.size() != rows.size())
            undo.records.clear();
        undo.kept = m_keptTable->LinesOf(rows);
        std::vector<std::size_t> places(rows.begin(), rows.end());
        if (!BarrelList->RemoveRows(rows) || !rowRecords.Remove(places))
            WMessageBox::Show(this, "Delete Rows", "There is not enough memory to delete the rows; rows behind them may be lost.");
        m_history.Push(std::move(undo));
        m_keptTable->KeepAllRows();
    } catch (const std::bad_alloc &) {
        WMessageBox::Show(this, "Delete Rows", "The rows were not deleted: there is not enough memory.");
        return;
    }
    resultsWindow.RowsChanged();
    RefreshUndoCommand();
    ResultsTable_Selection(&resultsWindow, nullptr);
}

void CalcForm::UndoTable()
{
    FinishTableWork();
    if (m_history.Empty())
        return;
    TableHistory::Step undo = m_history.Pop();
    // A clear of an earlier run carries its rows, as a deletion does.
    if (undo.clear && undo.texts.empty()) {
        const int since = BarrelList->GetCount();
        if (BarrelList->UndoClear()) {
            rowRecords.UndoClear();
            m_keptTable->KeepUndone(BarrelList->GetCount() - since);
        }
    } else {
        std::vector<std::size_t> places(undo.rows.begin(), undo.rows.end());
        if (!BarrelList->InsertRows(undo.rows, undo.texts)
            || (!undo.records.empty() && !rowRecords.Insert(places, undo.records)))
            WMessageBox::Show(this, "Undo", "There is not enough memory to put every row back.");
        m_keptTable->KeepAllRows();
    }
    resultsWindow.RowsChanged();
    resultsWindow.SelectRows(undo.rows);
    RefreshUndoCommand();
}

void CalcForm::UndoClearTable() { UndoTable(); }

std::string CalcForm::UndoText() const { return m_history.Text(); }

void CalcForm::RefreshUndoCommand()
{
    const bool any = !m_history.Empty();
    const std::string text = UndoText();
    BarrelList->SetCommandText(undoClearTable, any ? text : "Undo Clear Table");
    BarrelList->EnableCommand(undoClearTable, any);
    m_undoOffered = any;
    resultsWindow.SetCommandText(undoTable, text);
    resultsWindow.EnableCommand(undoTable, any);
    RefreshTableCommands();
    m_keptTable->KeepHistory();
}

void CalcForm::TableCleared()
{
    m_history.Cleared(BarrelList->CanUndoClear());
    resultsWindow.RowsChanged();
    RefreshUndoCommand();
}

void CalcForm::TableRowAdded()
{
    // A clear whose rows the list no longer keeps ends the history there.
    if (!BarrelList->CanUndoClear() && m_history.ClearForgotten())
        RefreshUndoCommand();
    RefreshTableCommands();
    if (m_loadedFrom > 0)
        ShowLoadedFrom(0);
}

std::vector<std::vector<std::string>> CalcForm::CompareLines(int a, int b)
{
    const std::vector<std::string> headers = HeaderFields(m_metric);
    const std::vector<std::string> first = RowFields(a);
    const std::vector<std::string> second = RowFields(b);
    std::vector<std::vector<std::string>> lines;
    for (const std::size_t field : ResultsOrder()) {
        std::vector<std::string> line{headers[field], first[field], second[field], "", ""};
        bool number = field < inputBoxes;
        bool percent = false;
        if (!number)
            for (const NumberField &f : numberFields)
                if (f.name == ResultColumnName(field - inputBoxes))
                    number = percent = true;
        if (number) {
            const double x = RowNumber(a, field);
            const double y = RowNumber(b, field);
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

void CalcForm::CompareRows(int a, int b)
{
    std::vector<std::vector<std::string>> lines;
    try {
        lines = CompareLines(a, b);
    } catch (const std::bad_alloc &) {
        WMessageBox::Show(this, "Compare", "There is not enough memory to compare the rows.");
        return;
    }
    const std::string rowA = "A (row " + std::to_string(a + 1) + ")";
    const std::string rowB = "B (row " + std::to_string(b + 1) + ")";
    compareWindow.Show(this, "CompareRows", "Compare Rows " + std::to_string(a + 1) + " and " + std::to_string(b + 1),
                       {"Field", rowA, rowB, "B \u2212 A", "B \u2212 A (%)"}, lines, {false, true, true, true, true});
    std::vector<int> differing;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i][1] != lines[i][2])
            differing.push_back(static_cast<int>(i));
    compareWindow.MarkLines(differing, "A and B differ");
    AddFormKeysTo(compareWindow);
}
