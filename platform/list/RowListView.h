// RowListView: an item view of one column of rows of one height, whose place
// on screen is worked out from the row number alone. Scrolls a row at a time;
// at the end of its scroll range the last row sits on the bottom edge.
#pragma once

#include <QAbstractItemView>

#include <QtGlobal>

class SteadyScrollBar;

// Not a QTableView: its hidden row header keeps an entry per row and works
// out every row's position again after each insertion, so adding a row would
// cost more the longer the list. Here nothing is kept per row. Readers get
// the view as a table of one column, as they got the table view.
class RowListView : public QAbstractItemView {
    Q_OBJECT

public:
    explicit RowListView(QWidget *parent);

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;

protected:
    void setRowHeight(int height);

    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;

    bool viewportEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void reset() override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    static constexpr int noAppend = -1;
    static constexpr int wholeLayout = -2;

    int rowCount() const;
    // Rows that fit the viewport whole; at least one.
    int rowsPerPage() const;
    // The row under viewport height y, unclamped.
    qint64 rowAtY(int y) const;
    // The offset the scroll bar asks for, in pixels.
    qint64 offsetForScrollBar() const;
    // The scroll bar's range and steps for the rows there are.
    void fitScrollBar();
    // Moves what is drawn to the scroll bar's offset.
    void followScrollBar();

    SteadyScrollBar *m_bar;
    int m_rowHeight = 1;
    qint64 m_offset = 0;           // how far the drawn rows are scrolled up, in pixels
    int m_appendedFrom = noAppend; // the first row added since the last layout
    bool m_followEnd = false;      // the last row was in view before it
    int m_hoverRow = -1;           // the row under the mouse, for styles that show it
};
