#include "ItemWidgets.h"

#include "ClassicControls.h"
#include "Contrast.h"
#include "DialogTemplate.h"
#include "FocusFrame.h"
#include "ListBoxWidget.h"
#include "PictureWidget.h"
#include "QtSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <algorithm>
#include <iterator>

namespace {

// A text box that can carry a warning frame, and that keeps the look's fit
// once its style has polished it.
class TextBoxWidget final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    void setMarked(bool marked)
    {
        if (marked == m_marked)
            return;
        m_marked = marked;
        // The focus frame stays inside the mark, which keeps its edge.
        setProperty(wlooks::focusFrameInsetProperty, marked ? markWidth : 0);
        update();
    }

    // The frame of a marked box: the warning colour that stands out most
    // from the box's own background, light or dark, so that it reads in
    // every look (at least 3 : 1, the guidelines' level for a control's
    // boundary, against any of the looks' box colours).
    QColor markColour() const
    {
        const QColor back = palette().color(QPalette::Base);
        const QColor onLight(176, 40, 0);
        const QColor onDark(255, 150, 60);
        return wlooks::contrastRatio(onLight, back) >= wlooks::contrastRatio(onDark, back) ? onLight : onDark;
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        if (!m_marked)
            return;
        QPainter painter(this);
        painter.setPen(QPen(markColour(), markWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

    bool event(QEvent *event) override
    {
        const bool handled = QLineEdit::event(event);
        // The style has set its own margins by then (it polishes first).
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
            wlooks::keepClassicLook(this);
        return handled;
    }

private:
    static constexpr int markWidth = 2;
    bool m_marked = false;
};

using wqt::tabStopProperty;

// One tab stop for the whole group of option buttons, as a group of them is
// used from the keyboard: Tab stops at the selected button, or with none
// selected at the one that had the focus last (the first at the start), and
// the arrow keys move within the group. The toolkit moves the flag to the
// focused or checked button of its own accord, also onto a button that is no
// stop; the buttons' own wish decides here, each time (seen on Qt 6.4;
// tst_layout and tst_keyboard walk the Tab chain).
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

QWidget *makeTextBox(const DialogItem &item, QWidget *parent) { return new TextBoxWidget(item.text, parent); }

QWidget *makeLabel(const DialogItem &item, QWidget *parent)
{
    auto *label = new QLabel(item.text, parent);
    label->setWordWrap(false);
    label->setAlignment((item.centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    if (item.border)
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
    return label;
}

QWidget *makeGroupBox(const DialogItem &item, QWidget *parent)
{
    auto *box = new QGroupBox(item.text, parent);
    // A frame drawn round its neighbours must not swallow their clicks.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

QWidget *makeCommandButton(const DialogItem &item, QWidget *parent)
{
    auto *button = new QPushButton(item.text, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

QWidget *makeCheckBox(const DialogItem &item, QWidget *parent) { return new QCheckBox(item.text, parent); }

QWidget *makeOptionButton(const DialogItem &item, QWidget *parent)
{
    // All option buttons of one window share the parent: one group.
    return new OptionButtonWidget(item.text, parent);
}

QWidget *makeComboBox(const DialogItem &, QWidget *parent) { return new QComboBox(parent); }

QWidget *makeListBox(const DialogItem &, QWidget *parent) { return new ListBoxWidget(parent); }

QWidget *makePicture(const DialogItem &, QWidget *parent) { return new PictureWidget(parent); }

QWidget *makeGrid(const DialogItem &, QWidget *parent) { return new QTableWidget(parent); }

struct ItemKind {
    QLatin1StringView name;
    QWidget *(*make)(const DialogItem &, QWidget *);
};
constexpr ItemKind itemKinds[] = {
    {QLatin1StringView("Edit"), &makeTextBox},
    {QLatin1StringView("Label"), &makeLabel},
    {QLatin1StringView("GroupBox"), &makeGroupBox},
    {QLatin1StringView("PushButton"), &makeCommandButton},
    {QLatin1StringView("CheckBox"), &makeCheckBox},
    {QLatin1StringView("RadioButton"), &makeOptionButton},
    {QLatin1StringView("ListBox"), &makeListBox},
    {QLatin1StringView("ComboBox"), &makeComboBox},
    {QLatin1StringView("Picture"), &makePicture},
    {QLatin1StringView("Grid"), &makeGrid},
};

} // namespace

QWidget *MakeItemWidget(const DialogItem &item, QWidget *parent)
{
    const auto kind = std::find_if(std::begin(itemKinds), std::end(itemKinds),
                                   [&](const ItemKind &k) { return item.kind == k.name; });
    if (kind == std::end(itemKinds))
        return nullptr;
    QWidget *widget = kind->make(item, parent);
    // The item's tab-stop word is the dialog manager's business, applied
    // here once for every kind.
    if (widget->focusPolicy() != Qt::NoFocus) {
        widget->setFocusPolicy(item.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
        widget->setProperty(wqt::tabStopProperty, item.tabStop);
    }
    wlooks::keepClassicLook(widget);
    return widget;
}

bool SetTextBoxMarked(QWidget *box, bool marked)
{
    auto *edit = dynamic_cast<TextBoxWidget *>(box);
    if (!edit)
        return false;
    edit->setMarked(marked);
    return true;
}
