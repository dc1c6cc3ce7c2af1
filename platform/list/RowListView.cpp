#include "RowListView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHoverEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <utility>

namespace {

int clampToInt(qint64 value) { return static_cast<int>(std::clamp<qint64>(value, INT_MIN / 2, INT_MAX / 2)); }

int rowsOf(const QAbstractItemView *view)
{
    return view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
}

QModelIndex indexOf(const QAbstractItemView *view, int row)
{
    return view->model() ? view->model()->index(row, 0, view->rootIndex()) : QModelIndex();
}

// One row, as a reader sees it: a cell of the one column.
class RowAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    RowAccessible(QAbstractItemView *view, int row) : m_view(view), m_row(row) {}

    bool isValid() const override { return m_view && m_row < rowsOf(m_view); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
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
        state.offscreen = !m_view->viewport()->rect().intersects(m_view->visualRect(index));
        state.invisible = state.offscreen;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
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
        return cell && child->parent() == this ? cell->rowIndex() : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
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
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::RowsInserted ||
            event->firstRow() < rowCount() - 1 - (event->lastRow() - event->firstRow()))
            dropCells();
    }

private:
    QAbstractItemView *view() const { return static_cast<QAbstractItemView *>(widget()); }

    void dropCells() const
    {
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    mutable QHash<int, QAccessible::Id> m_cells; // row to its cell
};

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    if (className == QLatin1String(RowListView::staticMetaObject.className()) && object->isWidgetType())
        return new RowListAccessible(static_cast<RowListView *>(object));
    return nullptr;
}

} // namespace

RowListView::RowListView(QWidget *parent) : QAbstractItemView(parent)
{
    // The toolkit has readers' interfaces for its own item views only.
    static const bool accessible = (QAccessible::installFactory(accessibleFor), true);
    Q_UNUSED(accessible);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Tab and Shift+Tab go down and up the rows before they leave the view.
    setTabKeyNavigation(true);
}

void RowListView::setRowHeight(int height)
{
    height = std::max(height, 1);
    if (height == m_rowHeight)
        return;
    m_rowHeight = height;
    m_appendedFrom = wholeLayout;
    scheduleDelayedItemsLayout();
}

int RowListView::rowCount() const { return rowsOf(this); }

int RowListView::rowsPerPage() const { return std::max(viewport()->height() / m_rowHeight, 1); }

qint64 RowListView::rowAtY(int y) const
{
    const qint64 content = m_offset + y;
    // Rounded down, also above the first row.
    return content >= 0 ? content / m_rowHeight : (content + 1) / m_rowHeight - 1;
}

qint64 RowListView::offsetForScrollBar() const
{
    const QScrollBar *bar = verticalScrollBar();
    if (bar->maximum() > 0 && bar->value() == bar->maximum())
        return std::max(qint64(rowCount()) * m_rowHeight - viewport()->height(), qint64(0));
    return qint64(bar->value()) * m_rowHeight;
}

void RowListView::followScrollBar()
{
    const qint64 offset = offsetForScrollBar();
    const qint64 by = m_offset - offset;
    if (by == 0)
        return;
    m_offset = offset;
    // Moves the drawn rows and the parts still waiting to be drawn; only
    // what that uncovers is drawn anew.
    scrollDirtyRegion(0, clampToInt(by));
    viewport()->scroll(0, clampToInt(by));
}

int RowListView::verticalOffset() const { return clampToInt(m_offset); }

QRect RowListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || index.column() != 0)
        return {};
    const qint64 top = qint64(index.row()) * m_rowHeight - m_offset;
    return {0, clampToInt(top), viewport()->width(), m_rowHeight};
}

QModelIndex RowListView::indexAt(const QPoint &point) const
{
    if (!model() || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const qint64 row = rowAtY(point.y());
    if (row < 0 || row >= rowCount())
        return {};
    return model()->index(static_cast<int>(row), 0, rootIndex());
}

void RowListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (rect.isNull())
        return;
    const int row = index.row();
    const int page = rowsPerPage();
    const bool above = rect.top() < 0;
    const bool below = rect.bottom() >= viewport()->height();
    QScrollBar *bar = verticalScrollBar();
    switch (hint) {
    case EnsureVisible:
        if (above)
            bar->setValue(row);
        else if (below)
            bar->setValue(row - page + 1);
        break;
    case PositionAtTop:
        bar->setValue(row);
        break;
    case PositionAtBottom:
        bar->setValue(row - page + 1);
        break;
    case PositionAtCenter:
        bar->setValue(row - page / 2);
        break;
    }
}

QModelIndex RowListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int rows = rowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, 0, rootIndex());
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        --row;
        break;
    case MoveDown:
    case MoveNext:
        ++row;
        break;
    case MovePageUp:
        row -= rowsPerPage();
        break;
    case MovePageDown:
        row += rowsPerPage();
        break;
    // As in a table: Home and End alone go to the start or end of the row,
    // which in one column is where the cursor is; with Ctrl, to the first or
    // last row.
    case MoveHome:
        if (modifiers & Qt::ControlModifier)
            row = 0;
        break;
    case MoveEnd:
        if (modifiers & Qt::ControlModifier)
            row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        break;
    }
    return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
}

void RowListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    QItemSelection selection;
    const QRect area = rect.normalized();
    if (model() && area.right() >= 0 && area.left() < viewport()->width()) {
        const qint64 first = std::max(rowAtY(area.top()), qint64(0));
        const qint64 last = std::min(rowAtY(area.bottom()), qint64(rowCount()) - 1);
        if (first <= last)
            selection.select(model()->index(static_cast<int>(first), 0, rootIndex()),
                             model()->index(static_cast<int>(last), 0, rootIndex()));
    }
    selectionModel()->select(selection, command);
}

QRegion RowListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex() || range.left() > 0)
            continue;
        const QRect rows = visualRect(model()->index(range.top(), 0, rootIndex()))
                               .united(visualRect(model()->index(range.bottom(), 0, rootIndex())));
        region += rows.intersected(viewport()->rect());
    }
    return region;
}

void RowListView::initViewItemOption(QStyleOptionViewItem *option) const
{
    QAbstractItemView::initViewItemOption(option);
    // A selected row is highlighted across its whole width.
    option->showDecorationSelected = true;
}

bool RowListView::viewportEvent(QEvent *event)
{
    // Hover events come only where the style asks for them.
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        m_hoverRow = indexAt(static_cast<QHoverEvent *>(event)->position().toPoint()).row();
        break;
    case QEvent::HoverLeave:
        m_hoverRow = -1;
        break;
    default:
        break;
    }
    return QAbstractItemView::viewportEvent(event);
}

void RowListView::paintEvent(QPaintEvent *event)
{
    const int rows = rowCount();
    if (rows == 0)
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() || viewport()->hasFocus();
    const QItemSelectionModel *selection = selectionModel();
    // Only the rows under each part of the region: a scroll by one row
    // leaves a strip at the top and one at the bottom. The parts come from
    // top to bottom, and the painter keeps to the region, so a row drawn for
    // one part is whole in all of them.
    int drawn = -1;
    for (const QRect &part : event->region()) {
        const int first = static_cast<int>(std::max(rowAtY(part.top()), qint64(drawn) + 1));
        const int last = static_cast<int>(std::min(rowAtY(part.bottom()), qint64(rows) - 1));
        for (int row = first; row <= last; ++row) {
            const QModelIndex index = model()->index(row, 0, rootIndex());
            option.rect = visualRect(index);
            option.state = state;
            if (selection && selection->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (row == m_hoverRow)
                option.state |= QStyle::State_MouseOver;
            if (focused && index == current)
                option.state |= QStyle::State_HasFocus;
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
        drawn = std::max(drawn, last);
    }
}

void RowListView::fitScrollBar()
{
    const int page = rowsPerPage();
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(1);
    bar->setPageStep(page);
    bar->setRange(0, std::max(rowCount() - page, 0));
    horizontalScrollBar()->setRange(0, 0);
}

void RowListView::updateGeometries()
{
    fitScrollBar();
    followScrollBar();
    QAbstractItemView::updateGeometries();
}

// The scroll bar counts rows; what is drawn moves by pixels.
void RowListView::scrollContentsBy(int, int) { followScrollBar(); }

void RowListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent != rootIndex())
        return;
    // The scroll bar is still as the last layout left it.
    if (!m_followEnd)
        m_followEnd = verticalScrollBar()->value() == verticalScrollBar()->maximum();
    if (end + 1 < rowCount())
        m_appendedFrom = wholeLayout; // not at the end: the rows below move
    else if (m_appendedFrom == noAppend)
        m_appendedFrom = start;
    scheduleDelayedItemsLayout();
}

void RowListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    m_appendedFrom = wholeLayout;
    scheduleDelayedItemsLayout();
}

void RowListView::reset()
{
    QAbstractItemView::reset();
    // An emptied list shows its end, so its next rows are followed.
    m_appendedFrom = wholeLayout;
    m_followEnd = true;
}

void RowListView::doItemsLayout()
{
    const int first = m_appendedFrom;
    const bool follow = m_followEnd;
    m_appendedFrom = noAppend;
    m_followEnd = false;
    if (first < 0) {
        QAbstractItemView::doItemsLayout();
        if (follow)
            scrollToBottom();
        return;
    }
    // Only rows were added at the end: the rows on screen stay as they are,
    // so only the scroll bar and the new rows need drawing (a scroll moves
    // the drawn rows up and draws the line it uncovers).
    // One scroll from where the rows were drawn to the end: the offset in
    // between, with the bar no longer at its end, would draw a line more.
    fitScrollBar();
    if (follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    followScrollBar();
    QAbstractItemView::updateGeometries();
    const QRect added = visualRect(model()->index(first, 0, rootIndex()))
                            .united(visualRect(model()->index(rowCount() - 1, 0, rootIndex())))
                            .intersected(viewport()->rect());
    if (!added.isEmpty())
        viewport()->update(added);
}

// A reader follows the cursor and the selection as the toolkit's own views
// tell them.
void RowListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (QAccessible::isActive() && current.isValid() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
    QAbstractItemView::currentChanged(current, previous);
}

void RowListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    if (QAccessible::isActive()) {
        const auto tell = [this](const QItemSelection &rows, QAccessible::Event type) {
            if (rows.isEmpty())
                return;
            QAccessibleEvent event(this, type);
            event.setChild(rows.first().top());
            QAccessible::updateAccessibility(&event);
        };
        tell(selected, QAccessible::SelectionAdd);
        tell(deselected, QAccessible::SelectionRemove);
    }
    QAbstractItemView::selectionChanged(selected, deselected);
}
