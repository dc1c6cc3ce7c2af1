/*
 * Keeps the text of all rows in one string and finds each row by its end offset. Every change goes
 * between the matching begin and end calls of the item model, so attached views stay in step.
 * Append, Clear and removeRows keep the offsets ascending, with the last one equal to the length
 * of the text.
 */
#include "TextRowModel.h"

void TextRowModel::Append(std::string_view row)
{
    const int index = static_cast<int>(m_ends.size());
    beginInsertRows(QModelIndex(), index, index);
    m_text += row;
    m_ends.push_back(m_text.size());
    endInsertRows();
}

void TextRowModel::Clear()
{
    if (m_ends.empty())
        return;
    beginResetModel();
    // The buffers keep their capacity: giving a million rows' memory back
    // to the system would cost more than a frame, and the next rows reuse it.
    m_text.clear();
    m_ends.clear();
    endResetModel();
}

// The view points into m_text, so it must not be kept across a change of the rows. With "ab" and
// "cde" the ends are 2 and 5, and row 1 is the 3 bytes from 2.
std::string_view TextRowModel::Row(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_ends.size())
        return {};
    const std::size_t begin = row == 0 ? 0 : m_ends[static_cast<std::size_t>(row) - 1];
    return std::string_view(m_text).substr(begin, m_ends[static_cast<std::size_t>(row)] - begin);
}

int TextRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_ends.size());
}

QVariant TextRowModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    const std::string_view text = Row(index.row());
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool TextRowModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || static_cast<std::size_t>(row + count) > m_ends.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    const std::size_t first = static_cast<std::size_t>(row);
    const std::size_t begin = first == 0 ? 0 : m_ends[first - 1];
    const std::size_t end = m_ends[first + static_cast<std::size_t>(count) - 1];
    m_text.erase(begin, end - begin);
    m_ends.erase(m_ends.begin() + row, m_ends.begin() + row + count);
    // Later rows moved forward by the erased length: removing the middle of ends 2, 5, 6 leaves 2,
    // 3.
    for (std::size_t i = first; i < m_ends.size(); ++i)
        m_ends[i] -= end - begin;
    endRemoveRows();
    return true;
}
