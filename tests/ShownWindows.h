// The program's windows on screen by their objectName, as a test finds the
// window beside the form a menu item or a key opened.
#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

// The shown top-level window named `name`, or null.
inline QWidget *shownWindow(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == name && top->isVisible())
            return top;
    return nullptr;
}

// How many shown top-level windows are named `name`.
inline int shownWindows(const QString &name)
{
    int n = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        n += top->objectName() == name && top->isVisible();
    return n;
}
