#include "WPrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <memory>

struct WPrintDialog::Private {
    QPrinter printer{QPrinter::HighResolution};
};

WPrintDialog::WPrintDialog() : d(new Private) {}

WPrintDialog::~WPrintDialog() { delete d; }

QPrinter *WPrintDialog::Printer() const { return &d->printer; }

bool WPrintDialog::Show()
{
    QWidget *parent = m_owner ? m_owner->GetWidget() : nullptr;
    QPrintDialog dialog(&d->printer, parent);
    dialog.setWindowTitle(QPrintDialog::tr("Print"));
    return dialog.exec() == QDialog::Accepted;
}
