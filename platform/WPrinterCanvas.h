// WPrinterCanvas: one printed document drawn with text at device points.
// Attach it to a printer, start a document and a page, draw, end them; a
// canvas released with a page or document still open ends them first.
//
// Device units are the printer's dots at its full resolution, the origin the
// top-left corner of the printable area; nothing is scaled or mapped. The
// canvas draws in its own default font, chosen in WPrinterCanvas.cpp, whose
// size FitFont can set to the paper.
//
// The document is drawn into a file of the program's own and reaches the
// queue or the chosen file only when EndDoc finds it complete
// (print/PrintOutput.h); AbortDoc throws it away, so nothing reaches the
// queue and an earlier file of the chosen name stays as it was. When
// StartDoc or EndDoc fails, ErrorText says why, for the user.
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
    // Why the last StartDoc or EndDoc failed, as a message for the user;
    // empty after success.
    WString ErrorText() const;
    void Release();

private:
    struct Private;
    Private *d;
};
