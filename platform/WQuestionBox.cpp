/*
 * Builds a message box from the caller's button labels, runs it and turns the button clicked into
 * its place in that list. `buttons`, `made` and the result share one numbering, and `preferred`
 * and `cancel` are places in it too. The call blocks in a nested event loop, during which the box
 * may be destroyed.
 */
#include "WQuestionBox.h"

#include "ModalRun.h"
#include "QtSupport.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <new>

namespace {

// A button's visible text without its mnemonic marks ("&&" stays one '&').
QString withoutMnemonic(const QString &text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The mark is skipped and the character after it copied unexamined: "&Save && E&xit" gives
        // "Save & Exit". A lone '&' at the very end is kept.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        plain += text[i];
    }
    return plain;
}

} // namespace

int WQuestionBox::Ask(WWindow *owner, const WString &caption, const WString &text,
                      const std::vector<std::string> &buttons, int preferred, int cancel)
{
    try {
        QWidget *parent = owner ? owner->GetWidget() : nullptr;
        // On the heap and watched: the window it belongs to may go while it
        // is up.
        QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, wqt::toQString(caption),
                                                    wqt::toQString(text), QMessageBox::NoButton, parent);
        box->setObjectName(QStringLiteral("question"));
        box->setTextFormat(Qt::PlainText);
        box->setAccessibleName(wqt::toQString(caption));
        box->setAccessibleDescription(wqt::toQString(text));
        std::vector<QPushButton *> made;
        for (const std::string &label : buttons) {
            const QString shown = QString::fromStdString(label);
            QPushButton *button = box->addButton(shown, QMessageBox::ActionRole);
            button->setAccessibleName(withoutMnemonic(shown));
            made.push_back(button);
        }
        // A place outside the list, such as -1, gives null, and that role is then not set.
        const auto at = [&made](int i) -> QPushButton * {
            return i >= 0 && static_cast<std::size_t>(i) < made.size() ? made[static_cast<std::size_t>(i)] : nullptr;
        };
        if (QPushButton *button = at(preferred))
            box->setDefaultButton(button);
        if (QPushButton *button = at(cancel))
            box->setEscapeButton(button);
        const wmodal::Run run([box] {
            if (box)
                box->reject();
        });
        box->exec();
        // Stays `cancel` when the box is gone or ended with no button clicked. The pointers in
        // `made` die with the box, so they are compared only while it lives.
        int answer = cancel;
        if (box) {
            for (std::size_t i = 0; i < made.size(); ++i)
                if (box->clickedButton() == made[i])
                    answer = static_cast<int>(i);
            delete box.data();
        }
        return answer;
    } catch (const std::bad_alloc &) {
        return cancel;
    }
}
