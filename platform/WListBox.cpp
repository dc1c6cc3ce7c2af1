#include "WListBox.h"

#include "DialogTemplate.h"
#include "TextRowModel.h"

#include <QEvent>
#include <QHeaderView>
#include <QTableView>

namespace {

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

TextRowModel *rows(QWidget *widget)
{
    auto *view = qobject_cast<QAbstractItemView *>(widget);
    return view ? qobject_cast<TextRowModel *>(view->model()) : nullptr;
}
} // namespace

QWidget *WListBox::MakeWidget(const DialogItem &, QWidget *parent) { return new ListBoxWidget(parent); }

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
