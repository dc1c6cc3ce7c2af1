#include "WListBox.h"

#include "TextRowModel.h"

#include <QAbstractItemView>

namespace {
TextRowModel *rows(QWidget *widget)
{
    auto *view = qobject_cast<QAbstractItemView *>(widget);
    return view ? qobject_cast<TextRowModel *>(view->model()) : nullptr;
}
} // namespace

bool WListBox::Accepts(QWidget *widget) const { return rows(widget) != nullptr; }

int WListBox::AddString(const WString &row)
{
    TextRowModel *model = rows(GetWidget());
    if (!model)
        return -1;
    model->Append(row.str());
    return model->rowCount() - 1;
}

void WListBox::Clear()
{
    if (TextRowModel *model = rows(GetWidget()))
        model->Clear();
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
