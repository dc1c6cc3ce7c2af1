#include "WMessageBox.h"

#include "ModalRun.h"
#include "QtSupport.h"

#include <QMessageBox>
#include <QPointer>

void WMessageBox::Warning(WWindow *owner, const WString &caption, const WString &text)
{
    QWidget *parent = owner ? owner->GetWidget() : nullptr;
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Warning, wqt::toQString(caption), wqt::toQString(text), QMessageBox::Ok, parent);
    // A file name is shown as it is, never read as markup.
    box->setTextFormat(Qt::PlainText);
    const wmodal::Run run([box] {
        if (box)
            box->reject();
    });
    box->exec();
    delete box.data();
}
