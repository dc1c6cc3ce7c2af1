#include "WPrintDialog.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <optional>

struct WPrintDialog::Private {
    // Made on first use: a printer loads the system's print support (its
    // plugin and the libraries behind it), which start-up need not wait for.
    std::optional<QPrinter> printer;
};

WPrintDialog::WPrintDialog() : d(new Private) {}

WPrintDialog::~WPrintDialog() { delete d; }

QPrinter *WPrintDialog::Printer() const
{
    if (!d->printer)
        d->printer.emplace(QPrinter::HighResolution);
    return &*d->printer;
}

bool WPrintDialog::Show()
{
    QWidget *parent = m_owner ? m_owner->GetWidget() : nullptr;
    QPrintDialog dialog(Printer(), parent);
    return dialog.exec() == QDialog::Accepted;
}
