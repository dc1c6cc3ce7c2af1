/*
 * Builds a message box with one button per choice, runs it modally and turns the pressed button
 * back into its index in the list. Every other outcome, running out of memory included, gives -1.
 */
#include "WChoiceBox.h"

#include "ModalRun.h"
#include "QtSupport.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <new>

int WChoiceBox::Ask(WWindow *owner, const WString &caption, const WString &text, const std::vector<std::string> &choices)
{
    try {
        QWidget *parent = owner ? owner->GetWidget() : nullptr;
        // On the heap and watched: the window it belongs to may go while it
        // is up.
        QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, wqt::toQString(caption),
                                                    wqt::toQString(text), QMessageBox::NoButton, parent);
        box->setObjectName(QStringLiteral("choice"));
        // Keeps Qt from taking angle brackets in the text for markup.
        box->setTextFormat(Qt::PlainText);
        std::vector<QPushButton *> buttons;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            QPushButton *button = box->addButton(wqt::toQString(WString(choices[i])), QMessageBox::AcceptRole);
            button->setObjectName(QStringLiteral("choice%1").arg(i));
            buttons.push_back(button);
        }
        QPushButton *cancel = box->addButton(QMessageBox::Cancel);
        cancel->setObjectName(QStringLiteral("cancel"));
        box->setEscapeButton(cancel);
        if (!buttons.empty())
            box->setDefaultButton(buttons.front());
        // The callback holds its own QPointer copy, so it does nothing once the box is gone.
        const wmodal::Run run([box] {
            if (box)
                box->reject();
        });
        box->exec();
        int chosen = -1;
        // If the parent took the box with it during exec(), the button pointers dangle and must
        // not be used, so the answer stays -1. Otherwise, pressing the second of two choices
        // matches at i = 1 and returns 1.
        if (box)
            for (std::size_t i = 0; i < buttons.size(); ++i)
                if (box->clickedButton() == buttons[i])
                    chosen = static_cast<int>(i);
        // Deletes nothing when the parent already did, as data() is null then.
        delete box.data();
        return chosen;
    } catch (const std::bad_alloc &) {
        return -1;
    }
}
