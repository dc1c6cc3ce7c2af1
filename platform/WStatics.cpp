/*
 * Reads and changes the attached label or group box, looking the widget up anew on each call;
 * without one, a getter returns an empty text and a setter does nothing.
 */
#include "WStatics.h"

#include "QtSupport.h"

#include <QGroupBox>
#include <QLabel>

bool WLabel::Accepts(QWidget *widget) const { return qobject_cast<QLabel *>(widget) != nullptr; }

WString WLabel::GetText() const
{
    const auto *label = static_cast<QLabel *>(GetWidget());
    return label ? wqt::fromQString(label->text()) : WString();
}

void WLabel::SetText(const WString &text)
{
    if (auto *label = static_cast<QLabel *>(GetWidget())) {
        // QLabel's default format guesses whether a text is markup, so the format is fixed first.
        label->setTextFormat(Qt::PlainText);
        label->setText(wqt::toQString(text));
    }
}

void WLabel::SetBuddy(WWindow *control)
{
    // A null control clears the buddy.
    if (auto *label = static_cast<QLabel *>(GetWidget()))
        label->setBuddy(control ? control->GetWidget() : nullptr);
}

bool WGroupBox::Accepts(QWidget *widget) const { return qobject_cast<QGroupBox *>(widget) != nullptr; }

WString WGroupBox::GetText() const
{
    const auto *box = static_cast<QGroupBox *>(GetWidget());
    return box ? wqt::fromQString(box->title()) : WString();
}
