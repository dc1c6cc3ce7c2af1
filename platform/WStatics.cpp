#include "WStatics.h"

#include "DialogTemplate.h"
#include "QtSupport.h"

#include <QGroupBox>
#include <QLabel>

QWidget *WLabel::MakeWidget(const DialogItem &item, QWidget *parent)
{
    auto *label = new QLabel(item.text, parent);
    label->setWordWrap(false);
    label->setAlignment((item.centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    if (item.border)
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
    return label;
}

bool WLabel::Accepts(QWidget *widget) const { return qobject_cast<QLabel *>(widget) != nullptr; }

WString WLabel::GetText() const
{
    const auto *label = static_cast<QLabel *>(GetWidget());
    return label ? wqt::fromQString(label->text()) : WString();
}

void WLabel::SetText(const WString &text)
{
    if (auto *label = static_cast<QLabel *>(GetWidget()))
        label->setText(wqt::toQString(text));
}

void WLabel::SetBuddy(WWindow *control)
{
    if (auto *label = static_cast<QLabel *>(GetWidget()))
        label->setBuddy(control ? control->GetWidget() : nullptr);
}

QWidget *WGroupBox::MakeWidget(const DialogItem &item, QWidget *parent)
{
    auto *box = new QGroupBox(item.text, parent);
    // A frame drawn round its neighbours must not swallow their clicks.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

bool WGroupBox::Accepts(QWidget *widget) const { return qobject_cast<QGroupBox *>(widget) != nullptr; }

WString WGroupBox::GetText() const
{
    const auto *box = static_cast<QGroupBox *>(GetWidget());
    return box ? wqt::fromQString(box->title()) : WString();
}
