#include "WPrinterCanvas.h"

#include "PictureWidget.h"
#include "QtSupport.h"
#include "VisibleText.h"
#include "WPrintDialog.h"
#include "PrintOutput.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <memory>
#include <iterator>
#include <optional>
#include <string_view>

namespace {

// The face of the printed page, which the package depends on. Fixed pitch
// keeps the result rows' columns under their headings. It is named rather
// than asked of the desktop: a theme's "fixed" font may be any face, even a
// proportional one, and the page would then differ from desktop to desktop.
const QString pageFace = QStringLiteral("DejaVu Sans Mono");
// Narrow, wide and punctuation characters of the rows, which a fixed-pitch
// face draws one width.
constexpr char16_t sampleChars[] = {u'i', u'l', u'W', u'm', u'.', u' ', u'0', u'='};

// A face whose characters all take one width, as drawn: a face that says it
// is fixed pitch may be a name the font configuration resolves to another
// face ("Monospace" to a proportional one where no fixed-pitch face is
// installed), and a character-cell face may say "dual" (wide characters take
// two cells) but draw every character of the rows one width.
bool fixedPitchFace(const QString &family)
{
    if (!QFontDatabase::isSmoothlyScalable(family) || QFontDatabase::isPrivateFamily(family))
        return false;
    const QFontMetricsF metrics{QFont(family, 12)};
    const qreal cell = metrics.horizontalAdvance(u'M');
    return cell > 0 && std::all_of(std::begin(sampleChars), std::end(sampleChars), [&](char16_t c) {
               return metrics.horizontalAdvance(QChar(c)) == cell;
           });
}

// The page's face, or the first installed scalable fixed-pitch face where it
// is missing; the desktop's fixed font only where there is none at all.
// Looked up once: the installed faces do not change meanwhile.
QString pageFamily()
{
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        if (families.contains(pageFace) && QFontDatabase::isFixedPitch(pageFace))
            return pageFace;
        for (const QString &candidate : families)
            if (fixedPitchFace(candidate))
                return candidate;
        return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    }();
    return family;
}

// Every property set, so that nothing comes from the application's or the
// desktop's font.
QFont pageFont(double points = 5.5)
{
    QFont font(pageFamily());
    font.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    font.setFixedPitch(true);
    font.setPointSizeF(points);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setStretch(QFont::Unstretched);
    font.setUnderline(false);
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    font.setWordSpacing(0);
    font.setKerning(false);
    font.setCapitalization(QFont::MixedCase);
    return font;
}

bool plainAscii(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

} // namespace

struct WPrinterCanvas::Private {
    QPrinter *printer = nullptr;
    QFont font = pageFont();
    QPainter painter;
    std::unique_ptr<wprint::PrintOutput> output; // while a document is open
    // The print server's queue the dialog chose, where the printer carries
    // only the document's settings (Linux).
    std::optional<wprint::QueueChoice> queue;
    QString error;
    // Taken when attached, from the dialog's choice: a file holds what is
    // drawn, a queue's server makes the copies itself.
    bool toFile = false;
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

bool WPrinterCanvas::Attach(const WPrintDialog &dialog)
{
    const bool attached = Attach(dialog.Printer());
    if (const wprint::QueueChoice *queue = dialog.ChosenQueue()) {
        d->queue = *queue;
        d->toFile = false;
    }
    return attached;
}

bool WPrinterCanvas::Attach(QPrinter *printer)
{
    Release();
    d->printer = printer;
    d->queue.reset();
    d->toFile = printer && printer->outputFormat() == QPrinter::PdfFormat;
    return printer != nullptr;
}

bool WPrinterCanvas::StartDoc(const WString &name)
{
    if (!d->printer || d->documentOpen)
        return false;
    d->printer->setDocName(wqt::toQString(name));
    d->printer->setFullPage(false);
    d->error.clear();
    d->output = wprint::PrintOutput::open(*d->printer, wqt::toQString(name), d->error, d->queue ? &*d->queue : nullptr);
    if (!d->output)
        return false;
    if (!d->painter.begin(d->output->device())) {
        d->output.reset();
        d->error = QStringLiteral("The document could not be started, so nothing was printed.");
        return false;
    }
    d->painter.setFont(d->font);
    // Each word takes its direction from its first strong letter, but for
    // the isolated runs (DrawText).
    d->painter.setLayoutDirection(Qt::LayoutDirectionAuto);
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

WPrinterCanvas::Sheet WPrinterCanvas::GetSheet() const
{
    if (!d->printer)
        return {};
    const QRect paper = d->printer->paperRect(QPrinter::DevicePixel).toRect();
    const QRect printable = d->printer->pageRect(QPrinter::DevicePixel).toRect();
    return {paper.width(), printable.left() - paper.left(), printable.width(), printable.height(),
            d->printer->resolution() / 25.4};
}

WPrinterCanvas::Choice WPrinterCanvas::GetChoice() const
{
    if (!d->printer)
        return {};
    Choice choice;
    if (d->printer->printRange() == QPrinter::PageRange) {
        choice.from = d->printer->fromPage();
        choice.to = d->printer->toPage();
    }
    choice.copies = d->toFile ? std::max(d->printer->copyCount(), 1) : 1;
    choice.collate = d->printer->collateCopies();
    choice.lastFirst = d->printer->pageOrder() == QPrinter::LastPageFirst;
    return choice;
}

bool WPrinterCanvas::FitFont(int columns, int width, double maxPoints, double minPoints)
{
    if (!d->printer || columns <= 0 || maxPoints <= 0 || minPoints > maxPoints)
        return false;
    const double room = width;
    const auto widthAt = [&](double points) {
        return QFontMetricsF(pageFont(points), d->printer).horizontalAdvance(QString(columns, u'M'));
    };
    // Widths grow in proportion to the size but for rounding to the
    // printer's dots, which the last few steps take care of.
    double points = maxPoints;
    const double full = widthAt(points);
    if (full > room && full > 0)
        points = std::max(maxPoints * room / full, minPoints);
    for (int i = 0; i < 20 && points * 0.995 >= minPoints && widthAt(points) > room; ++i)
        points *= 0.995;
    d->font = pageFont(points);
    if (d->documentOpen)
        d->painter.setFont(d->font);
    return true;
}

double WPrinterCanvas::CellWidth() const
{
    if (!d->printer)
        return 0;
    constexpr int sample = 100;
    const QFontMetricsF metrics = d->documentOpen ? QFontMetricsF(d->painter.font(), d->painter.device())
                                                  : QFontMetricsF(d->font, d->printer);
    return metrics.horizontalAdvance(QString(sample, u'M')) / sample;
}

int WPrinterCanvas::Ascent() const { return d->measure(&QFontMetrics::ascent); }

int WPrinterCanvas::LineHeight() const { return d->measure(&QFontMetrics::height); }

bool WPrinterCanvas::DrawPicture(int x, int y, int width, int height, const WPictureContent &content)
{
    if (!d->pageOpen)
        return false;
    QPalette paper;
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    paper.setColor(QPalette::Highlight, QColor(0, 64, 160));
    d->painter.save();
    paintPicture(d->painter, QRectF(x, y, width, height), paper, d->painter.font(), content,
                 d->painter.device()->logicalDpiX() / 96.0);
    d->painter.restore();
    return true;
}

bool WPrinterCanvas::DrawText(int x, int y, const WString &text)
{
    if (!d->pageOpen)
        return false;
    // The toolkit places text by its baseline.
    const int baseline = y + d->painter.fontMetrics().ascent();
    const QString line = wqt::toQString(text);
    // Printable ASCII sits on the grid as one run, left to right.
    if (plainAscii(line)) {
        d->painter.drawText(x, baseline, line);
        return true;
    }
    // Anything else word by word: each word at its own cell, in the direction
    // of its first strong letter, as a first-strong isolate reads; a word
    // drawn wider or narrower than its cells moves no other word. A text
    // between a first-strong isolate and its pop is drawn as one run from
    // its first cell, in the direction of its first strong letter, as a box
    // of the window shows it, so a run of right-to-left words keeps its
    // reading order.
    constexpr std::string_view isolate = "\u2068";
    constexpr std::string_view pop = "\u2069";
    const double cell = CellWidth();
    const std::string &utf8 = text.str();
    const auto draw = [&](std::size_t cells, std::string_view run) {
        d->painter.drawText(QPointF(x + cells * cell, baseline),
                            QString::fromUtf8(run.data(), static_cast<qsizetype>(run.size())));
    };
    std::size_t cells = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (std::string_view(utf8).substr(pos, isolate.size()) == isolate) {
            const std::size_t start = pos + isolate.size();
            const std::size_t end = std::min(utf8.find(pop, start), utf8.size());
            // Drawn with its isolate, which the toolkit reads as such.
            draw(cells, std::string_view(utf8.data() + pos, std::min(end + pop.size(), utf8.size()) - pos));
            cells += wtext::cells(std::string_view(utf8.data() + start, end - start));
            pos = std::min(end + pop.size(), utf8.size());
            continue;
        }
        const std::size_t wordEnd = std::min({utf8.find(' ', pos), utf8.find(isolate, pos), utf8.size()});
        if (wordEnd > pos) {
            const std::string_view word(utf8.data() + pos, wordEnd - pos);
            draw(cells, word);
            cells += wtext::cells(word);
        }
        const std::size_t spaceEnd = std::min(utf8.find_first_not_of(' ', wordEnd), utf8.size());
        cells += spaceEnd - wordEnd;
        pos = spaceEnd;
    }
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
