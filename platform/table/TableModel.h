// The rows of a table window as an item model: the owner's rows, fetched a
// cell at a time through a WTableSource, in the owner's order or sorted by
// one column. Sorting keeps a permutation of the owner's rows; nothing of a
// row is copied but its sort key while a sort runs. Inside the platform layer
// only.
#pragma once

#include "WTableSource.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    TableModel(WTableSource *source, std::vector<WTableColumn> columns, QObject *parent);
    // A sort still running is stopped, and its thread waited for: it gives
    // up at its next comparison.
    ~TableModel() override;

    const std::vector<WTableColumn> &Columns() const { return m_columns; }
    // New headings, one per column in column order (a shorter list leaves
    // the rest as they are); the rows stay as they are.
    void SetHeadings(const std::vector<std::string> &headings);
    // The owner's row shown as view row `row`.
    int SourceRow(int row) const;
    // The view row that shows the owner's row `source`, or -1.
    int ViewRow(int source) const;

    // The owner's rows changed in any way: everything is fetched again, and
    // a sort still running is dropped.
    void Reload();
    // Rows were added behind the owner's last row. While a sort runs they
    // are shown behind the rows it was given, and go into its order when it
    // ends.
    void Appended();

    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }
    // The permutation for `column` in `order` from keys taken now; `done`
    // runs on the window's thread with it, at once or (many rows, `threaded`)
    // once a worker thread has sorted them. Rows appended in the meantime
    // are merged in (or, many, sorted again with the rest); a reload, an
    // Unsort or another sort in the meantime drops it, and its `done`.
    void Sort(int column, Qt::SortOrder order, bool threaded, std::function<void()> done);
    // Back to the owner's order.
    void Unsort();
    bool Sorting() const { return m_pending != 0; }
    // Rows appended during a sort up to this many go into its order when it
    // ends; more are sorted again with the rest.
    static constexpr int rowsMergedAtOnce = 1024;

    void SetFixedFont(const QFont &font) { m_fixed = font; }
    const QFont &FixedFont() const { return m_fixed; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A sort began on a worker thread, over `rows` rows (again, when rows
    // added meanwhile were too many to merge in).
    void sortStarted(int rows);
    // No sort runs any more: the last one ended, or was dropped.
    void sortEnded();

private:
    // Whether the owner's row `a` sorts before row `b` in the order asked.
    bool before(int a, int b) const;
    // The worker's permutation of the first `rows` rows, taken on the
    // window's thread: the rows appended since merged in, then shown.
    void sorted(std::vector<int> order, int rows);
    void applyOrder(std::vector<int> order);
    // No sort is running any more (the worker of one still running is told
    // to stop): said once, when one was.
    void endSort();
    // Unsorted: the owner's order shown again, no sort pending.
    void showOwnersOrder();

    WTableSource *m_source;
    std::vector<WTableColumn> m_columns;
    int m_rows = 0;
    std::vector<int> m_order;    // view row -> owner's row; empty: the owner's order
    std::vector<int> m_position; // owner's row -> view row, while sorted
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    unsigned m_generation = 0; // a reload makes a running sort's result stale
    unsigned m_pending = 0;    // the generation a running sort belongs to, or 0
    std::function<void()> m_done;              // the running sort's `done`
    std::shared_ptr<std::atomic<bool>> m_stop; // tells the running sort's worker to give up
    std::vector<QPointer<QThread>> m_workers;  // workers not yet deleted
    QFont m_fixed;
};
