/*
 * Lines up the decimal points of a right-aligned column by narrowing the rectangle a cell's text
 * is drawn in. A cell whose fraction is shorter than the longest in view is drawn in two passes,
 * the second for its text.
 */
#include "DecimalDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>

int DecimalDelegate::FractionChars(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype point = trimmed.lastIndexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    // A point among digits only: a word that holds one is no number.
    for (qsizetype i = point + 1; i < trimmed.size(); ++i)
        if (!trimmed[i].isDigit())
            return 0;
    // The point itself counts: "26.05" gives 5 - 2 = 3, "26." gives 1.
    return static_cast<int>(trimmed.size() - point);
}

void DecimalDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const auto *view = qobject_cast<const QAbstractItemView *>(opt.widget);
    if (!view || !(opt.displayAlignment & Qt::AlignRight)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The widest decimals among the rows in view, this column.
    const QAbstractItemModel *model = index.model();
    const int viewHeight = view->viewport()->height();
    int top = view->indexAt(QPoint(0, 0)).row();
    int bottom = view->indexAt(QPoint(0, viewHeight - 1)).row();
    if (top < 0)
        top = 0;
    // indexAt finds no row below the last one of a short table, so the scan then runs to the
    // model's end.
    if (bottom < 0)
        bottom = model->rowCount() - 1;
    int widest = 0;
    for (int row = top; row <= bottom; ++row)
        widest = std::max(widest, FractionChars(model->index(row, index.column()).data(Qt::DisplayRole).toString()));
    // With "1.25" the widest in view (3), "26.0" is padded by 1 and "26" by 3.
    const int pad = widest - FractionChars(opt.text);
    if (pad <= 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    // The cell's background and focus as they are, then its text that much
    // further left.
    QStyleOptionViewItem cell(opt);
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, opt.widget);
    // The first pass drew these at full width; left set, they would be drawn again in the narrowed
    // rectangle.
    opt.state &= ~QStyle::State_HasFocus;
    opt.backgroundBrush = Qt::NoBrush;
    opt.rect.setRight(opt.rect.right() - pad * opt.fontMetrics.horizontalAdvance(QLatin1Char('0')));
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}
