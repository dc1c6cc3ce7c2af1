/*
 * Forwards property calls to one toolkit widget through a guarded pointer, so a call made after
 * the widget is destroyed finds null instead of a dangling address. Bind finds the widget through
 * the dialog's FindItem, checks it with Accepts and hands it to Attach, which ends in the derived
 * class's Attached. The connections made there share one list, which Detach clears. Requested
 * colours are remembered and applied together.
 */
#include "WWindow.h"

#include "FocusFrame.h"
#include "QtSupport.h"
#include "ReadableColours.h"
#include "SignalConnections.h"

#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <optional>

struct WWindow::Private {
    QPointer<QWidget> widget;
    SignalConnections connections;
    // The colours the program asked for, and the palette before them.
    std::optional<WColor> back;
    std::optional<WColor> fore;
    std::optional<QPalette> original;
};

WWindow::WWindow() : d(new Private) {}

WWindow::~WWindow()
{
    // The widget can outlive this object, so handlers that captured it must be disconnected before
    // the list is deleted.
    Detach();
    delete d;
}

QWidget *WWindow::GetWidget() const { return d->widget.data(); }

void WWindow::Attach(QWidget *widget)
{
    // Disconnects the previous widget first, or its signals would still reach this object;
    // Attached runs last because it reads GetWidget.
    Detach();
    d->widget = widget;
    wlooks::ShowFocusFrames();
    Attached();
}

void WWindow::Detach() { d->connections.Clear(); }

void WWindow::Release()
{
    Detach();
    d->widget = nullptr;
}

SignalConnections &WWindow::WidgetConnections() { return d->connections; }

QWidget *WWindow::FindItem(int) const { return nullptr; }

bool WWindow::Bind(const WWindow *dialog, int id)
{
    QWidget *item = dialog ? dialog->FindItem(id) : nullptr;
    // Checked before Attach, so a failed Bind leaves an earlier binding as it was.
    if (!item || !Accepts(item))
        return false;
    Attach(item);
    return true;
}

void WWindow::SetName(std::string_view name)
{
    if (QWidget *w = GetWidget())
        w->setObjectName(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

std::string WWindow::GetName() const
{
    QWidget *w = GetWidget();
    return w ? w->objectName().toStdString() : std::string();
}

void WWindow::SetTabStop(bool stop)
{
    QWidget *w = GetWidget();
    // A widget that takes no focus stays so; ClickFocus would otherwise let a click focus it.
    if (!w || w->focusPolicy() == Qt::NoFocus)
        return;
    w->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    // Read by the kinds with a rule of their own (an option button's group).
    w->setProperty(wqt::tabStopProperty, stop);
}

void WWindow::SetAccessibleName(std::string_view name)
{
    if (QWidget *w = GetWidget())
        w->setAccessibleName(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

void WWindow::SetToolTip(const WString &text)
{
    if (QWidget *w = GetWidget())
        w->setToolTip(wqt::toQString(text));
}

WString WWindow::GetToolTip() const
{
    QWidget *w = GetWidget();
    return w ? wqt::fromQString(w->toolTip()) : WString();
}

void WWindow::SetFont(const WFont &font)
{
    if (QWidget *w = GetWidget())
        w->setFont(wqt::toQFont(font));
}

void WWindow::SetBackColor(const WColor &color)
{
    d->back = color;
    ApplyColours();
}

void WWindow::SetForeColor(const WColor &color)
{
    d->fore = color;
    ApplyColours();
}

void WWindow::ApplyColours()
{
    QWidget *w = GetWidget();
    if (!w)
        return;
    // Both colours are worked out against the look the widget had before
    // any was set, whichever is set first.
    if (!d->original)
        d->original = w->palette();
    const QPalette &original = *d->original;
    // Both colours go in each time: setting fore after back works out the pair afresh from the
    // original palette.
    wlooks::AskedColours asked;
    if (d->back)
        asked.back = wqt::toQColor(*d->back, original);
    if (d->fore)
        asked.fore = wqt::toQColor(*d->fore, original);
    // True only for a requested text colour that is not a system role.
    asked.fixedText = d->fore && !d->fore->SystemRole();
    wlooks::ApplyReadableColours(w, original, asked);
}

void WWindow::SetEnabled(bool enabled)
{
    if (QWidget *widget = GetWidget())
        widget->setEnabled(enabled);
}

bool WWindow::IsEnabled() const
{
    const QWidget *widget = GetWidget();
    // Also false while a parent widget is disabled, even after SetEnabled(true).
    return widget && widget->isEnabled();
}

void WWindow::Show()
{
    if (QWidget *w = GetWidget())
        w->show();
}

void WWindow::Activate()
{
    if (QWidget *w = GetWidget()) {
        // Shown first, because a hidden window cannot be activated.
        w->show();
        w->raise();
        w->activateWindow();
    }
}
