// The program's windows on screen by their objectName, as a test finds the
// window beside the form a menu item or a key opened.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QTest>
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

// Types over the whole text of `edit` as a user does: Ctrl+A, then the new
// text, or Backspace for none.
inline void typeOver(QLineEdit *edit, const QString &text)
{
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    else
        QTest::keyClicks(edit, text);
}
