#include "WListBox.h"

#include "QtSupport.h"

#include <QListWidget>

namespace {
QListWidget *list(QWidget *widget) { return static_cast<QListWidget *>(widget); }
} // namespace

bool WListBox::Accepts(QWidget *widget) const { return qobject_cast<QListWidget *>(widget) != nullptr; }

int WListBox::AddString(const WString &row)
{
    QListWidget *l = list(GetWidget());
    if (!l)
        return -1;
    l->addItem(wqt::toQString(row));
    return l->count() - 1;
}

void WListBox::Clear()
{
    if (QListWidget *l = list(GetWidget()))
        l->clear();
}

int WListBox::GetCount() const
{
    const QListWidget *l = list(GetWidget());
    return l ? l->count() : 0;
}

WString WListBox::GetString(int index) const
{
    const QListWidget *l = list(GetWidget());
    const QListWidgetItem *item = l ? l->item(index) : nullptr;
    return item ? wqt::fromQString(item->text()) : WString();
}
