#include "WModelessDialog.h"

#include "CloseKeys.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "ItemWidgets.h"
#include "ModalRun.h"
#include "QtSupport.h"
#include "StyleImages.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPushButton>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char *dialogWindowProperty = "wDialogWindow";

// The toolkit announces a plain top-level widget as a nameless pane (Qt 6.4;
// tst_accessibility and tst_atspi hear the frame); a dialog's window is a
// frame named by its caption, as a screen reader expects of an application's
// window.
QAccessibleInterface *accessibleWindow(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->isWindow() && widget->property(dialogWindowProperty).toBool())
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

void reportMissingTemplate()
{
    constexpr const char *message = "Unable to find dialog resource";
    std::fprintf(stderr, "%s\n", message);
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QMessageBox::critical(nullptr, QString(), QLatin1String(message));
}

} // namespace

class WModelessDialog::Widget final : public QWidget {
public:
    Widget(WModelessDialog *owner, QWidget *parent) : QWidget(parent, Qt::Window), m_owner(owner)
    {
        static const bool accessibleAsWindow = [] {
            QAccessible::installFactory(&accessibleWindow);
            return true;
        }();
        Q_UNUSED(accessibleAsWindow);
        setProperty(dialogWindowProperty, true);
    }

protected:
    // Enter presses the focused push button, or else the window's default
    // button: the toolkit does either only inside a dialog of its own. A
    // text box, the list and the other buttons leave Enter to the window.
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            auto *button = qobject_cast<QPushButton *>(focusWidget());
            if (!button || !isAncestorOf(button)) {
                button = nullptr;
                for (QPushButton *candidate : findChildren<QPushButton *>())
                    if (candidate->isDefault() && candidate->window() == this)
                        button = candidate;
            }
            if (button && button->isEnabled() && button->isVisible()) {
                button->click();
                return;
            }
        }
        QWidget::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        // The window stays unless the W object destroys it.
        event->ignore();
        bool accept = false;
        m_owner->CloseRequested(accept);
    }

private:
    WModelessDialog *m_owner;
};

WModelessDialog::WModelessDialog() = default;

WModelessDialog::~WModelessDialog()
{
    // The derived parts are gone already; no event can be raised any more.
    if (QWidget *w = GetWidget()) {
        Release();
        m_items.clear();
        delete w;
    }
}

bool WModelessDialog::LoadWindow(const WResourceID &id, WWindow *parent)
{
    const std::optional<DialogTemplate> form = LoadDialogTemplate(id.Name());
    if (!form) {
        reportMissingTemplate();
        return false;
    }

    UseOwnPngReader();
    auto *window = new Widget(this, parent ? parent->GetWidget() : nullptr);
    if (parent)
        wkeys::AddCloseKeys(window);
    window->setWindowTitle(form->caption);
    if (const auto font = WFont::Parse(form->font.toStdString()))
        window->setFont(wqt::toQFont(*font));

    const QFontMetrics metrics(window->font());
    const WBaseUnits baseUnits = DialogBaseUnits(
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
        metrics.height());
    const WRect client = DialogUnitsToPixels(form->rect, baseUnits);
    window->resize(client.width, client.height);

    m_items.clear();
    m_items.reserve(form->items.size());
    for (const DialogItem &item : form->items) {
        if (QWidget *widget = MakeItemWidget(item, window)) {
            const WRect r = DialogUnitsToPixels(item.rect, baseUnits);
            widget->setGeometry(r.left, r.top, r.width, r.height);
            m_items.emplace_back(item.id, widget);
        }
    }

    Attach(window);
    WCreateEventData record;
    CreateEvent.Raise(this, &record);
    if (record.abort) {
        Destroy();
        return false;
    }
    return true;
}

bool WModelessDialog::Destroy()
{
    QWidget *window = GetWidget();
    if (!window)
        return false;
    WEventData record;
    DestroyEvent.Raise(this, &record);
    Release();
    m_items.clear();
    window->hide();
    // A window cannot be freed inside its own close handling; it goes as
    // soon as control returns to the message loop.
    if (m_closing > 0)
        window->deleteLater();
    else
        delete window;
    return true;
}

void WModelessDialog::SetCaption(const WString &caption)
{
    if (QWidget *window = GetWidget())
        window->setWindowTitle(wqt::toQString(caption));
}

WString WModelessDialog::GetCaption() const
{
    const QWidget *window = GetWidget();
    return window ? wqt::fromQString(window->windowTitle()) : WString();
}

void WModelessDialog::RequestClose()
{
    if (QWidget *window = GetWidget())
        QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
}

void WModelessDialog::CloseRequested(bool &accept)
{
    // A modal run (the print dialog, a print in progress) may still use this
    // window's objects: it ends as if cancelled, and the window closes once
    // control is back in the loop that ran before it.
    if (wmodal::Run::Active()) {
        wmodal::Run::CancelAll();
        QWidget *window = GetWidget();
        QTimer::singleShot(0, window, [window] { window->close(); });
        accept = true;
        return;
    }
    ++m_closing;
    WEventData record;
    accept = CloseEvent.Raise(this, &record);
    if (!accept)
        Destroy();
    --m_closing;
}

QWidget *WModelessDialog::FindItem(int id) const
{
    if (!GetWidget())
        return nullptr;
    const auto found = std::find_if(m_items.begin(), m_items.end(), [id](const auto &item) { return item.first == id; });
    return found == m_items.end() ? nullptr : found->second;
}

void WModelessDialog::Centre()
{
    QWidget *window = GetWidget();
    if (!window || (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        return;
    QWidget *parent = window->parentWidget();
    QScreen *screen = parent ? parent->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->availableGeometry();
    if (area.isEmpty())
        area = screen->geometry();
    // The frame counts: it is the outer rectangle that is centred. Making
    // the native window lets the platform tell its frame before it is shown.
    window->winId();
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const QSize size = window->size().grownBy(frame);
    const WRect placed =
        CentredIn({area.left(), area.top(), area.width(), area.height()}, size.width(), size.height());
    // move() places the frame's top-left corner.
    window->move(placed.left, placed.top);
}

void WModelessDialog::PlaceBeside(const WWindow &other)
{
    QWidget *window = GetWidget(), *beside = other.GetWidget();
    if (!window || !beside)
        return;
    beside = beside->window();
    QScreen *screen = beside->screen() ? beside->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect frame = beside->frameGeometry();
    window->winId();
    const QMargins margins = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    const int width = window->width() + margins.left() + margins.right();
    constexpr int gap = 8;
    int left = frame.right() + 1 + gap;
    if (!area.isEmpty() && left + width > area.right() + 1) {
        // No room to the right: to the left, else as far right as the
        // work area allows, over the other window's edge.
        left = frame.left() - gap - width >= area.left() ? frame.left() - gap - width
                                                         : std::max(area.left(), area.right() + 1 - width);
    }
    window->move(left, frame.top());
}

void WModelessDialog::ArrangeTabOrder(const std::vector<WWindow *> &windows)
{
    // Only the tab chain is set: the toolkit paints siblings in creation
    // order, which already puts the group frames behind what they enclose.
    QWidget *previous = nullptr;
    for (WWindow *w : windows) {
        QWidget *widget = w ? w->GetWidget() : nullptr;
        if (!widget)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

namespace {

// Watches a window for its first paint, then hands over to the message loop
// so that the painted window reaches the screen before `then` runs.
class FirstPaint final : public QObject {
public:
    FirstPaint(QWidget *window, std::function<void()> then) : QObject(window), m_then(std::move(then))
    {
        // A window already on the screen has had its first paint: the next
        // may be a caret's blink half a second away.
        const QWindow *shown = window->windowHandle();
        if (window->isVisible() && shown && shown->isExposed()) {
            QTimer::singleShot(0, this, [this] { fire(); });
            return;
        }
        window->installEventFilter(this);
        QTimer::singleShot(2000, this, [this] { fire(); });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, this, [this] { fire(); });
        return false;
    }

private:
    void fire()
    {
        if (!m_then)
            return;
        const std::function<void()> then = std::move(m_then);
        m_then = nullptr;
        deleteLater();
        then();
    }
    std::function<void()> m_then;
};

} // namespace

void WModelessDialog::AfterFirstPaint(std::function<void()> then)
{
    if (QWidget *window = GetWidget())
        new FirstPaint(window, std::move(then));
}
