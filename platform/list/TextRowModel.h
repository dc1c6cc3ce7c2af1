// The rows of a list box as an item model: one line of text per row. The
// texts lie in blocks that are filled in turn and never moved, so an append
// costs the same however long the list is, and reading a row is two array
// lookups. Only the rows on screen are ever turned into QStrings, and only as
// much of them as the view can show.
#pragma once

#include <QAbstractListModel>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class TextRowModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // What the display role gives of a row: its first `chars` characters,
    // with stand-ins for the characters that would break or reorder the line.
    // The edit role gives the row unchanged, the tool tip and accessible text
    // roles its first tipChars characters with stand-ins.
    static constexpr int tipChars = 2000;

    using QAbstractListModel::QAbstractListModel;

    // False when the row could not be stored (no memory, or the list is full).
    bool Append(std::string_view row);
    void Clear();
    // Clear, setting the rows aside as they lie (no text is copied) until
    // the next ClearKeepingRows or Clear, so that UndoClear can bring them
    // back.
    void ClearKeepingRows();
    // Puts the rows of the last ClearKeepingRows back in front of the rows
    // stored since; true when there were such rows.
    bool UndoClear();
    bool CanUndoClear() const { return m_cleared.has_value(); }
    std::string_view Row(int row) const;

    void SetDisplayChars(int chars);
    // True when the display role leaves characters of the row out.
    bool Shortened(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    struct Entry {
        const char *text;
        std::uint32_t size;
        std::uint32_t block; // index in m_shared, or in m_own with ownBit set
    };
    static constexpr std::uint32_t ownBit = 0x80000000u;

    // Stores a copy of `row` and returns where; nullptr with no memory.
    const char *store(std::string_view row, std::uint32_t &block);
    const Entry &entry(std::size_t row) const;
    // Drops the rows from `rows` on, making their memory the next to fill.
    void truncate(std::size_t rows);

    std::vector<Block> m_shared;  // filled in order; those after m_current wait to be reused
    std::size_t m_current = 0;
    std::vector<Block> m_own;     // one per long row, reused in order after a Clear
    std::size_t m_ownUsed = 0;
    std::vector<std::unique_ptr<Entry[]>> m_pages; // the rows' entries, pageRows per page
    // The rows of the last ClearKeepingRows, as they were.
    struct Kept {
        std::vector<Block> shared;
        std::size_t current;
        std::vector<Block> own;
        std::size_t ownUsed;
        std::vector<std::unique_ptr<Entry[]>> pages;
        std::size_t count;
    };
    // Stores `row` behind the last row, without telling the views.
    void push(std::string_view row);
    std::optional<Kept> m_cleared;
    std::size_t m_count = 0;
    int m_displayChars = 256;
};
