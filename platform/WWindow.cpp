#include "WWindow.h"

#include "QtSupport.h"
#include "WModelessDialog.h"
#include "WWindowPrivate.h"

#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QWidget>

struct WWindow::Private {
    QPointer<QWidget> widget;
    Connections connections;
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

WWindow::Connections &WWindow::WidgetConnections() { return d->connections; }

bool WWindow::Bind(WModelessDialog *dialog, int id)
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
    QWidget *w = GetWidget();
    if (!w)
        return;
    QPalette palette = w->palette();
    const QColor c = wqt::toQColor(color, w);
    palette.setColor(QPalette::Base, c);
    palette.setColor(QPalette::Window, c);
    w->setPalette(palette);
    // Labels paint no background of their own unless told to.
    if (qobject_cast<QLabel *>(w))
        w->setAutoFillBackground(true);
}

void WWindow::SetForeColor(const WColor &color)
{
    QWidget *w = GetWidget();
    if (!w)
        return;
    QPalette palette = w->palette();
    const QColor c = wqt::toQColor(color, w);
    palette.setColor(QPalette::Text, c);
    palette.setColor(QPalette::WindowText, c);
    palette.setColor(QPalette::ButtonText, c);
    w->setPalette(palette);
}

void WWindow::Show()
{
    if (QWidget *w = GetWidget())
        w->show();
}
