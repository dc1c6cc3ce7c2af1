#include "TextRowModel.h"

#include "MemoryReserve.h"
#include "VisibleText.h"

#include <climits>
#include <cstring>
#include <new>
#include <string>

namespace {

// Short rows share blocks of this size; a row of ownRowBytes or more gets a
// block of its own, so a block never wastes more than 1/16 at its end.
constexpr std::size_t sharedBlockBytes = std::size_t(1) << 18;
constexpr std::size_t ownRowBytes = sharedBlockBytes / 16;
constexpr std::size_t pageRows = std::size_t(1) << 12;

QString toQString(const std::string &text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

} // namespace

const char *TextRowModel::store(std::string_view row, std::uint32_t &block)
{
    if (row.size() >= ownRowBytes) {
        if (m_ownUsed == m_own.size())
            m_own.emplace_back();
        Block &own = m_own[m_ownUsed];
        // A block left by an earlier row is reused when it is not much
        // larger, so memory stays close to the text it holds.
        if (own.capacity < row.size() || own.capacity - row.size() > row.size() / 2) {
            own.data.reset();
            own.capacity = 0;
            own.data = std::make_unique_for_overwrite<char[]>(row.size());
            own.capacity = row.size();
        }
        std::memcpy(own.data.get(), row.data(), row.size());
        own.used = row.size();
        block = static_cast<std::uint32_t>(m_ownUsed++) | ownBit;
        return own.data.get();
    }
    if (m_shared.empty() || m_shared[m_current].capacity - m_shared[m_current].used < row.size()) {
        const std::size_t next = m_shared.empty() ? 0 : m_current + 1;
        if (next == m_shared.size()) {
            Block fresh;
            fresh.data = std::make_unique_for_overwrite<char[]>(sharedBlockBytes);
            fresh.capacity = sharedBlockBytes;
            m_shared.push_back(std::move(fresh));
        }
        m_current = next;
        m_shared[m_current].used = 0;
    }
    Block &shared = m_shared[m_current];
    char *at = shared.data.get() + shared.used;
    if (!row.empty())
        std::memcpy(at, row.data(), row.size());
    shared.used += row.size();
    block = static_cast<std::uint32_t>(m_current);
    return at;
}

bool TextRowModel::Append(std::string_view row)
{
    if (m_count >= static_cast<std::size_t>(INT_MAX) || row.size() >= ownBit)
        return false;
    // Rows are taken only while memory is left for the window besides them.
    if (!wmemory::holdReserve())
        return false;
    Entry added{};
    try {
        if (m_count / pageRows == m_pages.size())
            m_pages.push_back(std::make_unique_for_overwrite<Entry[]>(pageRows));
        added.text = store(row, added.block);
    } catch (const std::bad_alloc &) {
        wmemory::releaseReserve();
        return false;
    }
    added.size = static_cast<std::uint32_t>(row.size());
    const int index = static_cast<int>(m_count);
    beginInsertRows(QModelIndex(), index, index);
    m_pages[m_count / pageRows][m_count % pageRows] = added;
    ++m_count;
    endInsertRows();
    return true;
}

void TextRowModel::Clear()
{
    m_cleared.reset();
    if (m_count == 0)
        return;
    beginResetModel();
    // Every block is kept for the next rows: giving a million rows' memory
    // back to the system would cost more than a frame. But rows that used up
    // the memory give it back, or no row would be taken again.
    truncate(0);
    if (!wmemory::holdReserve()) {
        m_shared.clear();
        m_own.clear();
        m_pages.clear();
        wmemory::holdReserve();
    }
    endResetModel();
}

void TextRowModel::ClearKeepingRows()
{
    if (m_count == 0)
        return;
    // The blocks change hands whole: nothing is copied, however many rows.
    beginResetModel();
    m_cleared = Kept{std::move(m_shared), m_current, std::move(m_own), m_ownUsed, std::move(m_pages), m_count};
    m_shared.clear();
    m_own.clear();
    m_pages.clear();
    m_current = 0;
    m_ownUsed = 0;
    m_count = 0;
    // Rows that used up the memory cannot also be kept for an undo.
    if (!wmemory::holdReserve()) {
        m_cleared.reset();
        wmemory::holdReserve();
    }
    endResetModel();
}

void TextRowModel::push(std::string_view row)
{
    if (m_count / pageRows == m_pages.size())
        m_pages.push_back(std::make_unique_for_overwrite<Entry[]>(pageRows));
    Entry kept{};
    kept.text = store(row, kept.block);
    kept.size = static_cast<std::uint32_t>(row.size());
    m_pages[m_count / pageRows][m_count % pageRows] = kept;
    ++m_count;
}

bool TextRowModel::UndoClear()
{
    if (!m_cleared)
        return false;
    // The rows added since the clear are few beside those it took: they are
    // the ones copied.
    std::vector<std::string> since;
    try {
        since.reserve(m_count);
        for (std::size_t i = 0; i < m_count; ++i)
            since.emplace_back(Row(static_cast<int>(i)));
    } catch (const std::bad_alloc &) {
        return false;
    }
    beginResetModel();
    m_shared = std::move(m_cleared->shared);
    m_current = m_cleared->current;
    m_own = std::move(m_cleared->own);
    m_ownUsed = m_cleared->ownUsed;
    m_pages = std::move(m_cleared->pages);
    m_count = m_cleared->count;
    m_cleared.reset();
    try {
        for (const std::string &row : since)
            push(row);
    } catch (const std::bad_alloc &) {
        // The rows that found no memory are lost; the list stays whole.
    }
    endResetModel();
    return true;
}

void TextRowModel::truncate(std::size_t rows)
{
    if (rows == 0) {
        m_current = 0;
        if (!m_shared.empty())
            m_shared[0].used = 0;
        m_ownUsed = 0;
        m_count = 0;
        return;
    }
    // Undoing the appends newest first leaves the fill marks where they were
    // before the first dropped row was stored.
    while (m_count > rows) {
        const Entry &dropped = entry(--m_count);
        if (dropped.block & ownBit) {
            m_ownUsed = dropped.block & ~ownBit;
        } else {
            m_current = dropped.block;
            m_shared[m_current].used = static_cast<std::size_t>(dropped.text - m_shared[m_current].data.get());
        }
    }
}

const TextRowModel::Entry &TextRowModel::entry(std::size_t row) const
{
    return m_pages[row / pageRows][row % pageRows];
}

std::string_view TextRowModel::Row(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_count)
        return {};
    const Entry &e = entry(static_cast<std::size_t>(row));
    return {e.text, e.size};
}

void TextRowModel::SetDisplayChars(int chars)
{
    chars = std::max(chars, 1);
    if (chars == m_displayChars)
        return;
    m_displayChars = chars;
    if (m_count > 0)
        emit dataChanged(index(0, 0), index(static_cast<int>(m_count) - 1, 0), {Qt::DisplayRole});
}

bool TextRowModel::Shortened(int row) const
{
    const std::string_view text = Row(row);
    const auto chars = static_cast<std::size_t>(m_displayChars);
    // Each character takes at least one byte.
    return text.size() > chars && wtext::visible(text, chars + 1).size() > wtext::visible(text, chars).size();
}

int TextRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_count);
}

QVariant TextRowModel::data(const QModelIndex &index, int role) const
{
    const std::string_view text = Row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return toQString(wtext::visible(text, static_cast<std::size_t>(m_displayChars)));
    case Qt::EditRole:
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return toQString(wtext::visible(text, tipChars));
    default:
        return {};
    }
}

bool TextRowModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || static_cast<std::size_t>(row) + static_cast<std::size_t>(count) > m_count)
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    // Rows are only ever dropped from the end in use; from the middle, the
    // rows behind are stored again.
    std::vector<std::string> behind;
    for (std::size_t i = static_cast<std::size_t>(row + count); i < m_count; ++i)
        behind.emplace_back(Row(static_cast<int>(i)));
    truncate(static_cast<std::size_t>(row));
    for (const std::string &text : behind)
        push(text);
    endRemoveRows();
    return true;
}
