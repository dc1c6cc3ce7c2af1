#include "WPrinterCanvas.h"

#include "QtSupport.h"
#include "WPrintDialog.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace {

// The printer's default font. A printer has no font of its own here, so the
// system's fixed-pitch font stands in for it: fixed pitch keeps the columns
// of the result rows under their headings. At 5.5 points the 150-character
// heading line is about 6.9 inches wide, inside the printable width of a
// portrait A4 or Letter page with the usual margins.
QFont defaultPrinterFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(5.5);
    return font;
}

} // namespace

struct WPrinterCanvas::Private {
    QPrinter *printer = nullptr;
    QPainter painter;
    bool documentOpen = false;
    bool pageOpen = false;
    bool pageDone = false; // the painter's first page has been used
};

WPrinterCanvas::WPrinterCanvas() : d(new Private) {}

WPrinterCanvas::~WPrinterCanvas()
{
    Release();
    delete d;
}

bool WPrinterCanvas::Attach(const WPrintDialog &dialog) { return Attach(dialog.Printer()); }

bool WPrinterCanvas::Attach(QPrinter *printer)
{
    Release();
    d->printer = printer;
    return printer != nullptr;
}

bool WPrinterCanvas::StartDoc(const WString &name)
{
    if (!d->printer || d->documentOpen)
        return false;
    d->printer->setDocName(wqt::toQString(name));
    d->printer->setFullPage(false);
    if (!d->painter.begin(d->printer))
        return false;
    d->painter.setFont(defaultPrinterFont());
    d->documentOpen = true;
    d->pageDone = false;
    return true;
}

bool WPrinterCanvas::StartPage()
{
    if (!d->documentOpen || d->pageOpen)
        return false;
    // The painter opens the first page itself; later pages need a new one.
    if (d->pageDone && !d->printer->newPage())
        return false;
    d->pageOpen = true;
    return true;
}

int WPrinterCanvas::Ascent() const
{
    if (d->documentOpen)
        return d->painter.fontMetrics().ascent();
    if (d->printer)
        return QFontMetrics(defaultPrinterFont(), d->printer).ascent();
    return 0;
}

bool WPrinterCanvas::DrawText(int x, int y, const WString &text)
{
    if (!d->pageOpen)
        return false;
    // The toolkit places text by its baseline.
    d->painter.drawText(x, y + d->painter.fontMetrics().ascent(), wqt::toQString(text));
    return true;
}

bool WPrinterCanvas::EndPage()
{
    if (!d->pageOpen)
        return false;
    d->pageOpen = false;
    d->pageDone = true;
    return true;
}

bool WPrinterCanvas::EndDoc()
{
    if (!d->documentOpen)
        return false;
    if (d->pageOpen)
        EndPage();
    d->documentOpen = false;
    return d->painter.end();
}

void WPrinterCanvas::Release()
{
    if (d->documentOpen)
        EndDoc();
    d->printer = nullptr;
}
