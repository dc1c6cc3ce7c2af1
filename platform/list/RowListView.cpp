#include "RowListView.h"

#include "RowListAccessible.h"

#include <QAccessible>
#include <QHoverEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

int clampToInt(qint64 value) { return static_cast<int>(std::clamp<qint64>(value, INT_MIN / 2, INT_MAX / 2)); }

int rowsOf(const QAbstractItemView *view)
{
    return view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
}

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    if (className == QLatin1String(RowListView::staticMetaObject.className()) && object->isWidgetType())
        return MakeRowListAccessible(static_cast<RowListView *>(object));
    return nullptr;
}

} // namespace

// A scroll bar that is drawn again only when it would look different. At the
// end of a long list every new row moves the bar's range and value, but not
// its handle by a pixel; the toolkit draws the bar again all the same, and
// its groove, taller than 96 pixel rows, is filled on the thread pool while
// the window's thread waits for it, which on a busy machine can take
// milliseconds. What a style draws of a bar is taken to follow from the
// places of its parts and whether it is at either end or has no range
// (Fusion's and the common style's drawing, checked on Qt 6.4.2 and 6.8.2,
// and only relied on before 6.9;
// tst_results' scrollBarDrawnAgainOnlyWhenItChanges fails otherwise); a
// style whose bars fade in and out keeps state of its own and is always
// drawn again.
class SteadyScrollBar final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

    // Changes of the range and value made between the two are drawn at the
    // end, if they changed the looks: a range that grows moves the handle
    // off the end until the value follows it.
    void Hold() { m_held = true; }
    void Release()
    {
        m_held = false;
        if (m_pending && changed())
            update();
        m_pending = false;
    }

protected:
    void sliderChange(SliderChange change) override
    {
        if (m_held)
            m_pending = true;
        else if (changed())
            QScrollBar::sliderChange(change);
    }

    void paintEvent(QPaintEvent *event) override
    {
        m_drawn = looks();
        QScrollBar::paintEvent(event);
    }

    // Any other change (state, style, palette, font) is drawn by its own
    // repaint, if the toolkit makes one; the next change of the range or
    // value is drawn in any case.
    void changeEvent(QEvent *event) override
    {
        m_drawn.reset();
        QScrollBar::changeEvent(event);
    }

private:
    struct Looks {
        QRect rect, subLine, addLine, subPage, addPage, slider, groove;
        QStyle::State state;
        bool empty, valueAtMinimum, valueAtMaximum, handleAtMinimum, handleAtMaximum;
        bool operator==(const Looks &) const = default;
    };

    bool changed() const
    {
        // Newer versions draw their bars in ways not checked against the
        // looks below: drawn again as the toolkit would.
        if (QT_VERSION >= QT_VERSION_CHECK(6, 9, 0))
            return true;
        return !m_drawn || *m_drawn != looks() || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this);
    }

    Looks looks() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QStyle *s = style();
        const auto part = [&](QStyle::SubControl sub) { return s->subControlRect(QStyle::CC_ScrollBar, &option, sub, this); };
        return {.rect = option.rect,
                .subLine = part(QStyle::SC_ScrollBarSubLine),
                .addLine = part(QStyle::SC_ScrollBarAddLine),
                .subPage = part(QStyle::SC_ScrollBarSubPage),
                .addPage = part(QStyle::SC_ScrollBarAddPage),
                .slider = part(QStyle::SC_ScrollBarSlider),
                .groove = part(QStyle::SC_ScrollBarGroove),
                .state = option.state,
                .empty = option.minimum == option.maximum,
                .valueAtMinimum = option.sliderValue == option.minimum,
                .valueAtMaximum = option.sliderValue == option.maximum,
                .handleAtMinimum = option.sliderPosition == option.minimum,
                .handleAtMaximum = option.sliderPosition == option.maximum};
    }

    std::optional<Looks> m_drawn;
    bool m_held = false;
    bool m_pending = false;
};

RowListView::RowListView(QWidget *parent) : QAbstractItemView(parent)
{
    // The view's own connections to its bar are made in its constructor, to
    // the bar it had; they go with it.
    m_bar = new SteadyScrollBar(Qt::Vertical, this);
    setVerticalScrollBar(m_bar);
    connect(m_bar, &QScrollBar::actionTriggered, this, &RowListView::verticalScrollbarAction);
    connect(m_bar, &QScrollBar::valueChanged, this, &RowListView::verticalScrollbarValueChanged);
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
    m_bar->Hold();
    fitScrollBar();
    m_bar->Release();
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
    m_bar->Hold();
    fitScrollBar();
    if (follow)
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    m_bar->Release();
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
