#include "WTextBox.h"

#include "ClassicControls.h"
#include "DialogTemplate.h"
#include "QtSupport.h"
#include "SignalConnections.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// A text box that leaves its text the room of the classic control of its
// size in every style (ClassicControls.h).
class TextBoxWidget final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QLineEdit::event(event);
        // The style has set its own margins by then (it polishes first).
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
            keepClassicRoom();
        return handled;
    }

private:
    void keepClassicRoom()
    {
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        const QMargins margins = wlooks::classicTextMargins(contents, textMargins(), size());
        if (margins != textMargins())
            setTextMargins(margins);
    }
};

} // namespace

QWidget *WTextBox::MakeWidget(const DialogItem &item, QWidget *parent) { return new TextBoxWidget(item.text, parent); }

bool WTextBox::Accepts(QWidget *widget) const { return qobject_cast<QLineEdit *>(widget) != nullptr; }

void WTextBox::Attached()
{
    auto *edit = static_cast<QLineEdit *>(GetWidget());
    m_text.reset();
    // textChanged covers every change, the user's and the program's; it is
    // emitted once per change, after the new text is in place.
    WidgetConnections().Add(QObject::connect(edit, &QLineEdit::textChanged, edit, [this] {
        m_text.reset();
        if (m_settingText == 0) {
            WEventData record;
            ChangeEvent.Raise(this, &record);
        }
    }));
}

WString WTextBox::GetText() const
{
    const auto *edit = static_cast<QLineEdit *>(GetWidget());
    if (!edit)
        return WString();
    if (!m_text)
        m_text = wqt::fromQString(edit->text());
    return *m_text;
}

void WTextBox::SetText(const WString &text)
{
    auto *edit = static_cast<QLineEdit *>(GetWidget());
    if (!edit)
        return;
    ++m_settingText;
    edit->setText(wqt::toQString(text));
    --m_settingText;
    WEventData record;
    ChangeEvent.Raise(this, &record);
}
