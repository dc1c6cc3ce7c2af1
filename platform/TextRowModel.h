// The rows of a list box as an item model: one line of text per row, all
// rows in one buffer. Appending and clearing cost the same however long the
// list is, and only the rows on screen are ever turned into QStrings.
#pragma once

#include <QAbstractListModel>

#include <string>
#include <string_view>
#include <vector>

class TextRowModel final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void Append(std::string_view row);
    void Clear();
    std::string_view Row(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    std::string m_text;              // every row's text, back to back
    std::vector<std::size_t> m_ends; // where each row's text ends in m_text
};
