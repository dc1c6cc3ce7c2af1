// WPrintDialog: the system print dialog (QPrintDialog) around one printer
// object, made on first use and kept as long as the W object, so the printer
// and settings chosen in one print are offered again in the next.
#pragma once

#include "WWindow.h"

class QPrinter;

class WPrintDialog : public WObject {
public:
    // The options the dialog shows by default.
    static constexpr unsigned DefaultOptions = 4096;

    WPrintDialog();
    ~WPrintDialog() override;

    void SetOwner(WWindow *owner) { m_owner = owner; }
    void SetOptions(unsigned options) { m_options = options; }
    unsigned Options() const { return m_options; }

    // Shows the dialog modally: true when the user pressed Print (OK), false
    // on Cancel or when the dialog could not be shown.
    bool Show();
    // The printer the dialog configures.
    QPrinter *Printer() const;

private:
    WWindow *m_owner = nullptr;
    unsigned m_options = DefaultOptions;
    struct Private;
    Private *d;
};
