#include "WWindow.h"

#include "QtSupport.h"
#include "SignalConnections.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <optional>
#include <utility>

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
    Detach();
    delete d;
}

QWidget *WWindow::GetWidget() const { return d->widget.data(); }

void WWindow::Attach(QWidget *widget)
{
    Detach();
    d->widget = widget;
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

void WWindow::SetAccessibleName(std::string_view name)
{
    if (QWidget *w = GetWidget())
        w->setAccessibleName(QString::fromUtf8(name.data(), qsizetype(name.size())));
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

namespace {

// The palette roles a widget draws its text with: boxes and lists on their
// base, buttons on their face, everything else on the window colour.
std::pair<QPalette::ColorRole, QPalette::ColorRole> textRoles(const QWidget *w)
{
    if (qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractItemView *>(w))
        return {QPalette::Base, QPalette::Text};
    if (qobject_cast<const QPushButton *>(w))
        return {QPalette::Button, QPalette::ButtonText};
    return {QPalette::Window, QPalette::WindowText};
}

} // namespace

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
    const auto [backRole, textRole] = textRoles(w);
    QColor back = d->back ? wqt::toQColor(*d->back, original) : original.color(backRole);
    const QColor text = d->fore ? wqt::toQColor(*d->fore, original) : original.color(textRole);

    // The colours stay the ones asked for as long as the text on them can be
    // read. A fixed text colour is made for the light tooltip colour of the
    // classic desktop and goes on that when the look's own colour is too
    // dark for it; a text in one of the look's colours keeps the background's
    // hue, lighter or darker.
    const bool fixedText = d->fore && !d->fore->SystemRole();
    if (wqt::contrastRatio(back, text) < wqt::minimumContrast) {
        const QColor classicInfo(0xFF, 0xFF, 0xE1);
        back = fixedText && wqt::contrastRatio(classicInfo, text) >= wqt::minimumContrast
                   ? classicInfo
                   : wqt::readableBackground(back, text);
    }

    QPalette palette = original;
    if (d->back || back != original.color(backRole)) {
        palette.setColor(QPalette::Base, back);
        palette.setColor(QPalette::Window, back);
        palette.setColor(QPalette::Button, back);
        // Labels paint no background of their own unless told to.
        if (qobject_cast<QLabel *>(w))
            w->setAutoFillBackground(true);
    }
    if (d->fore) {
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::ButtonText, text);
    }
    w->setPalette(palette);
}

void WWindow::Show()
{
    if (QWidget *w = GetWidget())
        w->show();
}
