#include "WPrinterCanvas.h"

#include "QtSupport.h"
#include "WPrintDialog.h"
#include "PrintOutput.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <memory>

namespace {

// The printer's default font. A printer has no font of its own here, so the
// system's fixed-pitch font stands in for it: fixed pitch keeps the columns
// of the result rows under their headings. 5.5 points puts the 150-character
// heading line inside the printable width of a portrait A4 or Letter page;
// FitFont makes it as large as the chosen paper allows.
QFont defaultPrinterFont(double points = 5.5)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(points);
    return font;
}

} // namespace

struct WPrinterCanvas::Private {
    QPrinter *printer = nullptr;
    QFont font = defaultPrinterFont();
    QPainter painter;
    std::unique_ptr<wprint::PrintOutput> output; // while a document is open
    QString error;
    bool documentOpen = false;
    bool pageOpen = false;
    bool pageDone = false; // the painter's first page has been used

    // The font's metrics in the printer's dots: the painter's while a
    // document is open, else measured on the printer; 0 without one.
    int measure(int (QFontMetrics::*what)() const) const
    {
        if (documentOpen)
            return (painter.fontMetrics().*what)();
        if (printer)
            return (QFontMetrics(font, printer).*what)();
        return 0;
    }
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
    d->error.clear();
    d->output = wprint::PrintOutput::open(*d->printer, wqt::toQString(name), d->error);
    if (!d->output)
        return false;
    if (!d->painter.begin(d->output->device())) {
        d->output.reset();
        d->error = QStringLiteral("The document could not be started, so nothing was printed.");
        return false;
    }
    d->painter.setFont(d->font);
    // Left to right whatever the text holds or the desktop's direction.
    d->painter.setLayoutDirection(Qt::LeftToRight);
    d->documentOpen = true;
    d->pageDone = false;
    return true;
}

bool WPrinterCanvas::StartPage()
{
    if (!d->documentOpen || d->pageOpen)
        return false;
    // The painter opens the first page itself; later pages need a new one.
    if (d->pageDone && !d->output->device()->newPage())
        return false;
    d->pageOpen = true;
    return true;
}

bool WPrinterCanvas::FitFont(int columns, int left, double maxPoints)
{
    if (!d->printer || columns <= 0 || maxPoints <= 0)
        return false;
    const double room = d->printer->width() - left;
    const auto widthAt = [&](double points) {
        return QFontMetricsF(defaultPrinterFont(points), d->printer).horizontalAdvance(QString(columns, u'M'));
    };
    // Widths grow in proportion to the size but for rounding to the
    // printer's dots, which the last few steps take care of.
    double points = maxPoints;
    const double width = widthAt(points);
    if (width > room && width > 0)
        points = maxPoints * room / width;
    for (int i = 0; i < 20 && points > 1 && widthAt(points) > room; ++i)
        points *= 0.995;
    d->font = defaultPrinterFont(points);
    if (d->documentOpen)
        d->painter.setFont(d->font);
    return true;
}

int WPrinterCanvas::Ascent() const { return d->measure(&QFontMetrics::ascent); }

int WPrinterCanvas::LineHeight() const { return d->measure(&QFontMetrics::height); }

int WPrinterCanvas::PageHeight() const { return d->printer ? d->printer->height() : 0; }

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
    d->painter.end();
    const bool delivered = d->output->deliver(d->error);
    d->output.reset();
    return delivered;
}

bool WPrinterCanvas::AbortDoc()
{
    if (!d->documentOpen)
        return false;
    d->pageOpen = false;
    d->documentOpen = false;
    d->painter.end();
    // Never delivered: the queue sees no job, the chosen file is untouched.
    d->output.reset();
    return true;
}

WString WPrinterCanvas::ErrorText() const { return wqt::fromQString(d->error); }

void WPrinterCanvas::Release()
{
    if (d->documentOpen)
        EndDoc();
    d->printer = nullptr;
}
