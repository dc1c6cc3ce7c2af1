// The Results Table window as a user works it: found among the windows, its
// headings read, a heading clicked to sort, rows picked with Ctrl held.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QWidget>

inline QTableView *resultsView()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("ResultsTable") && top->isVisible())
            return top->findChild<QTableView *>();
    return nullptr;
}

// The window's headings, in its order.
inline QStringList headings(const QTableView *view)
{
    QStringList out;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        out << view->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

inline void clickHeading(QTableView *view, const QString &heading)
{
    const int column = headings(view).indexOf(heading);
    QVERIFY2(column >= 0, qPrintable(heading));
    QHeaderView *header = view->horizontalHeader();
    view->scrollTo(view->model()->index(0, column));
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// Clicks the rows (view rows) with Ctrl held after the first, as a user
// picking rows does.
inline void pickRows(QTableView *view, const QList<int> &rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        const QRect cell = view->visualRect(view->model()->index(rows[i], 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          cell.center());
    }
}
