// What the print tests share: Print Page to a PDF file of the test's own,
// the PDF read back word by word (pdftotext) with each word's place, its
// faces (pdffonts), and the page's text column and lines as Print Page works
// them out.
#pragma once

#include "CalcForm.h"
#include "FormDriver.h"
#include "WPrinterCanvas.h"
#include "VisibleText.h"
#include "page.h"

#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// On Windows the print dialog is the system's own, which no test can
// answer, and reading a PDF back takes pdftotext, a Linux program: there
// only the page is printed, behind the dialog (tst_print_page).
inline void skipOnWindows()
{
#ifdef Q_OS_WIN
    QSKIP("answers the print dialog or reads a PDF back, neither of which a Windows test can");
#endif
}

// Up to three rows that differ from each other: the start values, a
// barrel group (which computes a row of its own), and that group fluted.
[[nodiscard]] inline bool addRows(CalcForm &form, int count)
{
    const char *const buttons[] = {"ComputeBarrelWeight", "varmitTaperOption", "FlutingOnCheckBox"};
    for (int i = 0; i < count; ++i)
        if (!click(form, buttons[i]))
            return false;
    return form.BarrelList->GetCount() == count;
}

// The rows as the page lays them out, each field under its heading.
inline std::vector<std::string> pageRows(CalcForm &form)
{
    std::vector<std::string> out;
    for (int i = 0; i < form.BarrelList->GetCount(); ++i)
        out.push_back(form.PageRow(i));
    return out;
}

inline void preparePdf(CalcForm &form, const QString &path)
{
    QPrinter *printer = form.printDialog->Printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
}

struct Word {
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    QString text;
    double yMax = 0;
};

// One page of the PDF: its words, in page points from the page's top-left
// corner.
using PdfPage = QList<Word>;

inline QList<PdfPage> readPdf(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-bbox", path, "-"});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) {
        qWarning("pdftotext failed: %s", pdftotext.readAllStandardError().constData());
        return {};
    }
    QList<PdfPage> pages;
    QXmlStreamReader xml(pdftotext.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"page") {
            pages.append(PdfPage());
        } else if (xml.name() == u"word" && !pages.isEmpty()) {
            const auto attributes = xml.attributes();
            Word word{attributes.value("xMin").toDouble(), attributes.value("yMin").toDouble(),
                      attributes.value("xMax").toDouble(), {}};
            word.yMax = attributes.value("yMax").toDouble();
            word.text = xml.readElementText();
            pages.last().append(word);
        }
    }
    if (xml.hasError())
        qWarning("pdftotext output: %s", qPrintable(xml.errorString()));
    return pages;
}

// Print Page to the PDF file `path` on the paper given, answered with Print;
// the pages read back, none when the print failed.
inline QList<PdfPage> printOnPaper(CalcForm &form, const QString &path, QPageSize::PageSizeId paper,
                            QPageLayout::Orientation orientation)
{
    preparePdf(form, path);
    QPrinter *printer = form.printDialog->Printer();
    printer->setPageSize(QPageSize(paper));
    printer->setPageOrientation(orientation);
    if (!printPage(form, acceptDialog))
        return {};
    return readPdf(path);
}

// The names of the faces a PDF embeds (pdffonts), subset prefixes cut.
inline QStringList pdfFonts(const QString &path)
{
    QProcess pdffonts;
    pdffonts.start("pdffonts", {path});
    if (!pdffonts.waitForFinished(30000) || pdffonts.exitCode() != 0)
        return {"<pdffonts failed>"};
    QStringList names;
    // Two heading lines, then one face a line, its name first.
    for (const QString &line : QString::fromUtf8(pdffonts.readAllStandardOutput()).split('\n').mid(2))
        if (!line.trimmed().isEmpty())
            names << line.section(' ', 0, 0).section('+', -1);
    names.removeDuplicates();
    return names;
}

// A printed line as found in the PDF: the top of its cells and its words.
struct PdfLine {
    double top = 0;
    QList<Word> words;
};

// pdftotext gives one box per word; the words of one drawn line share the
// top of their cells.
inline QList<PdfLine> linesOf(PdfPage words)
{
    std::sort(words.begin(), words.end(), [](const Word &a, const Word &b) {
        return a.yMin != b.yMin ? a.yMin < b.yMin : a.xMin < b.xMin;
    });
    QList<PdfLine> lines;
    for (const Word &word : words) {
        if (lines.isEmpty() || word.yMin - lines.last().top > 0.5)
            lines.append(PdfLine{word.yMin, {}});
        lines.last().words.append(word);
    }
    return lines;
}

// The line's text with every word put back at its character column, so the
// spaces between words count as much as the words do. `left` is where
// column 0 starts, `advance` the width of one character cell.
inline QString textByColumns(const PdfLine &line, double left, double advance)
{
    QString text;
    for (const Word &word : line.words) {
        // Columns count cells: a control picture takes two (wtext::cells).
        const auto column = static_cast<qsizetype>(std::lround((word.xMin - left) / advance));
        const auto used = static_cast<qsizetype>(wtext::cells(text.toStdString()));
        if (column < used)
            return text + "<overlap>" + word.text;
        text += QString(column - used, ' ') + word.text;
    }
    return text;
}

inline QString trimmedRight(const std::string &text)
{
    QString out = QString::fromStdString(text);
    while (out.endsWith(' '))
        out.chop(1);
    return out;
}

// Where the title line's date begins: "Quellmark", 72 spaces, "Date: ".
inline constexpr qsizetype dateColumn = 2 + 9 + 72 + 6;

using report::TextColumn;

// The text column the page must use on `printer`'s paper: equal margins of
// at least 5 mm, or the paper's own where larger.
inline TextColumn textColumnOf(QPrinter *printer)
{
    const QRect paper = printer->paperRect(QPrinter::DevicePixel).toRect();
    const QRect printable = printer->pageRect(QPrinter::DevicePixel).toRect();
    const int least = int(std::ceil(report::leastMarginMm * printer->resolution() / 25.4));
    return report::textColumn({paper.width(), printable.left(), printable.width(), least});
}

// Cuts the date text (24 characters and LF) out of a page text, so the
// page can be rebuilt for comparison.
inline std::string dateIn(const WString &pageText) { return pageText.str().substr(dateColumn, 25); }

// What is wrong with `page` as the page text Print Page builds from `table`,
// stated on its own; empty when nothing is. The title line holds the company
// name and, 72 spaces on, the date; the second heading line ends in
// "ction" (of Deflection) and a CR, the units line under it in the
// deflection's "(in)" and an LF; then each row follows behind a CR LF of its
// own, as the table holds it, breaks included.
inline QString pageOfRowsFault(const WString &page, const std::vector<std::string> &table)
{
    const std::string &text = page.str();
    const std::string title = "\r\nQuellmark" + std::string(72, ' ') + "Date: ";
    if (!text.starts_with(title))
        return "no title line: " + QString::fromStdString(text.substr(0, 100));
    std::string rows;
    for (const std::string &row : table)
        rows += "\r\n" + row;
    if (!text.ends_with(rows))
        return QStringLiteral("the rows are not at the page's end, each behind a CR LF");
    const std::string head = text.substr(0, text.size() - rows.size());
    // The date: 24 characters and its LF.
    if (head.size() < title.size() + 25 || head[title.size() + 24] != '\n')
        return QStringLiteral("no date of 24 characters after \"Date: \"");
    const std::size_t units = head.rfind("ction\r");
    if (units == std::string::npos || !head.ends_with("(in)\n") || head.find_first_of("\r\n", units + 6) != head.size() - 1)
        return "the head ends in something else than the heading lines: " +
               QString::fromStdString(head.substr(head.size() > 40 ? head.size() - 40 : 0));
    return {};
}

// The lines of a printed page, every word at its character column, trailing
// spaces (which leave no trace on paper) cut.
inline QStringList printedLines(const PdfPage &page, QPrinter *printer)
{
    const QList<PdfLine> lines = linesOf(page);
    if (lines.isEmpty() || lines.first().words.isEmpty())
        return {};
    // The company name, and behind it the comma of a note on the title line.
    const Word &company = lines.first().words.first();
    const double advance = (company.xMax - company.xMin) / double(std::max<qsizetype>(company.text.size(), 1));
    const double left = printer->pageRect(QPrinter::Point).left() +
                        textColumnOf(printer).left * 72.0 / printer->resolution();
    QStringList out;
    for (const PdfLine &line : lines)
        out << textByColumns(line, left, advance);
    for (QString &line : out)
        while (line.endsWith(' '))
            line.chop(1);
    return out;
}

// A row's first printed line without its bore (columns 37 to 44), which
// the list's row leaves out; a line that continues a row (indented) as it is.
inline QString withoutBore(const QString &line)
{
    return line.startsWith(' ') ? line : line.left(36) + line.mid(44);
}

// Fills the table with `count` rows, each its number first, so that every
// printed row names itself.
inline void numberedRows(CalcForm &form, int count)
{
    for (int i = 0; i < count; ++i)
        form.BarrelList->AddString(WString("row" + std::to_string(i) + " of the table"));
}

// The words of a printed page, top to bottom, one text per line.
inline QStringList lineTexts(const PdfPage &page)
{
    QStringList out;
    for (const PdfLine &line : linesOf(page)) {
        QStringList words;
        for (const Word &word : line.words)
            words << word.text;
        out << words.join(' ');
    }
    return out;
}
