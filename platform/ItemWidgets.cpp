/*
 * Turns one item of a form template into its widget by looking up the item's kind in a fixed table
 * of factory functions. The chosen factory makes the widget under the given parent, and the item's
 * tab stop is then applied to it. A new kind needs just a row in the table.
 */
#include "ItemWidgets.h"

#include "DialogTemplate.h"
#include "WButtons.h"
#include "WListBox.h"
#include "WPicture.h"
#include "WStatics.h"
#include "WTextBox.h"

#include <QWidget>

#include <algorithm>
#include <iterator>

namespace {

struct ItemKind {
    QLatin1StringView name;
    QWidget *(*make)(const DialogItem &, QWidget *);
};
constexpr ItemKind itemKinds[] = {
    {QLatin1StringView("Edit"), &WTextBox::MakeWidget},
    {QLatin1StringView("Label"), &WLabel::MakeWidget},
    {QLatin1StringView("GroupBox"), &WGroupBox::MakeWidget},
    {QLatin1StringView("PushButton"), &WCommandButton::MakeWidget},
    {QLatin1StringView("CheckBox"), &WCheckBox::MakeWidget},
    {QLatin1StringView("RadioButton"), &WOptionButton::MakeWidget},
    {QLatin1StringView("ListBox"), &WListBox::MakeWidget},
    {QLatin1StringView("Picture"), &WPicture::MakeWidget},
};

} // namespace

QWidget *MakeItemWidget(const DialogItem &item, QWidget *parent)
{
    const auto kind = std::find_if(std::begin(itemKinds), std::end(itemKinds),
                                   [&](const ItemKind &k) { return item.kind == k.name; });
    // Kinds are compared case-sensitively, so "edit" gives null like any unknown kind.
    if (kind == std::end(itemKinds))
        return nullptr;
    // Without a tab stop the widget still takes focus by a click.
    QWidget *widget = kind->make(item, parent);
    // The item's tab-stop word is the dialog manager's business, applied
    // here once for every kind.
    if (widget->focusPolicy() != Qt::NoFocus)
        widget->setFocusPolicy(item.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    return widget;
}
