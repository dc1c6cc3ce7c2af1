// WPrinterCanvas: one printed document drawn with text at device points.
// Attach it to a printer, start a document and a page, draw, end them; a
// canvas released with a page or document still open ends them first.
//
// Device units are the printer's dots at its full resolution, the origin the
// top-left corner of the printable area; nothing is scaled or mapped. The
// canvas draws in its own default font, chosen in WPrinterCanvas.cpp.
#pragma once

#include "WObject.h"
#include "WString.h"

class QPrinter;
class WPrintDialog;

class WPrinterCanvas : public WObject {
public:
    WPrinterCanvas();
    ~WPrinterCanvas() override;

    // Attaches to the printer the dialog configured.
    bool Attach(const WPrintDialog &dialog);
    bool Attach(QPrinter *printer);
    bool StartDoc(const WString &name = "Document");
    bool StartPage();
    // Distance from the top of a character cell to the baseline, device units.
    int Ascent() const;
    // Draws `text` with the top-left corner of its first cell at (x, y).
    bool DrawText(int x, int y, const WString &text);
    bool EndPage();
    bool EndDoc();
    void Release();

private:
    struct Private;
    Private *d;
};
