/*
 * Holds at most one QShortcut, parented to the top-level window of the given widget, and turns its
 * activated signal into ActivateEvent.
 */
#include "WShortcut.h"

#include "QtSupport.h"
#include "WWindow.h"

#include <QPointer>
#include <QShortcut>
#include <QWidget>

struct WShortcut::Private {
    // Owned by the window's widget; gone with it.
    QPointer<QShortcut> shortcut;
};

WShortcut::WShortcut() : d(new Private) {}

WShortcut::~WShortcut()
{
    Destroy();
    delete d;
}

bool WShortcut::Create(WWindow *window, std::string_view keys)
{
    // The old shortcut goes even when the new keys are then refused.
    Destroy();
    QWidget *widget = window ? window->GetWidget() : nullptr;
    const QKeySequence sequence(wqt::toQString(WString(keys)), QKeySequence::PortableText);
    if (!widget || sequence.isEmpty())
        return false;
    d->shortcut = new QShortcut(sequence, widget->window());
    d->shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(d->shortcut, &QShortcut::activated, d->shortcut, [this] {
        WEventData record;
        ActivateEvent.Raise(this, &record);
    });
    return true;
}

// QPointer is null once the window has taken the shortcut along, and deleting null does nothing.
void WShortcut::Destroy() { delete d->shortcut.data(); }
