/*
 * Ties the Qt buttons' clicked signal to ClickEvent and passes captions, shortcuts, clicks and
 * checked states between callers and the widget. The static casts rely on the widget being of the
 * type the class's Accepts tests for. Without a widget, setters do nothing and getters give an
 * empty text or false.
 */
#include "WButtons.h"

#include "QtSupport.h"
#include "SignalConnections.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

void WButtonBase::Attached()
{
    auto *button = static_cast<QAbstractButton *>(GetWidget());
    // clicked comes after the automatic toggle, for mouse and keyboard alike,
    // and also for an option button that was already selected.
    WidgetConnections().Add(QObject::connect(button, &QAbstractButton::clicked, button, [this] {
        WEventData record;
        ClickEvent.Raise(this, &record);
    }));
}

WString WButtonBase::GetText() const
{
    const auto *button = static_cast<const QAbstractButton *>(GetWidget());
    if (!button)
        return WString();
    return wqt::fromQString(button->text());
}

void WButtonBase::SetShortcut(std::string_view keys)
{
    // PortableText reads key names such as "Ctrl+P" the same way whatever the user's language.
    if (auto *button = static_cast<QAbstractButton *>(GetWidget()))
        button->setShortcut(QKeySequence(wqt::toQString(WString(keys)), QKeySequence::PortableText));
}

void WButtonBase::Click()
{
    // Goes through Qt's clicked signal, so ClickEvent comes from the connection made in Attached;
    // a disabled button ignores the call.
    if (auto *button = static_cast<QAbstractButton *>(GetWidget()))
        button->click();
}

namespace {

template <class Button>
Button *as(QWidget *widget)
{
    return static_cast<Button *>(widget);
}

} // namespace

void WCommandButton::SetDefault(bool isDefault)
{
    if (auto *button = as<QPushButton>(GetWidget()))
        button->setDefault(isDefault);
}

bool WCommandButton::Accepts(QWidget *widget) const { return qobject_cast<QPushButton *>(widget) != nullptr; }

bool WCheckBox::Accepts(QWidget *widget) const { return qobject_cast<QCheckBox *>(widget) != nullptr; }

bool WCheckBox::IsChecked() const
{
    const auto *b = as<QCheckBox>(GetWidget());
    // A partly checked box counts as not checked here, whereas isChecked() would report it as
    // checked.
    return b && b->checkState() == Qt::Checked;
}

bool WOptionButton::Accepts(QWidget *widget) const { return qobject_cast<QRadioButton *>(widget) != nullptr; }

bool WOptionButton::IsChecked() const
{
    const auto *b = as<QRadioButton>(GetWidget());
    return b && b->isChecked();
}

void WCheckBox::SetCheckedQuietly(bool checked)
{
    // setChecked emits toggled but not clicked, the one signal ClickEvent hangs on.
    if (auto *b = as<QCheckBox>(GetWidget()))
        b->setChecked(checked);
}

void WOptionButton::SetCheckedQuietly(bool checked)
{
    auto *b = as<QRadioButton>(GetWidget());
    if (!b)
        return;
    // An exclusive option cannot be cleared while it is the group's choice.
    const bool exclusive = b->autoExclusive();
    if (!checked)
        b->setAutoExclusive(false);
    // When selecting, exclusivity is still on here, so Qt clears the sibling chosen before.
    b->setChecked(checked);
    b->setAutoExclusive(exclusive);
}
