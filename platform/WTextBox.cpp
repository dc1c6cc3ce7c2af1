#include "WTextBox.h"

#include "ClassicControls.h"
#include "Contrast.h"
#include "DialogTemplate.h"
#include "QtSupport.h"
#include "SignalConnections.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>

namespace {

// A text box that leaves its text the room of the classic control of its
// size in every style (ClassicControls.h).
class TextBoxWidget final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    void setMarked(bool marked)
    {
        if (marked == m_marked)
            return;
        m_marked = marked;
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
        painter.setPen(QPen(markColour(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

    bool event(QEvent *event) override
    {
        const bool handled = QLineEdit::event(event);
        // The style has set its own margins by then (it polishes first).
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange)
            keepClassicRoom();
        return handled;
    }

private:
    bool m_marked = false;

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

void WTextBox::SetMark(const WString &note)
{
    if (note == m_mark)
        return;
    m_mark = note;
    auto *edit = dynamic_cast<TextBoxWidget *>(GetWidget());
    if (!edit)
        return;
    edit->setMarked(!note.IsEmpty());
    // As plain text, so that a quoted box text is never read as markup, in a
    // paragraph, so that a long note wraps.
    edit->setToolTip(note.IsEmpty() ? QString() : Qt::convertFromPlainText(wqt::toQString(note), Qt::WhiteSpaceNormal));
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
    if (!GetWidget())
        return;
    SetTextQuietly(text);
    WEventData record;
    ChangeEvent.Raise(this, &record);
}

void WTextBox::SetTextQuietly(const WString &text)
{
    auto *edit = static_cast<QLineEdit *>(GetWidget());
    if (!edit)
        return;
    ++m_settingText;
    edit->setText(wqt::toQString(text));
    --m_settingText;
}
