#include "TableModel.h"

#include "VisibleText.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <cmath>
#include <new>
#include <numeric>
#include <utility>

namespace {

// A cell shows this much of its text at most; a note may be pasted long.
constexpr std::size_t cellChars = 2000;

// The length is passed along, so a null byte inside the text does not end it early.
QString cellText(const std::string &text)
{
    const std::string shown = wtext::visible(text, cellChars);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

// Numbers in ascending order with a not-a-number after every other value,
// so that the order is strict and weak and a sort stays sound.
bool numberLess(double a, double b)
{
    // Two not-a-numbers come out equal here. With a plain < one would count as equal to both 1 and
    // 2, which are not equal to each other, and std::stable_sort may not be given such an order.
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

// Thrown out of a sort whose worker was told to stop.
struct Stopped {};

template <class Key>
std::vector<int> sortedOrder(const std::vector<Key> &keys, bool descending, bool (*less)(const Key &, const Key &),
                             const std::atomic<bool> &stop)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable: rows with equal keys keep the owner's order either way. A sort
    // that is no longer wanted gives up at its next comparison.
    const auto check = [&stop] {
        if (stop.load(std::memory_order_relaxed))
            throw Stopped{};
    };
    if (descending)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            check();
            return less(keys[b], keys[a]);
        });
    else
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            check();
            return less(keys[a], keys[b]);
        });
    return order;
}

bool doubleLess(const double &a, const double &b) { return numberLess(a, b); }

// The keys `key` gives rows 0 to `rows`, taken on as many threads as there
// are cores for them, the calling one among them, while nothing else runs
// on the window's thread. False without a thread or memory: the keys are
// then to be taken here alone.
template <class Key, class KeyOf>
bool keysOnThreads(int rows, const KeyOf &key, std::vector<Key> &keys)
{
    // Below this many rows a thread costs more than it takes off.
    constexpr int rowsPerThread = 50000;
    const int threads = std::clamp(std::min(QThread::idealThreadCount(), rows / rowsPerThread), 1, 8);
    if (threads < 2)
        return false;
    std::atomic<bool> failed{false};
    try {
        keys.resize(static_cast<std::size_t>(rows));
    } catch (const std::bad_alloc &) {
        return false;
    }
    const auto take = [&](int from, int to) {
        try {
            for (int r = from; r < to; ++r)
                keys[static_cast<std::size_t>(r)] = key(r);
        } catch (const std::bad_alloc &) {
            failed = true;
        }
    };
    std::vector<std::unique_ptr<QThread>> workers;
    const auto bound = [&](int i) { return static_cast<int>(static_cast<long long>(rows) * i / threads); };
    for (int i = 1; i < threads; ++i) {
        workers.emplace_back(QThread::create(take, bound(i), bound(i + 1)));
        workers.back()->start();
    }
    take(0, bound(1));
    for (const std::unique_ptr<QThread> &worker : workers)
        worker->wait();
    return !failed;
}
bool textLess(const std::string &a, const std::string &b) { return a < b; }

} // namespace

// The source is only pointed to, not owned, and must outlive the model's use of it.
TableModel::TableModel(WTableSource *source, std::vector<WTableColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_source(source), m_columns(std::move(columns))
{
}

TableModel::~TableModel()
{
    if (m_stop)
        m_stop->store(true);
    // Every worker still there has been told to stop (a sort dropped is told
    // so at once): none outlives the window.
    for (const QPointer<QThread> &worker : m_workers)
        if (worker) {
            worker->wait();
            delete worker.data();
        }
}

int TableModel::SourceRow(int row) const
{
    if (row < 0 || row >= m_rows)
        return -1;
    return m_order.empty() ? row : m_order[static_cast<std::size_t>(row)];
}

int TableModel::ViewRow(int source) const
{
    if (source < 0 || source >= m_rows)
        return -1;
    return m_order.empty() ? source : m_position[static_cast<std::size_t>(source)];
}

void TableModel::Reload()
{
    beginResetModel();
    ++m_generation;
    m_rows = m_source->TableRows();
    m_order.clear();
    m_position.clear();
    endResetModel();
    endSort();
}

void TableModel::Appended()
{
    const int rows = m_source->TableRows();
    // Only growth is handled here; rows removed or changed need Reload().
    if (rows <= m_rows)
        return;
    // While a sort is pending, m_sortColumn already names the new column but m_order still follows
    // the earlier one, so before() cannot be used to search it.
    if (m_order.empty() || m_pending != 0) {
        // A sort still running is for the rows it was given; the new ones
        // stay behind them, unsorted, until it ends and merges them in.
        beginInsertRows(QModelIndex(), m_rows, rows - 1);
        if (!m_order.empty())
            for (int r = m_rows; r < rows; ++r) {
                m_position.push_back(static_cast<int>(m_order.size()));
                m_order.push_back(r);
            }
        m_rows = rows;
        endInsertRows();
        return;
    }
    // A new row goes after every row it does not sort before: it comes last
    // in the owner's order, so the order stays stable.
    for (int r = m_rows; r < rows; ++r) {
        // With ascending keys {1, 3, 3, 5} in view, a new 3 gets place 3, behind its equals and
        // before the 5.
        const auto at = std::upper_bound(m_order.begin(), m_order.end(), r,
                                         [this](int a, int b) { return before(a, b); });
        const int place = static_cast<int>(at - m_order.begin());
        beginInsertRows(QModelIndex(), place, place);
        m_order.insert(at, r);
        // Raised between the begin and end calls, one row at a time, so that rowCount() agrees
        // with each insertion announced.
        m_rows = r + 1;
        endInsertRows();
    }
    // An insertion shifts every row below it, so the inverse is rebuilt once after the last:
    // m_order {2, 0, 1} gives m_position {1, 2, 0}.
    m_position.assign(m_order.size(), 0);
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_position[static_cast<std::size_t>(m_order[i])] = static_cast<int>(i);
}

// Must agree with sortedOrder() on direction and comparison, since Appended() searches an order
// made there. It reads the owner's rows directly, so it belongs on the window's thread.
bool TableModel::before(int a, int b) const
{
    const int c = m_sortColumn;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    if (descending)
        std::swap(a, b);
    if (m_columns[static_cast<std::size_t>(c)].number)
        return numberLess(m_source->TableNumber(a, c), m_source->TableNumber(b, c));
    return m_source->TableCell(a, c) < m_source->TableCell(b, c);
}

void TableModel::Sort(int column, Qt::SortOrder order, bool threaded, std::function<void()> done)
{
    if (column < 0 || static_cast<std::size_t>(column) >= m_columns.size())
        return;
    // A sort still running is superseded: its worker stops, and its result
    // and `done` are dropped.
    if (m_stop)
        m_stop->store(true);
    m_stop.reset();
    m_done = nullptr;
    m_sortColumn = column;
    m_sortOrder = order;
    const int rows = m_rows;
    const bool descending = order == Qt::DescendingOrder;
    const unsigned generation = ++m_generation;
    // The keys are taken here, on the window's thread: only the owner may
    // read its rows.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto sort = [this, column, rows, descending, stop]() -> std::function<std::vector<int>()> {
        if (m_columns[static_cast<std::size_t>(column)].number) {
            std::vector<double> keys;
            const auto number = [source = m_source, column](int r) { return source->TableNumber(r, column); };
            if (!m_source->TableNumbersFromThreads() || !keysOnThreads(rows, number, keys)) {
                keys.assign(static_cast<std::size_t>(rows), 0.0);
                for (int r = 0; r < rows; ++r)
                    keys[static_cast<std::size_t>(r)] = m_source->TableNumber(r, column);
            }
            return [keys = std::move(keys), descending, stop] {
                return sortedOrder(keys, descending, doubleLess, *stop);
            };
        }
        std::vector<std::string> keys;
        const std::function<std::string(int)> key = m_source->TableCellKeys(column);
        if (!key || !keysOnThreads(rows, key, keys)) {
            keys.assign(static_cast<std::size_t>(rows), std::string());
            for (int r = 0; r < rows; ++r)
                keys[static_cast<std::size_t>(r)] = key ? key(r) : m_source->TableCell(r, column);
        }
        return [keys = std::move(keys), descending, stop] { return sortedOrder(keys, descending, textLess, *stop); };
    }();
    if (!threaded) {
        endSort();
        applyOrder(sort());
        if (done)
            done();
        return;
    }
    m_pending = generation;
    m_done = std::move(done);
    m_stop = stop;
    // Empty when the worker gave up: told to stop, or without memory.
    auto result = std::make_shared<std::vector<int>>();
    QThread *worker = QThread::create([sort = std::move(sort), result] {
        try {
            *result = sort();
        } catch (const Stopped &) {
        } catch (const std::bad_alloc &) {
        }
    });
    // The thread goes once it has finished, whether or not the model is
    // still there to take its order.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, result, generation, rows] {
        // A reload, an Unsort or another sort since: not this one's rows.
        if (m_pending != generation)
            return;
        sorted(std::move(*result), rows);
    });
    std::erase_if(m_workers, [](const QPointer<QThread> &w) { return w.isNull(); });
    m_workers.emplace_back(worker);
    worker->start();
    emit sortStarted(rows);
}

void TableModel::sorted(std::vector<int> order, int rows)
{
    if (order.size() != static_cast<std::size_t>(rows)) {
        // The worker had no memory for the order: the rows stay as they
        // were shown, the owner's order.
        m_done = nullptr;
        showOwnersOrder();
        return;
    }
    // Only rows appended can be here beside those sorted: any other change
    // reloads, which drops the sort. Many are sorted again with the rest.
    const int added = m_rows - rows;
    if (added > rowsMergedAtOnce) {
        Sort(m_sortColumn, m_sortOrder, true, std::move(m_done));
        return;
    }
    if (added > 0) {
        // Each new row after every row it does not sort before: the new rows
        // come last in the owner's order, so the order stays stable.
        std::vector<int> fresh(static_cast<std::size_t>(added));
        std::iota(fresh.begin(), fresh.end(), rows);
        const auto less = [this](int a, int b) { return before(a, b); };
        std::stable_sort(fresh.begin(), fresh.end(), less);
        std::vector<int> merged;
        merged.reserve(static_cast<std::size_t>(m_rows));
        auto from = order.begin();
        for (const int r : fresh) {
            const auto at = std::upper_bound(from, order.end(), r, less);
            merged.insert(merged.end(), from, at);
            merged.push_back(r);
            from = at;
        }
        merged.insert(merged.end(), from, order.end());
        order = std::move(merged);
    }
    applyOrder(std::move(order));
    std::function<void()> done = std::move(m_done);
    m_done = nullptr;
    endSort();
    if (done)
        done();
}

void TableModel::applyOrder(std::vector<int> order)
{
    // A permutation is of the rows shown, no more, no fewer.
    Q_ASSERT(order.size() == static_cast<std::size_t>(m_rows));
    if (order.size() != static_cast<std::size_t>(m_rows))
        return;
    beginResetModel();
    m_order = std::move(order);
    m_position.assign(m_order.size(), 0);
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_position[static_cast<std::size_t>(m_order[i])] = static_cast<int>(i);
    endResetModel();
}

void TableModel::endSort()
{
    if (m_stop)
        m_stop->store(true);
    m_stop.reset();
    m_done = nullptr;
    if (m_pending == 0)
        return;
    m_pending = 0;
    emit sortEnded();
}

void TableModel::Unsort()
{
    ++m_generation;
    showOwnersOrder();
}

void TableModel::showOwnersOrder()
{
    m_sortColumn = -1;
    beginResetModel();
    m_order.clear();
    m_position.clear();
    endResetModel();
    endSort();
}

int TableModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    const int row = SourceRow(index.row());
    if (row < 0 || index.column() < 0 || index.column() >= columnCount())
        return {};
    const WTableColumn &column = m_columns[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        return cellText(m_source->TableCell(row, index.column()));
    case Qt::EditRole: {
        // The whole text, not the shortened display form: an editor hands its content back to
        // setData(), and the part cut off would be lost.
        const std::string text = m_source->TableCell(row, index.column());
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case Qt::TextAlignmentRole:
        return column.number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        return column.number ? QVariant(m_fixed) : QVariant();
    default:
        return {};
    }
}

void TableModel::SetHeadings(const std::vector<std::string> &headings)
{
    const std::size_t count = std::min(headings.size(), m_columns.size());
    for (std::size_t i = 0; i < count; ++i)
        m_columns[i].heading = headings[i];
    if (count > 0)
        emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(count) - 1);
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A row is numbered as in the owner's order, however it is sorted.
    if (orientation == Qt::Vertical) {
        // With m_order {2, 0, 1} the top row is numbered 3.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return SourceRow(section) + 1;
        return {};
    }
    if (section < 0 || section >= columnCount())
        return {};
    const WTableColumn &column = m_columns[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return QString::fromStdString(column.heading);
    case Qt::TextAlignmentRole:
        return column.number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Validity comes first, as an invalid index has column -1.
    if (index.isValid() && m_columns[static_cast<std::size_t>(index.column())].editable)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = SourceRow(index.row());
    if (role != Qt::EditRole || row < 0 || !(flags(index) & Qt::ItemIsEditable))
        return false;
    m_source->TableEdited(row, index.column(), value.toString().toStdString());
    // The model keeps no copy of the value; the view reads the cell again and shows what the owner
    // now returns. The row keeps its place, even for an edit in the sort column.
    emit dataChanged(index, index);
    return true;
}
