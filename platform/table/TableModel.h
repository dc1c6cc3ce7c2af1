// The rows of a table window as an item model: the owner's rows, fetched a
// cell at a time through a WTableSource, in the owner's order or sorted by
// one column. Sorting keeps a permutation of the owner's rows; nothing of a
// row is copied but its sort key while a sort runs. Inside the platform layer
// only.
#pragma once

#include "WTableSource.h"

#include <QAbstractTableModel>
#include <QFont>

#include <functional>
#include <string>
#include <vector>

class TableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    TableModel(WTableSource *source, std::vector<WTableColumn> columns, QObject *parent);

    const std::vector<WTableColumn> &Columns() const { return m_columns; }
    // The owner's row shown as view row `row`.
    int SourceRow(int row) const;
    // The view row that shows the owner's row `source`, or -1.
    int ViewRow(int source) const;

    // The owner's rows changed in any way: everything is fetched again.
    void Reload();
    // Rows were added behind the owner's last row.
    void Appended();

    int SortColumn() const { return m_sortColumn; }
    Qt::SortOrder SortOrder() const { return m_sortOrder; }
    // The permutation for `column` in `order` from keys taken now; `done`
    // runs on the window's thread with it, at once or (many rows, `threaded`)
    // once a worker thread has sorted them. A reload in the meantime drops it.
    void Sort(int column, Qt::SortOrder order, bool threaded, std::function<void()> done);
    // Back to the owner's order.
    void Unsort();
    bool Sorting() const { return m_pending != 0; }

    void SetFixedFont(const QFont &font) { m_fixed = font; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    // Whether the owner's row `a` sorts before row `b` in the order asked.
    bool before(int a, int b) const;
    void applyOrder(std::vector<int> order);

    WTableSource *m_source;
    std::vector<WTableColumn> m_columns;
    int m_rows = 0;
    std::vector<int> m_order;    // view row -> owner's row; empty: the owner's order
    std::vector<int> m_position; // owner's row -> view row, while sorted
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    unsigned m_generation = 0; // a reload makes a running sort's result stale
    unsigned m_pending = 0;    // the generation a running sort belongs to, or 0
    QFont m_fixed;
};
