#include "WButtons.h"

#include "ClassicControls.h"
#include "DialogTemplate.h"
#include "QtSupport.h"
#include "SignalConnections.h"


#include <QCheckBox>
#include <QEvent>
#include <QPointer>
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
    if (auto *button = static_cast<QAbstractButton *>(GetWidget()))
        button->setShortcut(QKeySequence(wqt::toQString(WString(keys)), QKeySequence::PortableText));
}

namespace {

template <class Button>
Button *as(QWidget *widget)
{
    return static_cast<Button *>(widget);
}

using wqt::tabStopProperty;

// One tab stop for the whole group of option buttons, as a group of them is
// used from the keyboard: Tab stops at the selected button, or with none
// selected at the one that had the focus last (the first at the start), and
// the arrow keys move within the group. The toolkit moves the flag to the
// focused or checked button of its own accord, also onto a button that is no
// stop; the buttons' own wish decides here, each time (seen on Qt 6.4;
// tst_layout walks the Tab chain).
// The whole of its rectangle takes the click, as the classic control does;
// the toolkit's own button answers only on its circle and label, whose width
// differs from one toolkit version and font to the next (seen on Qt 6.11;
// tst_platform clicks across the whole button).
class OptionButtonWidget final : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
    bool event(QEvent *event) override
    {
        const bool handled = QRadioButton::event(event);
        if (event->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == tabStopProperty)
            keepTabStops();
        return handled;
    }
    void focusInEvent(QFocusEvent *event) override
    {
        QRadioButton::focusInEvent(event);
        keepTabStops();
    }
    void checkStateSet() override
    {
        QRadioButton::checkStateSet();
        keepTabStops();
    }
    void nextCheckState() override
    {
        QRadioButton::nextCheckState();
        keepTabStops();
    }

private:
    void keepTabStops()
    {
        const QList<QRadioButton *> group = parentWidget()
                                                ? parentWidget()->findChildren<QRadioButton *>(
                                                      QString(), Qt::FindDirectChildrenOnly)
                                                : QList<QRadioButton *>{this};
        QRadioButton *stop = nullptr;
        QRadioButton *focused = nullptr;
        QRadioButton *first = nullptr;
        for (QRadioButton *button : group) {
            if (!button->property(tabStopProperty).toBool())
                continue;
            if (!first)
                first = button;
            if (button->isChecked())
                stop = button;
            if (button->hasFocus())
                focused = button;
        }
        if (!stop)
            stop = focused ? focused : m_lastStop && group.contains(m_lastStop.data()) ? m_lastStop.data() : first;
        for (QRadioButton *button : group) {
            button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
            if (auto *option = dynamic_cast<OptionButtonWidget *>(button))
                option->m_lastStop = stop;
        }
    }
    QPointer<QRadioButton> m_lastStop;
};

} // namespace

QWidget *WCommandButton::MakeWidget(const DialogItem &item, QWidget *parent)
{
    auto *button = new QPushButton(item.text, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QWidget *WCheckBox::MakeWidget(const DialogItem &item, QWidget *parent)
{
    auto *box = new QCheckBox(item.text, parent);
    wlooks::hideCaptionLineBehind(box);
    return box;
}

QWidget *WOptionButton::MakeWidget(const DialogItem &item, QWidget *parent)
{
    // All option buttons of one window share the parent: one group.
    return new OptionButtonWidget(item.text, parent);
}

void WCommandButton::SetDefault(bool isDefault)
{
    if (auto *button = static_cast<QPushButton *>(GetWidget()))
        button->setDefault(isDefault);
}

bool WCommandButton::Accepts(QWidget *widget) const { return qobject_cast<QPushButton *>(widget) != nullptr; }

bool WCheckBox::Accepts(QWidget *widget) const { return qobject_cast<QCheckBox *>(widget) != nullptr; }

bool WCheckBox::IsChecked() const
{
    const auto *b = as<QCheckBox>(GetWidget());
    return b && b->checkState() == Qt::Checked;
}

bool WOptionButton::Accepts(QWidget *widget) const { return qobject_cast<QRadioButton *>(widget) != nullptr; }

bool WOptionButton::IsChecked() const
{
    const auto *b = as<QRadioButton>(GetWidget());
    return b && b->isChecked();
}
