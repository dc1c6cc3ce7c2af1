/*
 * Binds one key combination to any number of top-level windows and raises one event for them all.
 * SetKeys has to succeed before AddWindow can; each window then owns its QShortcut, while guarded
 * pointers here let Destroy delete those still alive.
 */
#include "WShortcut.h"

#include "QtSupport.h"
#include "WWindow.h"

#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <vector>

namespace {

QKeySequence sequenceOf(std::string_view keys)
{
    return QKeySequence(wqt::toQString(WString(std::string(keys))), QKeySequence::PortableText);
}

} // namespace

struct WShortcut::Private {
    QKeySequence keys;
    // Each owned by its window's widget; gone with it.
    std::vector<QPointer<QShortcut>> shortcuts;
};

WShortcut::WShortcut() : d(new Private) {}

WShortcut::~WShortcut()
{
    // The handlers capture `this`, so no shortcut may outlive it in a window that stays.
    Destroy();
    delete d;
}

bool WShortcut::Create(WWindow *window, std::string_view keys)
{
    Destroy();
    return SetKeys(keys) && AddWindow(window);
}

bool WShortcut::SetKeys(std::string_view keys)
{
    d->keys = sequenceOf(keys);
    return !d->keys.isEmpty();
}

bool WShortcut::AddWindow(WWindow *window)
{
    QWidget *widget = window ? window->GetWidget() : nullptr;
    if (!widget || d->keys.isEmpty())
        return false;
    QWidget *top = widget->window();
    // Compared by top-level window, so two controls of one window share a single shortcut; entries
    // whose window was destroyed are null and skipped.
    for (const QPointer<QShortcut> &shortcut : d->shortcuts)
        if (shortcut && shortcut->parent() == top)
            return true;
    auto *shortcut = new QShortcut(d->keys, top);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [this] {
        WEventData record;
        ActivateEvent.Raise(this, &record);
    });
    d->shortcuts.emplace_back(shortcut);
    return true;
}

void WShortcut::Destroy()
{
    for (const QPointer<QShortcut> &shortcut : d->shortcuts)
        delete shortcut.data();
    d->shortcuts.clear();
}

