/*
 * Answers a screen reader's questions about an item view from the view's model, selection and
 * geometry at the moment of asking, so no text or state is copied that could go stale. A reader's
 * request for a child reaches cellAt, which makes the row's cell on first use, registers it with
 * QAccessible and keeps its id by row number. A cell holds just the view and that number, and
 * turns it into a model index again on each call. The numbers must therefore stay true:
 * modelChange drops the cells when rows may have moved, and the destructor drops those left.
 */
#include "RowListAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>
#include <QWindow>

#include <utility>

namespace {

int rowsOf(const QAbstractItemView *view)
{
    return view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
}

// The row is passed on unchecked; selectRow and unselectRow hand in a reader's number as it comes
// and test the index they get back.
QModelIndex indexOf(const QAbstractItemView *view, int row)
{
    return view->model() ? view->model()->index(row, 0, view->rootIndex()) : QModelIndex();
}

// One row, as a reader sees it: a cell of the one column.
class RowAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    RowAccessible(QAbstractItemView *view, int row) : m_view(view), m_row(row) {}

    // The view is tested first because the pointer is null once the view is gone. With 5 rows
    // left, the cell of row 4 is valid and that of row 5 is not.
    bool isValid() const override { return m_view && m_row < rowsOf(m_view); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // QAccessible keeps one interface per object, so this is the very table that made the cell,
    // and indexOfChild can compare pointers.
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_view); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        return indexOf(m_view, m_row).data(Qt::AccessibleTextRole).toString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect counts from the viewport's corner, while a reader wants screen positions. In
        // a RowListView with rows 20 pixels high and scrolled by 40, row 3 starts at 3 * 20 - 40 =
        // 20 below that corner.
        const QRect shown = m_view->visualRect(indexOf(m_view, m_row));
        return {m_view->viewport()->mapToGlobal(shown.topLeft()), shown.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = true;
        state.focusable = true;
        state.selected = isSelected();
        const QModelIndex index = indexOf(m_view, m_row);
        state.focused = m_view->hasFocus() && m_view->currentIndex() == index;
        // A row showing by one pixel still counts as on screen. In a viewport 200 high, a row
        // starting at 199 is on screen and one starting at 200 is not.
        state.offscreen = !m_view->viewport()->rect().intersects(m_view->visualRect(index));
        state.invisible = state.offscreen;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast must come before the pointer becomes void: the cell interface is the second
        // base, and its address differs from that of the object.
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this)
                                                       : nullptr;
    }

    bool isSelected() const override
    {
        return isValid() && m_view->selectionModel() && m_view->selectionModel()->isRowSelected(m_row, m_view->rootIndex());
    }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<QAbstractItemView> m_view;
    // Fixed for the cell's life, so a cell can't follow its row to another place.
    int m_row;
};

// The view as a reader sees it: a table of one column, its rows the cells.
// A cell is made only when a reader asks for it.
class RowListAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit RowListAccessible(QAbstractItemView *view) : QAccessibleWidget(view, QAccessible::Table) {}
    ~RowListAccessible() override { dropCells(); }

    int childCount() const override { return rowCount(); }
    QAccessibleInterface *child(int index) const override { return cellAt(index, 0); }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        auto *cell = const_cast<QAccessibleInterface *>(child)->tableCellInterface();
        // An interface that is no table cell, or a cell of another table, gives -1.
        return cell && child->parent() == this ? cell->rowIndex() : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // indexAt expects viewport coordinates, not those of the view with its frame.
        const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(at);
        return index.isValid() ? cellAt(index.row(), 0) : nullptr;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }

    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (row < 0 || row >= rowCount() || column != 0)
            return nullptr;
        if (const auto found = m_cells.constFind(row); found != m_cells.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto *cell = new RowAccessible(view(), row);
        // QAccessible owns the cell from here on; the table keeps the id alone and must give it
        // back through dropCells.
        m_cells.insert(row, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    int selectedCellCount() const override { return selectedRowCount(); }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        for (const int row : selectedRows())
            cells << cellAt(row, 0);
        return cells;
    }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    int columnCount() const override { return 1; }
    int rowCount() const override { return rowsOf(view()); }
    QList<int> selectedColumns() const override { return {}; }

    QList<int> selectedRows() const override
    {
        QList<int> rows;
        if (const QItemSelectionModel *selection = view()->selectionModel())
            for (const QModelIndex &index : selection->selectedRows())
                rows << index.row();
        return rows;
    }

    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override
    {
        return view()->selectionModel() && view()->selectionModel()->isRowSelected(row, view()->rootIndex());
    }

    bool selectRow(int row) override
    {
        const QModelIndex index = indexOf(view(), row);
        if (!index.isValid() || !view()->selectionModel())
            return false;
        // Replaces the earlier selection, so one row stays selected. The current row, and with it
        // the keyboard cursor, doesn't move.
        view()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return true;
    }

    bool unselectRow(int row) override
    {
        const QModelIndex index = indexOf(view(), row);
        if (!index.isValid() || !view()->selectionModel())
            return false;
        view()->selectionModel()->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return true;
    }

    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    // Rows are added at the end, where they take no cell's number; any other
    // change renumbers the rows.
    void modelChange(QAccessibleTableModelChangeEvent *event) override
    {
        // The count already includes the new rows, so the right side is the count before them. Two
        // rows added to 10 arrive as 10 to 11 with a count of 12: 10 < 12 - 1 - 1 is false and the
        // cells stay. Inserted as 3 to 4, 3 < 10 holds and they go.
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::RowsInserted ||
            event->firstRow() < rowCount() - 1 - (event->lastRow() - event->firstRow()))
            dropCells();
    }

private:
    QAbstractItemView *view() const { return static_cast<QAbstractItemView *>(widget()); }

    void dropCells() const
    {
        // Deletes the cells themselves, so pointers handed out earlier end here; the hash is
        // emptied next, or cellAt would look up dead ids.
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    // Mutable because the const cellAt fills it on demand.
    mutable QHash<int, QAccessible::Id> m_cells; // row to its cell
};

} // namespace

QAccessibleInterface *MakeRowListAccessible(QAbstractItemView *view) { return new RowListAccessible(view); }
