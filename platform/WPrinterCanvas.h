// WPrinterCanvas: one printed document drawn with text at device points.
// Attach it to a printer, start a document and a page, draw, end them; a
// canvas released with a page or document still open ends them first.
//
// Device units are the printer's dots at its full resolution, the origin the
// top-left corner of the printable area; nothing is scaled or mapped. The
// canvas draws in a font of its own, the same on every desktop: DejaVu Sans
// Mono, or where that is missing another installed fixed-pitch face, never a
// proportional one (WPrinterCanvas.cpp). FitFont sets its size to a width.
// Text is drawn on the font's grid of character cells. A line of printable
// ASCII is drawn as one run; any other line word by word, each
// space-separated word at its own cell and reading in the direction of its
// first strong letter (as a first-strong isolate reads), so a right-to-left
// word keeps its place among the others and a word drawn wider or narrower
// than its cells moves no other. A text between a first-strong isolate and
// its pop (U+2068, U+2069: the page's fields that are not plain ASCII) is
// one run from its first cell, read as a box of the window reads it, so a
// run of right-to-left words keeps its reading order.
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
struct WPictureContent;

class WPrinterCanvas : public WObject {
public:
    WPrinterCanvas();
    ~WPrinterCanvas() override;

    // Attaches to the printer the dialog configured.
    bool Attach(const WPrintDialog &dialog);
    bool Attach(QPrinter *printer);
    bool StartDoc(const WString &name = "Document");
    bool StartPage();
    // The sheet across and the printable height, device units, and the
    // device units in a millimetre; all 0 when not attached.
    struct Sheet {
        int paperWidth = 0;
        int printableLeft = 0;
        int printableWidth = 0;
        int printableHeight = 0;
        double dotsPerMm = 0;
    };
    Sheet GetSheet() const;
    // What the dialog asked for. `copies` is what the document itself must
    // hold: the chosen count for a file, one for a print queue, whose server
    // makes the copies from the count the toolkit passes on with the job
    // (file or queue as the printer was when attached).
    // Pages are counted from 1; from = to = 0 for all of them.
    struct Choice {
        int from = 0;
        int to = 0;
        int copies = 1;
        bool collate = true;
        bool lastFirst = false;
    };
    Choice GetChoice() const;
    // Sets the font's size so that `columns` character cells fit `width`
    // device units, between `minPoints` and `maxPoints` points.
    bool FitFont(int columns, int width, double maxPoints, double minPoints);
    // The width of one character cell, device units; 0 when not attached.
    double CellWidth() const;
    // Distance from the top of a character cell to the baseline, device units.
    int Ascent() const;
    // The full height of a character cell (ascent and descent), device units.
    int LineHeight() const;
    // Draws `text` with the top-left corner of its first cell at (x, y), each
    // word at its cell (see above).
    bool DrawText(int x, int y, const WString &text);
    // Draws a picture's content into the rectangle, in a paper look (black
    // on white, an accent that prints dark), with the canvas's font.
    bool DrawPicture(int x, int y, int width, int height, const WPictureContent &content);
    bool EndPage();
    bool EndDoc();
    // Ends the document as not to be printed (see above).
    bool AbortDoc();
    // Why the last StartDoc or EndDoc failed, as a message for the user;
    // empty after success, and when the user declined to replace a
    // read-only file or cancelled the wait for a fifo's reader.
    WString ErrorText() const;
    void Release();

private:
    struct Private;
    Private *d;
};
