// WPrinterCanvas: one printed document drawn with text at device points.
// Attach it to a printer, start a document and a page, draw, end them; a
// canvas released with a page or document still open ends them first.
//
// Device units are the printer's dots at its full resolution, the origin the
// top-left corner of the printable area; nothing is scaled or mapped. The
// canvas draws in its own default font, chosen in WPrinterCanvas.cpp, whose
// size FitFont can set to the paper.
//
// AbortDoc ends a document that is not to be printed. The toolkit's Linux
// engines cannot withdraw a job once painting has begun (their abort does
// nothing and ending the painter always writes the document), so the canvas
// ends the document on a page boundary and then discards what it can: a PDF
// file is removed again; a print server gets the complete pages drawn so far.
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
    // Sets the font's size so that `columns` characters drawn from x = `left`
    // fit the printable width, at most `maxPoints` points.
    bool FitFont(int columns, int left, double maxPoints);
    // Distance from the top of a character cell to the baseline, device units.
    int Ascent() const;
    // The full height of a character cell (ascent and descent), device units.
    int LineHeight() const;
    // Height of the printable area, device units; 0 when not attached.
    int PageHeight() const;
    // Draws `text` with the top-left corner of its first cell at (x, y).
    bool DrawText(int x, int y, const WString &text);
    bool EndPage();
    bool EndDoc();
    // Ends the document as not to be printed (see above).
    bool AbortDoc();
    void Release();

private:
    struct Private;
    Private *d;
};
