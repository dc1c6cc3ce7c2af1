// What the tests and benchmarks do to the calculator form as a user or an
// observer would, written once: reading its members, clicking its controls.
#pragma once

#include "CalcForm.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <tuple>

// Where a user clicks a control: a check box or option button on its
// indicator (the only part sure to take the click in every style), anything
// else in its middle.
inline QPoint clickPoint(const QWidget *widget)
{
    const bool radio = qobject_cast<const QRadioButton *>(widget) != nullptr;
    if (!radio && !qobject_cast<const QCheckBox *>(widget))
        return widget->rect().center();
    QStyleOptionButton option;
    option.initFrom(widget);
    return widget->style()
        ->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, widget)
        .center();
}

inline void clickOn(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, clickPoint(widget)); }

// True when none of the form's 44 objects exists: before creation, after
// destruction, after a refused creation.
inline bool allMembersNull(__CalcForm_Base &form)
{
    return std::apply([](const auto *...member) { return ((member == nullptr) && ...); }, form.Members());
}
