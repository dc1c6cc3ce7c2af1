// How a table window draws a number cell: right-aligned as before, with the
// decimal points of the rows in view one above the other ("26" stands where
// "26.0" would, its point and decimals left blank). The cells are in a face
// of fixed pitch, so the room a missing decimal takes is that many digits.
#pragma once

#include <QStyledItemDelegate>

class DecimalDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The characters from the decimal point to the end of `text` (none
    // without a point).
    static int FractionChars(const QString &text);
};
