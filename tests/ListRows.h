// The rows of the results list, read from its view: the widget's own model,
// row by row, as the list holds them (what a copy gives) or as it draws them
// (only what fits its width, with stand-ins for control characters).
#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QStringList>
#include <QWidget>

inline QAbstractItemView *resultsList(const QWidget *window)
{
    return window->findChild<QAbstractItemView *>(QStringLiteral("BarrelList"));
}

inline QStringList listRows(const QWidget *window, int role = Qt::EditRole)
{
    const QAbstractItemView *view = resultsList(window);
    if (!view || !view->model())
        return {QStringLiteral("<no BarrelList>")};
    QStringList rows;
    const QAbstractItemModel *model = view->model();
    for (int i = 0; i < model->rowCount(); ++i)
        rows << model->index(i, 0).data(role).toString();
    return rows;
}

inline QStringList listShown(const QWidget *window) { return listRows(window, Qt::DisplayRole); }
