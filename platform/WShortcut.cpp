#include "WShortcut.h"

#include "QtSupport.h"

#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

struct WShortcut::Private {
    // The shortcut goes with its window; the W object only refers to it.
    QPointer<QShortcut> shortcut;
};

WShortcut::WShortcut() : d(new Private) {}

WShortcut::~WShortcut()
{
    delete d->shortcut.data();
    delete d;
}

bool WShortcut::Attach(WWindow &window, std::string_view keys)
{
    QWidget *widget = window.GetWidget();
    if (!widget)
        return false;
    delete d->shortcut.data();
    d->shortcut = new QShortcut(QKeySequence(wqt::toQString(WString(keys)), QKeySequence::PortableText), widget);
    d->shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(d->shortcut, &QShortcut::activated, d->shortcut, [this] {
        WEventData record;
        ActivateEvent.Raise(this, &record);
    });
    return true;
}
