#include "WButtons.h"

#include "WWindowPrivate.h"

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

namespace {
template <class Button>
Button *as(QWidget *widget)
{
    return static_cast<Button *>(widget);
}
} // namespace

bool WCommandButton::Accepts(QWidget *widget) const { return qobject_cast<QPushButton *>(widget) != nullptr; }

void WCommandButton::SetPushed(bool pushed)
{
    if (auto *b = as<QPushButton>(GetWidget()))
        b->setDown(pushed);
}

bool WCheckBox::Accepts(QWidget *widget) const { return qobject_cast<QCheckBox *>(widget) != nullptr; }

bool WCheckBox::IsChecked() const
{
    const auto *b = as<QCheckBox>(GetWidget());
    return b && b->checkState() == Qt::Checked;
}

void WCheckBox::SetChecked(bool checked)
{
    if (auto *b = as<QCheckBox>(GetWidget()))
        b->setChecked(checked);
}

bool WOptionButton::Accepts(QWidget *widget) const { return qobject_cast<QRadioButton *>(widget) != nullptr; }

bool WOptionButton::IsChecked() const
{
    const auto *b = as<QRadioButton>(GetWidget());
    return b && b->isChecked();
}

void WOptionButton::SetChecked(bool checked)
{
    if (auto *b = as<QRadioButton>(GetWidget()))
        b->setChecked(checked);
}
