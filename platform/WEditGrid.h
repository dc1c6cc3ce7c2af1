// WEditGrid: a grid of text cells the user types into, under headings, in a
// window built from a template (a QTableWidget, the template's "Grid" item).
// Adds ChangeEvent, raised once each time the user edits a cell (never for
// a change made from code), and rows inserted and removed at a place.
#pragma once

#include "WWindow.h"

#include <string>
#include <vector>

class WEditGrid : public WWindow {
public:
    // The user edited a cell.
    WEvent ChangeEvent;

    void SetHeadings(const std::vector<std::string> &headings);
    int RowCount() const;
    // Makes the grid `rows` rows long, empty rows added at the end.
    void SetRowCount(int rows);
    // An empty row before `row` (at the end for RowCount()).
    void InsertRow(int row);
    void RemoveRow(int row);
    std::string Cell(int row, int column) const;
    // Quietly: the program's own write is no edit.
    void SetCell(int row, int column, const std::string &text);
    // The row of the cell with the focus, or -1.
    int CurrentRow() const;
    void SetCurrentCell(int row, int column);

protected:
    bool Accepts(QWidget *widget) const override;
    void Attached() override;

private:
    int m_setting = 0;
};
