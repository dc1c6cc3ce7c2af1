/*
 * Puts a QMenuBar on top of an existing window by moving the window's controls into a client
 * widget below it. Attach must succeed before AddMenu can return an id, and that id is what
 * AddItem and further submenus need. Menus are numbered by the order they were added, while items
 * carry numbers chosen by the caller. Opening a menu raises OpenEvent and choosing an item raises
 * ClickEvent. The widgets belong to the window, so they are held through pointers that become null
 * when it goes.
 */
#include "WMenuBar.h"

#include "QtSupport.h"
#include "StyleImages.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

namespace {

// Keeps the bar as wide as its window, whatever the window's size.
class BarWidth final : public QObject {
public:
    // Being a child of the bar, the filter is deleted with it and so cannot run with a dead m_bar.
    BarWidth(QMenuBar *bar, QWidget *window) : QObject(bar), m_bar(bar) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_bar->resize(static_cast<QWidget *>(watched)->width(), m_bar->height());
        // False lets the window handle its own resize as usual.
        return false;
    }

private:
    QMenuBar *m_bar;
};

} // namespace

struct WMenuBar::Private {
    QPointer<QWidget> window;
    QPointer<QWidget> client;
    QPointer<QMenuBar> bar;
    // The client area's size before the bar was added, from which fit works out the window's
    // height.
    QSize clientSize;
    // Menu n is menus[n - 1]; each with the group of its radio items.
    std::vector<std::pair<QPointer<QMenu>, QPointer<QActionGroup>>> menus;
    std::map<int, QPointer<QAction>> items;

    // Null for 0, for an id not handed out, and for a menu already destroyed.
    QMenu *menu(int id) const
    {
        return id > 0 && std::size_t(id) <= menus.size() ? menus[std::size_t(id) - 1].first.data() : nullptr;
    }
    QAction *item(int id) const
    {
        const auto found = items.find(id);
        return found == items.end() ? nullptr : found->second.data();
    }
    // The bar at the top, the client area right below it, the window around
    // both.
    void fit()
    {
        if (!window || !bar || !client)
            return;
        // A native menu bar is drawn outside the window and takes no room in it.
        const int height = bar->isNativeMenuBar() ? 0 : bar->sizeHint().height();
        bar->setGeometry(0, 0, window->width(), height);
        client->move(0, height);
        // The height starts from the stored client size, not the window's present one, so repeated
        // calls do not add up: a client height of 300 and a bar of 22 give 322 each time.
        window->resize(window->width(), clientSize.height() + height);
    }
};

WMenuBar::WMenuBar() : d(new Private) {}

WMenuBar::~WMenuBar()
{
    // The bar belongs to its window; a bar still there stops raising events.
    if (d->bar)
        d->bar->disconnect();
    // The handlers of menus and items hold a pointer to this object, and the window may keep those
    // widgets alive after it, so they are disconnected one by one.
    for (const auto &[menu, group] : d->menus)
        if (menu)
            menu->disconnect();
    for (const auto &[id, action] : d->items)
        if (action)
            action->disconnect();
    delete d;
}

bool WMenuBar::Attach(WWindow &window)
{
    QWidget *top = window.GetWidget();
    if (!top || d->bar)
        return false;
    // Every control keeps its place in the client area, which the bar does
    // not cover; the controls keep their order, and so the tab chain.
    auto *client = new QWidget(top);
    // Must be read before fit makes the window taller.
    d->clientSize = top->size();
    client->setGeometry(QRect(QPoint(0, 0), d->clientSize));
    const QList<QWidget *> controls = top->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *control : controls) {
        // The new client is itself a child of the window by now and must not become its own
        // parent; child windows such as dialogs stay where they are.
        if (control == client || control->isWindow())
            continue;
        const QRect place = control->geometry();
        // setParent hides a widget and moves it to the corner of its new parent, so the place and
        // the hidden state are read first and restored afterwards.
        const bool hidden = control->isHidden();
        control->setParent(client);
        control->setGeometry(place);
        control->setHidden(hidden);
    }
    // The bar's overflow button takes its icon from the style, which reads
    // it from PNG files by name.
    UseOwnPngReader();
    auto *bar = new QMenuBar(top);
    new BarWidth(bar, top);
    d->window = top;
    d->client = client;
    d->bar = bar;
    d->fit();
    return true;
}

bool WMenuBar::IsAttached() const { return d->bar != nullptr; }

int WMenuBar::AddMenu(std::string_view text, int parent)
{
    if (!d->bar)
        return 0;
    const QString title = wqt::toQString(WString(text));
    QMenu *menu = nullptr;
    if (parent == 0) {
        menu = d->bar->addMenu(title);
    } else if (QMenu *above = d->menu(parent)) {
        menu = above->addMenu(title);
    } else {
        return 0;
    }
    // Entries are only ever appended, so an id stays valid as an index: the first menu gets 1, and
    // 0 remains free to mean failure or, as a parent, the bar itself.
    d->menus.emplace_back(menu, nullptr);
    const int id = static_cast<int>(d->menus.size());
    // aboutToShow comes before the menu appears, so a handler can still change its items for this
    // opening.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, id] {
        WMenuEventData record;
        record.menu = id;
        OpenEvent.Raise(this, &record);
    });
    // Only a menu on the bar itself can change the height the bar needs; a submenu cannot.
    if (parent == 0)
        d->fit();
    return id;
}

void WMenuBar::AddItem(int menu, int item, std::string_view text, std::string_view keys, Kind kind, Keys use)
{
    QMenu *target = d->menu(menu);
    // An item number in use is left with its first action; it becomes free again once ClearItems
    // has removed it.
    if (!target || d->item(item))
        return;
    QString title = wqt::toQString(WString(text));
    auto *action = new QAction(target);
    if (!keys.empty()) {
        const QKeySequence sequence(wqt::toQString(WString(keys)), QKeySequence::PortableText);
        if (use == Keys::Bound)
            action->setShortcut(sequence);
        else
            // Shown beside the text as a bound key is, and bound by nothing here.
            title += QLatin1Char('\t') + sequence.toString(QKeySequence::NativeText);
    }
    action->setText(title);
    action->setCheckable(kind != Kind::Plain);
    if (kind == Kind::Radio) {
        // All radio items of one menu share one group, made with the first of them, so checking
        // one unchecks the others. The index is in range because the menu was found above.
        QPointer<QActionGroup> &group = d->menus[std::size_t(menu) - 1].second;
        if (!group) {
            group = new QActionGroup(target);
            group->setExclusive(true);
        }
        group->addAction(action);
    }
    target->addAction(action);
    d->items[item] = action;
    // A checkable item has already changed its state when triggered fires, so a handler reading
    // IsItemChecked gets the new one.
    QObject::connect(action, &QAction::triggered, action, [this, item] {
        WMenuEventData record;
        record.item = item;
        ClickEvent.Raise(this, &record);
    });
}

void WMenuBar::AddSeparator(int menu)
{
    if (QMenu *target = d->menu(menu))
        target->addSeparator();
}

// Removes items and separators but keeps submenus, whose ids therefore remain usable.
void WMenuBar::ClearItems(int menu)
{
    QMenu *target = d->menu(menu);
    if (!target)
        return;
    // actions returns a list of its own, so deleting an action does not disturb this loop.
    for (QAction *action : target->actions()) {
        if (action->menu())
            continue;
        // The map is keyed by number, so it is searched for the action; the entry goes too, not
        // just the pointer in it.
        for (auto it = d->items.begin(); it != d->items.end();) {
            if (it->second == action)
                it = d->items.erase(it);
            else
                ++it;
        }
        delete action;
    }
}

void WMenuBar::EnableItem(int item, bool enabled)
{
    if (QAction *action = d->item(item))
        action->setEnabled(enabled);
}

bool WMenuBar::IsItemEnabled(int item) const
{
    const QAction *action = d->item(item);
    return action && action->isEnabled();
}

// setChecked does not emit triggered, so a change made here raises no ClickEvent. A plain item is
// not checkable and stays unchecked.
void WMenuBar::CheckItem(int item, bool checked)
{
    if (QAction *action = d->item(item))
        action->setChecked(checked);
}

bool WMenuBar::IsItemChecked(int item) const
{
    const QAction *action = d->item(item);
    return action && action->isChecked();
}
