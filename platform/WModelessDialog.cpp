#include "WModelessDialog.h"

#include "ModalRun.h"
#include "QtSupport.h"
#include "TextRowModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QTableView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

constexpr const char *itemIdProperty = "wDialogItemId";
constexpr const char *tabStopProperty = "wTabStop"; // the template's word, kept for the option buttons

// An option button that stays off the Tab chain. The toolkit makes the
// focused or checked button of a group a tab stop of its own accord; the
// template decides that here, so the button gives the flag back each time.
class OptionButtonWidget final : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        QRadioButton::focusInEvent(event);
        keepTabStops();
    }
    void checkStateSet() override
    {
        QRadioButton::checkStateSet();
        keepTabStops();
    }
    void nextCheckState() override
    {
        QRadioButton::nextCheckState();
        keepTabStops();
    }

private:
    void keepTabStops()
    {
        const QList<QRadioButton *> group = parentWidget()
                                                ? parentWidget()->findChildren<QRadioButton *>(
                                                      QString(), Qt::FindDirectChildrenOnly)
                                                : QList<QRadioButton *>{this};
        for (QRadioButton *button : group) {
            const bool tabStop = button->property(tabStopProperty).toBool();
            button->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }
};

// A list box: one column of text rows, one selectable at a time, no sorting.
// A table view of one stretched column with fixed row heights is the item
// view whose cost of adding a row does not grow with the rows already there
// (a list view lays every row out again on each insertion).
class ListBoxWidget final : public QTableView {
public:
    explicit ListBoxWidget(QWidget *parent) : QTableView(parent)
    {
        setModel(new TextRowModel(this));
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setShowGrid(false);
        setSortingEnabled(false);
        setWordWrap(false);
        // Rows wider than the list are cut off at its edge, not shortened.
        setTextElideMode(Qt::ElideNone);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        horizontalHeader()->hide();
        horizontalHeader()->setStretchLastSection(true);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setMinimumSectionSize(1);
        fitRowsToFont();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QTableView::changeEvent(event);
        if (event->type() == QEvent::FontChange)
            fitRowsToFont();
    }

private:
    void fitRowsToFont() { verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2); }
};

// Builds the widget for one template item. The style words of an item are
// the dialog manager's business, so they are applied here, once.
QWidget *makeItem(const QJsonObject &item, QWidget *parent)
{
    const QString kind = item.value(QLatin1String("class")).toString();
    const QString text = item.value(QLatin1String("text")).toString();
    const bool tabStop = item.value(QLatin1String("tabstop")).toBool();
    QWidget *widget = nullptr;
    if (kind == QLatin1String("GroupBox")) {
        widget = new QGroupBox(text, parent);
        // A frame drawn round its neighbours must not swallow their clicks.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    } else if (kind == QLatin1String("ListBox")) {
        widget = new ListBoxWidget(parent);
    } else if (kind == QLatin1String("Edit")) {
        widget = new QLineEdit(text, parent);
    } else if (kind == QLatin1String("RadioButton")) {
        // All option buttons of one window share the parent: one group.
        widget = new OptionButtonWidget(text, parent);
        widget->setProperty(tabStopProperty, tabStop);
    } else if (kind == QLatin1String("CheckBox")) {
        widget = new QCheckBox(text, parent);
    } else if (kind == QLatin1String("PushButton")) {
        auto *button = new QPushButton(text, parent);
        button->setAutoDefault(false);
        button->setDefault(false);
        widget = button;
    } else if (kind == QLatin1String("Label")) {
        auto *label = new QLabel(text, parent);
        label->setWordWrap(false);
        const bool centred = item.value(QLatin1String("centre")).toBool();
        label->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
        if (item.value(QLatin1String("border")).toBool())
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
        widget = label;
    } else {
        return nullptr;
    }
    if (widget->focusPolicy() != Qt::NoFocus)
        widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    widget->setProperty(itemIdProperty, item.value(QLatin1String("id")).toInt());
    return widget;
}

WRect rectOf(const QJsonObject &o)
{
    return {o.value(QLatin1String("x")).toInt(), o.value(QLatin1String("y")).toInt(),
            o.value(QLatin1String("width")).toInt(), o.value(QLatin1String("height")).toInt()};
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
    Widget(WModelessDialog *owner, QWidget *parent) : QWidget(parent, Qt::Window), m_owner(owner) {}

protected:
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
        delete w;
    }
}

bool WModelessDialog::LoadWindow(const WResourceID &id, WWindow *parent)
{
    QFile file(QStringLiteral(":/dialogs/%1.json").arg(QString::fromStdString(id.Name())));
    if (!file.open(QIODevice::ReadOnly)) {
        reportMissingTemplate();
        return false;
    }
    const QJsonObject form = QJsonDocument::fromJson(file.readAll()).object();
    if (form.isEmpty()) {
        reportMissingTemplate();
        return false;
    }

    auto *window = new Widget(this, parent ? parent->GetWidget() : nullptr);
    window->setWindowTitle(form.value(QLatin1String("caption")).toString());
    if (const auto font = WFont::Parse(form.value(QLatin1String("font")).toString().toStdString()))
        window->setFont(wqt::toQFont(*font));

    const QFontMetrics metrics(window->font());
    m_baseUnits = DialogBaseUnits(
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
        metrics.height());
    const WRect client = DialogUnitsToPixels(rectOf(form), m_baseUnits);
    window->resize(client.width, client.height);

    for (const auto value : form.value(QLatin1String("items")).toArray()) {
        const QJsonObject item = value.toObject();
        if (QWidget *widget = makeItem(item, window)) {
            const WRect r = DialogUnitsToPixels(rectOf(item), m_baseUnits);
            widget->setGeometry(r.left, r.top, r.width, r.height);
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
    window->hide();
    // A window cannot be freed inside its own close handling; it goes as
    // soon as control returns to the message loop.
    if (m_closing > 0)
        window->deleteLater();
    else
        delete window;
    return true;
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
    QWidget *window = GetWidget();
    if (!window)
        return nullptr;
    for (QObject *child : window->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget->property(itemIdProperty).toInt() == id)
            return widget;
    }
    return nullptr;
}

WBaseUnits WModelessDialog::BaseUnits() const { return m_baseUnits; }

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
