// An item of a window's menu bar found by its shown path ("Barrel",
// "Units", "Millimetres and kilograms"), as a user reads the menus.
#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>

// The item, or null; `missing` then names what was not found.
inline QAction *menuItem(const QWidget *window, const QStringList &path, QString *missing = nullptr)
{
    auto *bar = window->findChild<QMenuBar *>();
    if (!bar) {
        if (missing)
            *missing = QStringLiteral("no menu bar");
        return nullptr;
    }
    QList<QAction *> actions = bar->actions();
    QAction *found = nullptr;
    for (const QString &step : path) {
        found = nullptr;
        for (QAction *action : actions)
            if (action->text().remove(QLatin1Char('&')) == step)
                found = action;
        if (!found) {
            if (missing)
                *missing = step;
            return nullptr;
        }
        if (found->menu())
            actions = found->menu()->actions();
    }
    return found;
}

// Barrel > Material's item for the material `name` (its caption is the name
// and, in brackets, its figures), or null.
inline QAction *materialItem(const QWidget *window, const QString &name)
{
    for (QAction *action : window->findChildren<QAction *>())
        if (action->text().remove(QLatin1Char('&')).startsWith(name + QStringLiteral(" (")))
            return action;
    return nullptr;
}
