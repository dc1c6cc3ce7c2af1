/*
 * Wraps a QTableWidget and turns its cellChanged signal into ChangeEvent for the user's edits
 * alone. Qt emits that signal for changes from code too, so the methods that change rows or cell
 * text raise m_setting around the Qt call, and the handler set up in Attached stays silent until
 * it is back at 0. A new method that writes cells needs the same bracket.
 */
#include "WEditGrid.h"

#include "QtSupport.h"
#include "SignalConnections.h"

#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

namespace {

QTableWidget *gridOf(QWidget *widget) { return static_cast<QTableWidget *>(widget); }

} // namespace

bool WEditGrid::Accepts(QWidget *widget) const { return qobject_cast<QTableWidget *>(widget) != nullptr; }

void WEditGrid::Attached()
{
    QTableWidget *grid = gridOf(GetWidget());
    WidgetConnections().Add(QObject::connect(grid, &QTableWidget::cellChanged, grid, [this](int, int) {
        // The signal arrives inside the setter's own Qt call, before the count drops again. Being
        // a count and not a flag, it stays above 0 through nested setters.
        if (m_setting == 0) {
            WEventData record;
            ChangeEvent.Raise(this, &record);
        }
    }));
}

void WEditGrid::SetHeadings(const std::vector<std::string> &headings)
{
    QTableWidget *grid = gridOf(GetWidget());
    if (!grid)
        return;
    QStringList labels;
    for (const std::string &heading : headings)
        labels << wqt::toQString(WString(heading));
    // The columns must exist before the labels are set, since Qt labels just the columns it has.
    // Fewer headings than before drop the surplus columns with their text.
    grid->setColumnCount(static_cast<int>(headings.size()));
    grid->setHorizontalHeaderLabels(labels);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

int WEditGrid::RowCount() const
{
    const QTableWidget *grid = gridOf(GetWidget());
    return grid ? grid->rowCount() : 0;
}

void WEditGrid::SetRowCount(int rows)
{
    if (QTableWidget *grid = gridOf(GetWidget())) {
        ++m_setting;
        // Shrinking cuts from the end: going from 5 rows to 3 loses rows 3 and 4 with their text.
        grid->setRowCount(rows);
        --m_setting;
    }
}

void WEditGrid::InsertRow(int row)
{
    if (QTableWidget *grid = gridOf(GetWidget())) {
        ++m_setting;
        grid->insertRow(row);
        --m_setting;
    }
}

void WEditGrid::RemoveRow(int row)
{
    if (QTableWidget *grid = gridOf(GetWidget())) {
        ++m_setting;
        grid->removeRow(row);
        --m_setting;
    }
}

std::string WEditGrid::Cell(int row, int column) const
{
    const QTableWidget *grid = gridOf(GetWidget());
    // A cell nothing was ever put in has no item, so it reads as empty text, as does a place
    // outside the grid.
    const QTableWidgetItem *item = grid ? grid->item(row, column) : nullptr;
    return item ? wqt::fromQString(item->text()).str() : std::string();
}

void WEditGrid::SetCell(int row, int column, const std::string &text)
{
    QTableWidget *grid = gridOf(GetWidget());
    if (!grid)
        return;
    ++m_setting;
    // Reusing an existing item keeps its font and flags; a new one belongs to the grid once set.
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(wqt::toQString(WString(text)));
    else
        grid->setItem(row, column, new QTableWidgetItem(wqt::toQString(WString(text))));
    --m_setting;
}

int WEditGrid::CurrentRow() const
{
    const QTableWidget *grid = gridOf(GetWidget());
    return grid ? grid->currentRow() : -1;
}

void WEditGrid::SetCurrentCell(int row, int column)
{
    // Moving the focus writes no text, so m_setting is left alone.
    if (QTableWidget *grid = gridOf(GetWidget()))
        grid->setCurrentCell(row, column);
}
