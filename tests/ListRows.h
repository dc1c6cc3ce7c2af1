// The rows the results list shows, read from its view as a user's screen
// reader would: the widget's own model, row by row.
#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QStringList>
#include <QWidget>

inline QAbstractItemView *resultsList(const QWidget *window)
{
    return window->findChild<QAbstractItemView *>(QStringLiteral("BarrelList"));
}

inline QStringList listRows(const QWidget *window)
{
    const QAbstractItemView *view = resultsList(window);
    if (!view || !view->model())
        return {QStringLiteral("<no BarrelList>")};
    QStringList rows;
    const QAbstractItemModel *model = view->model();
    for (int i = 0; i < model->rowCount(); ++i)
        rows << model->index(i, 0).data().toString();
    return rows;
}
