#include "WButtons.h"

#include "ClassicControls.h"
#include "DialogTemplate.h"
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
    if (auto *button = static_cast<QAbstractButton *>(GetWidget()))
        button->setShortcut(QKeySequence(wqt::toQString(WString(keys)), QKeySequence::PortableText));
}

namespace {

template <class Button>
Button *as(QWidget *widget)
{
    return static_cast<Button *>(widget);
}

constexpr const char *tabStopProperty = "wTabStop"; // the template's word for the button

// An option button that stays off the Tab chain. The toolkit makes the
// focused or checked button of a group a tab stop of its own accord; the
// template decides that here, so the button gives the flag back each time
// (seen on Qt 6.4; tst_layout walks the Tab chain).
// The whole of its rectangle takes the click, as the classic control does;
// the toolkit's own button answers only on its circle and label, whose width
// differs from one toolkit version and font to the next (seen on Qt 6.11;
// tst_platform clicks across the whole button).
class OptionButtonWidget final : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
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
        for (QRadioButton *button : group) {
            const bool tabStop = button->property(tabStopProperty).toBool();
            button->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        }
    }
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
    auto *button = new OptionButtonWidget(item.text, parent);
    button->setProperty(tabStopProperty, item.tabStop);
    return button;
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
