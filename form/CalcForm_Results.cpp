// The form's side of the Results Table (the window and Compare are
// ResultsFeature.*): what the window reads, the table's commands it runs,
// and Delete Rows with one undo history that puts back what Clear Table and
// Delete Rows took, the last first, each row where it was. A row's note
// lives in its record and goes into the CSV and the page.
#include "CalcForm.h"
#include "KeptTable.h"
#include "TableIntake.h"

#include "WClipboard.h"
#include "WMessageBox.h"

#include <new>

ResultsFeature::From CalcForm::ResultsFrom()
{
    ResultsFeature::From from;
    from.rows = [this] { return BarrelList ? BarrelList->GetCount() : 0; };
    from.rowText = [this](int row) { return BarrelList->GetString(row).str(); };
    from.record = [this](int row) { return rowRecords.Find(static_cast<std::size_t>(row), BarrelList->RowText(row)); };
    from.material = [this](std::size_t index) -> std::optional<calc::Material> {
        if (index >= MaterialCount())
            return std::nullopt;
        return MaterialAt(index);
    };
    for (std::size_t i = 0; i < ResultColumnCount(); ++i)
        from.columnNames.push_back(ResultColumnName(i));
    from.headers = [this] { return HeaderFields(m_metric); };
    from.rowFields = [this](int row) { return RowFields(row); };
    from.cell = [this](int row, std::size_t field) { return CommaField(field, RowField(row, field)); };
    from.keys = [this](std::size_t field) { return FieldKeys(field); };
    from.setNote = [this](int row, const std::string &note) { SetNote(row, note); };
    from.metric = [this] { return m_metric; };
    from.run = [this](ResultsCommand command, const std::vector<int> &selected) {
        switch (command) {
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
        case loadRow:
            if (selected.size() == 1)
                LoadIntoForm(selected[0]);
            break;
        default:
            break;
        }
    };
    from.selectionChanged = [this] { RefreshTableCommands(); };
    from.opened = [this](WWindow &window) { AddFormKeysTo(window); };
    from.settings = [this]() -> WSettings & { return m_settings.Store(); };
    return from;
}

bool CalcForm::BarrelList_DoubleClick(WObject *, WEventData *)
{
    OpenResultsTable();
    return false;
}

int CalcForm::UsedRowCount() const
{
    const std::vector<int> *only = m_results.OnlyRows();
    return only ? static_cast<int>(only->size()) : BarrelList->GetCount();
}

int CalcForm::UsedRow(int i) const
{
    const std::vector<int> *only = m_results.OnlyRows();
    return only ? (*only)[static_cast<std::size_t>(i)] : i;
}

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
    m_results.SelectionChanged();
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
