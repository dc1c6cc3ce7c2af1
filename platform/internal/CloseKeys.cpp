#include "CloseKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace wkeys {

void AddCloseKeys(QWidget *window)
{
    if (!window)
        return;
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *shortcut = new QShortcut(keys, window);
        shortcut->setObjectName(QStringLiteral("closeKeys"));
        shortcut->setContext(Qt::WindowShortcut);
        // At once, not posted: the window's own close handling defers
        // whatever must wait for the loop (freeing a window).
        QObject::connect(shortcut, &QShortcut::activated, window, [window] { window->close(); });
    }
}

} // namespace wkeys
