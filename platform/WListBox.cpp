/*
 * Turns calls on the list into changes of the TextRowModel behind the attached view, and the
 * view's signals into the list's events. The rows live in the model alone; nothing is cached here,
 * so counts and texts are read from it each time. RemoveRows and InsertRows build the new tail of
 * the list first and hand it over in one ReplaceFrom. Commands and progress need the widget to be
 * a ListBoxWidget, while the row methods work with any item view over a TextRowModel.
 */
#include "WListBox.h"

#include "ListBoxWidget.h"
#include "QtSupport.h"
#include "RowListProgress.h"
#include "SignalConnections.h"
#include "TextRowModel.h"

#include <QAbstractItemView>
#include <QAction>

#include <algorithm>
#include <new>
#include <string_view>

namespace {

// Null without a widget, or when it is no item view or has another model. The callers take that as
// an empty list or a failure, so they can be called before a widget is attached.
TextRowModel *rows(QWidget *widget)
{
    auto *view = qobject_cast<QAbstractItemView *>(widget);
    return view ? qobject_cast<TextRowModel *>(view->model()) : nullptr;
}

// A command's action is named by its number.
QString commandName(int command) { return QStringLiteral("command-%1").arg(command); }
} // namespace

bool WListBox::Accepts(QWidget *widget) const { return rows(widget) != nullptr; }

int WListBox::AddString(const WString &row)
{
    TextRowModel *model = rows(GetWidget());
    if (!model || !model->Append(row.str()))
        return -1;
    return model->rowCount() - 1;
}

void WListBox::Clear()
{
    if (TextRowModel *model = rows(GetWidget()))
        model->Clear();
}

void WListBox::RemoveFrom(int index)
{
    TextRowModel *model = rows(GetWidget());
    // With 10 rows, index 7 removes the last 3; an index outside the list removes nothing.
    if (model && index >= 0 && index < model->rowCount())
        model->removeRows(index, model->rowCount() - index);
}

void WListBox::ClearKeepingRows()
{
    if (TextRowModel *model = rows(GetWidget()))
        model->ClearKeepingRows();
}

bool WListBox::UndoClear()
{
    TextRowModel *model = rows(GetWidget());
    return model && model->UndoClear();
}

bool WListBox::CanUndoClear() const
{
    const TextRowModel *model = rows(GetWidget());
    return model && model->CanUndoClear();
}

void WListBox::AddCommand(int command, std::string_view text, std::string_view keys, bool windowWide)
{
    auto *list = dynamic_cast<ListBoxWidget *>(GetWidget());
    if (!list)
        return;
    auto *action = new QAction(wqt::toQString(WString(text)), list);
    // The name is how EnableCommand and SetCommandText find the action again, so each command
    // needs a number of its own within the list.
    action->setObjectName(commandName(command));
    action->setShortcut(QKeySequence(wqt::toQString(WString(keys)), QKeySequence::PortableText));
    action->setShortcutContext(windowWide ? Qt::WindowShortcut : Qt::WidgetShortcut);
    action->setShortcutVisibleInContextMenu(true);
    list->addAction(action);
    WidgetConnections().Add(QObject::connect(action, &QAction::triggered, list, [this, command] {
        // The record lives only while the event is raised; a handler that needs the number later
        // must copy it.
        WCommandEventData record;
        record.command = command;
        CommandEvent.Raise(this, &record);
    }));
}

void WListBox::EnableCommand(int command, bool enabled)
{
    // The action is a direct child of the list, so the search stays at that level; a number that
    // was never added is ignored.
    if (QWidget *list = GetWidget())
        if (auto *action = list->findChild<QAction *>(commandName(command), Qt::FindDirectChildrenOnly))
            action->setEnabled(enabled);
}

int WListBox::GetSelectedIndex() const
{
    const auto *view = qobject_cast<const QAbstractItemView *>(GetWidget());
    if (!view || !view->selectionModel())
        return -1;
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    return selected.isEmpty() ? -1 : selected.first().row();
}

int WListBox::GetCount() const
{
    const TextRowModel *model = rows(GetWidget());
    return model ? model->rowCount() : 0;
}

WString WListBox::GetString(int index) const
{
    const TextRowModel *model = rows(GetWidget());
    return model ? WString(model->Row(index)) : WString();
}

std::string_view WListBox::RowText(int index) const
{
    const TextRowModel *model = rows(GetWidget());
    return model ? model->Row(index) : std::string_view();
}

void WListBox::Attached()
{
    if (auto *view = qobject_cast<QAbstractItemView *>(GetWidget()))
        WidgetConnections().Add(QObject::connect(view, &QAbstractItemView::doubleClicked, view,
                                                 [this] { DoubleClickEvent.Raise(this, nullptr); }));
}

void WListBox::SetCommandText(int command, std::string_view text)
{
    if (QWidget *list = GetWidget())
        if (auto *action = list->findChild<QAction *>(commandName(command), Qt::FindDirectChildrenOnly))
            action->setText(wqt::toQString(WString(text)));
}

bool WListBox::RemoveRows(const std::vector<int> &places)
{
    TextRowModel *model = rows(GetWidget());
    // Nothing to remove counts as success, provided there is a model.
    if (!model || places.empty())
        return model != nullptr;
    // Copies, not views, because the model's own texts change when the tail is replaced.
    std::vector<std::string> behind;
    try {
        std::size_t k = 0;
        // Walks from the first place to the end and collects the rows that stay. With rows A B C D
        // E and places 1 and 3, C and E are kept and replace everything from row 1, giving A C E.
        // The places must ascend without repeats: k waits at a place already passed, and the rows
        // named after it would stay.
        for (int i = places.front(); i < model->rowCount(); ++i) {
            if (k < places.size() && places[k] == i)
                ++k;
            else
                behind.emplace_back(model->Row(i));
        }
    } catch (const std::bad_alloc &) {
        // The model has not been touched yet, so the list is unchanged.
        return false;
    }
    return model->ReplaceFrom(places.front(), behind);
}

bool WListBox::InsertRows(const std::vector<int> &places, const std::vector<std::string> &texts)
{
    TextRowModel *model = rows(GetWidget());
    // Each place needs its text; lists of unequal length are refused before anything changes. No
    // places with no texts is a success if there is a model.
    if (!model || places.empty() || places.size() != texts.size())
        return model != nullptr && places.empty();
    // A first place beyond the end is brought back to the end, so the rows are appended.
    const int from = std::min(places.front(), model->rowCount());
    std::vector<std::string> behind;
    try {
        std::size_t k = 0;
        int old = from;
        // Here row counts places in the finished list and old those in the present one. With rows
        // A C E, places 1 and 3 and texts B and D, the tail becomes B C D E and the list A B C D
        // E, which undoes the RemoveRows example.
        for (int row = from; k < places.size() || old < model->rowCount(); ++row) {
            // Once the old rows run out, the remaining texts follow one another whatever their
            // places say, so no gap can arise.
            if (k < places.size() && (places[k] == row || old >= model->rowCount()))
                behind.push_back(texts[k++]);
            else
                behind.emplace_back(model->Row(old++));
        }
    } catch (const std::bad_alloc &) {
        return false;
    }
    return model->ReplaceFrom(from, behind);
}

void WListBox::ShowProgress(const WString &label, int done, int total, bool cancellable)
{
    auto *list = dynamic_cast<ListBoxWidget *>(GetWidget());
    if (!list)
        return;
    RowListProgress *progress = list->progress();
    // Set only when it is empty, as this method is called again for each change of the numbers.
    if (!progress->cancelled)
        progress->cancelled = [this] { ProgressCancelEvent.Raise(this, nullptr); };
    progress->setProgress(wqt::toQString(label), done, total, cancellable);
}

void WListBox::HideProgress()
{
    if (auto *list = dynamic_cast<ListBoxWidget *>(GetWidget()))
        list->progress()->finish();
}
