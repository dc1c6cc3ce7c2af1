// Questions before rows are lost: turning Keep Table Between Runs off, and
// ending the program with rows that are neither kept nor saved; and the
// table's commands disabled while there is nothing for them to act on.
#include "CalcForm.h"
#include "KeptTable.h"

#include "WQuestionBox.h"

#include <functional>
#include <new>
#include <string>

namespace {

WString rowsOf(int rows) { return WString(rows == 1 ? std::string("1 row") : std::to_string(rows) + " rows"); }

} // namespace

bool CalcForm::ChooseKeepTable(bool keep)
{
    if (keep || !m_keptTable->Keeps()) {
        SetKeepTable(keep);
        // The undo history is kept with the table again.
        RefreshUndoCommand();
        return true;
    }
    enum { leaveFile, deleteFile, cancel };
    const int answer = WQuestionBox::Ask(
        this, "Keep Table Between Runs",
        WString("The table is no longer to be kept between runs. What becomes of the file that keeps its ")
            + rowsOf(BarrelList->GetCount()) + ", \"" + m_keptTable->Path()
            + "\"?\n\nKept, the file stays as it is, and its rows come back when Keep Table Between Runs is turned "
              "on again. Deleted, it is gone once the program starts again; until then, turning Keep Table "
              "Between Runs on again brings it back. The rows stay in the window either way.",
        {"&Keep the File", "&Delete the File", "Cancel"}, leaveFile, cancel);
    if (answer == cancel)
        return false;
    m_keptTable->SetKeeping(false, answer == leaveFile);
    return true;
}

bool CalcForm::TableUnsaved()
{
    if (!BarrelList || BarrelList->GetCount() == 0 || m_keptTable->Keeps())
        return false;
    try {
        return m_savedTable != std::hash<std::string>{}(TableText(true));
    } catch (const std::bad_alloc &) {
        return true;
    }
}

void CalcForm::TableSaved()
{
    // A selection saved from the Results Table is not the table.
    if (m_results.OnlyRows())
        return;
    try {
        m_savedTable = std::hash<std::string>{}(TableText(true));
    } catch (const std::bad_alloc &) {
        m_savedTable.reset();
    }
}

bool CalcForm::MayQuit()
{
    if (!TableUnsaved())
        return true;
    enum { save, quit, cancel };
    const int answer = WQuestionBox::Ask(
        this, "Quit",
        WString("The table's ") + rowsOf(BarrelList->GetCount())
            + " are neither kept between runs nor saved, and are lost when the program ends. Save the table "
              "first?",
        {"&Save", "&Quit", "Cancel"}, save, cancel);
    if (answer == quit)
        return true;
    if (answer == cancel)
        return false;
    // A save cancelled or failed keeps the program running.
    SaveTable();
    return !TableUnsaved();
}

void CalcForm::RefreshTableCommands()
{
    if (!BarrelList)
        return;
    const bool rows = BarrelList->GetCount() > 0;
    BarrelList->EnableCommand(copyAllRows, rows);
    BarrelList->EnableCommand(saveTableAs, rows);
    resultsWindow.EnableCommand(copyRowsAsColumns, rows);
    resultsWindow.EnableCommand(saveRowsAs, rows);
}
