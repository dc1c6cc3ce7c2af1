#include "WMessageBox.h"

#include "ModalRun.h"
#include "QtSupport.h"

#include <QMessageBox>
#include <QPointer>

#include <new>

void WMessageBox::Show(WWindow *owner, const WString &caption, const WString &text, Kind kind)
{
    try {
        QWidget *parent = owner ? owner->GetWidget() : nullptr;
        // On the heap and watched: the window it belongs to may go while it
        // is up.
        QPointer<QMessageBox> box = new QMessageBox(
            kind == Kind::Warning ? QMessageBox::Warning : QMessageBox::Information, wqt::toQString(caption),
            wqt::toQString(text), QMessageBox::Ok, parent);
        box->setObjectName(QStringLiteral("message"));
        box->setTextFormat(Qt::PlainText);
        const wmodal::Run run([box] {
            if (box)
                box->reject();
        });
        box->exec();
        delete box.data();
    } catch (const std::bad_alloc &) {
        // Said where it could be said; nothing more can be done here.
    }
}
