// Open Table into a table that has rows: the rows read are shown and
// counted, with those the table already has (the same box texts, group,
// material and units), and the user chooses to append them or to replace
// the table with them; a replace is undone as Delete Rows is.
#include "CalcForm.h"
#include "KeptTable.h"

#include "WQuestionBox.h"

#include <numeric>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

std::string rowCount(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " row" : " rows");
}

} // namespace

std::string CalcForm::SameRowKey(int row)
{
    const std::optional<RowRecordView> record =
        rowRecords.Find(static_cast<std::size_t>(row), BarrelList->RowText(row));
    if (!record)
        return BarrelList->RowText(row).empty() ? std::string() : std::string(BarrelList->RowText(row));
    // Fields apart by a character no box text holds once read from a row.
    std::string key;
    for (std::size_t i = 0; i < inputBoxes; ++i)
        key.append(record->BoxText(InputBox(i))).push_back('\0');
    key.append(record->ContourText()).push_back('\0');
    key += std::to_string(record->Group()) + '\0' + std::to_string(record->Material()) + '\0'
           + (record->Metric() ? "mm" : "in");
    return key;
}

std::size_t CalcForm::RowsAlreadyIn(int first)
{
    std::unordered_set<std::string> before;
    for (int row = 0; row < first; ++row)
        before.insert(SameRowKey(row));
    std::size_t same = 0;
    for (int row = first; row < BarrelList->GetCount(); ++row)
        same += before.count(SameRowKey(row));
    return same;
}

CalcForm::OpenedRows CalcForm::TakeOpenedRows(int first, const WString &name)
{
    const int count = BarrelList->GetCount();
    if (first == 0)
        return OpenedRows::appended;
    const std::size_t came = static_cast<std::size_t>(count - first);
    const std::size_t same = RowsAlreadyIn(first);
    const WString text = WString(rowCount(came) + " came in from \"") + name + "\", "
                         + WString(std::to_string(same) + " of them already in the table (the same box texts, "
                                   "group, material and units).\nAppend them to the table's "
                                   + rowCount(static_cast<std::size_t>(first))
                                   + ", or replace the table with them?");
    // Escape or a closed window answers Cancel, the last button.
    switch (WQuestionBox::Ask(this, "Open Table", text, {"Append", "Replace", "Cancel"}, 0, 2)) {
    case 0:
        return OpenedRows::appended;
    case 1: {
        std::vector<int> earlier(static_cast<std::size_t>(first));
        std::iota(earlier.begin(), earlier.end(), 0);
        DeleteRows(earlier);
        return OpenedRows::replaced;
    }
    default:
        BarrelList->RemoveFrom(first);
        rowRecords.RemoveFrom(static_cast<std::size_t>(first));
        resultsWindow.RowsChanged();
        return OpenedRows::cancelled;
    }
}
