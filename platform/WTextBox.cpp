#include "WTextBox.h"

#include "ItemWidgets.h"
#include "QtSupport.h"
#include "SignalConnections.h"

#include <QLineEdit>
#include <QTextDocument>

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
    QWidget *edit = GetWidget();
    if (!SetTextBoxMarked(edit, !note.IsEmpty()))
        return;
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

void WTextBox::SetReadOnly(bool readOnly)
{
    if (auto *edit = static_cast<QLineEdit *>(GetWidget()))
        edit->setReadOnly(readOnly);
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
