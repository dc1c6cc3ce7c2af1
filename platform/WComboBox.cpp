/*
 * Wraps a non-editable QComboBox, which itself holds the entries and the choice; nothing is cached
 * here. Changes come back through the signal connected in Attached, so methods that move the
 * current index raise ChangeEvent before they return. Without a widget the getters give 0, -1 or
 * an empty text.
 */
#include "WComboBox.h"

#include "QtSupport.h"
#include "SignalConnections.h"

#include <QComboBox>

namespace {

QComboBox *comboOf(QWidget *widget) { return static_cast<QComboBox *>(widget); }

} // namespace

bool WComboBox::Accepts(QWidget *widget) const
{
    const auto *combo = qobject_cast<QComboBox *>(widget);
    return combo && !combo->isEditable();
}

void WComboBox::Attached()
{
    QComboBox *combo = comboOf(GetWidget());
    // currentIndexChanged comes once per change of the chosen entry, from
    // the user and from code alike, and not when the same entry is chosen
    // again.
    WidgetConnections().Add(QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [this] {
        WEventData record;
        ChangeEvent.Raise(this, &record);
    }));
}

void WComboBox::AddString(const WString &text)
{
    // Adding to an empty list moves the index from -1 to 0, which raises ChangeEvent too.
    if (QComboBox *combo = comboOf(GetWidget()))
        combo->addItem(wqt::toQString(text));
}

void WComboBox::Clear()
{
    // Raises ChangeEvent if an entry was chosen, as the index drops to -1.
    if (QComboBox *combo = comboOf(GetWidget()))
        combo->clear();
}

int WComboBox::GetCount() const
{
    const QComboBox *combo = comboOf(GetWidget());
    return combo ? combo->count() : 0;
}

WString WComboBox::GetString(int index) const
{
    const QComboBox *combo = comboOf(GetWidget());
    return combo ? wqt::fromQString(combo->itemText(index)) : WString();
}

int WComboBox::GetSelection() const
{
    const QComboBox *combo = comboOf(GetWidget());
    return combo ? combo->currentIndex() : -1;
}

void WComboBox::SetSelection(int index)
{
    // An index of -1 leaves no entry chosen.
    if (QComboBox *combo = comboOf(GetWidget()))
        combo->setCurrentIndex(index);
}
