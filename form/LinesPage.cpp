#include "LinesPage.h"

#include "page.h"

#include <algorithm>
#include <cmath>

std::string pageTitleLine(std::string_view date)
{
    std::string title(report::companyName);
    title.append(std::max<std::size_t>(2, 50 - title.size()), ' ');
    return title + "Date: " + std::string(date.substr(0, date.find('\n')));
}

std::string pageFieldLine(const std::string &name, const std::string &value)
{
    std::string line = name + ":";
    line.append(std::max<std::size_t>(1, 36 - line.size()), ' ');
    return line + value;
}

std::string printLinesPage(WPrinterCanvas &canvas, const WString &document, const std::vector<std::string> &lines,
                           const WPictureContent *drawing)
{
    if (!canvas.StartDoc(document))
        return canvas.ErrorText().str();
    const WPrinterCanvas::Sheet sheet = canvas.GetSheet();
    const report::TextColumn column = report::textColumn(
        {sheet.paperWidth, sheet.printableLeft, sheet.printableWidth,
         static_cast<int>(std::ceil(report::leastMarginMm * sheet.dotsPerMm))});
    // The widest line fills the column at most at the table's largest type.
    std::size_t widest = 80;
    for (const std::string &line : lines)
        widest = std::max(widest, line.size());
    canvas.FitFont(static_cast<int>(widest), column.width, report::largestPoints, report::smallestPoints);
    const WPrinterCanvas::Choice choice = canvas.GetChoice();
    const report::PageChoice pages{choice.from, choice.to, choice.copies, choice.collate, choice.lastFirst};
    if (std::string past = report::rangePastTheEnd(1, pages); !past.empty()) {
        canvas.AbortDoc();
        return past;
    }
    const std::vector<std::size_t> order = report::printOrder(1, pages);
    bool drawn = !order.empty();
    for (std::size_t copy = 0; copy < order.size() && drawn; ++copy) {
        drawn = canvas.StartPage();
        // The title where the table's page has it, its third grid line.
        int y = 10 + 2 * canvas.Ascent();
        for (const std::string &line : lines) {
            drawn = drawn && canvas.DrawText(column.left, y, WString(line));
            y += canvas.LineHeight();
        }
        // The drawing below the text, as wide as the column, two fifths as
        // high, and above the printable area's end.
        if (drawing) {
            const int top = y + canvas.LineHeight();
            const int height = std::min(column.width * 2 / 5, sheet.printableHeight - 10 - top);
            drawn = drawn && (height <= 0 || canvas.DrawPicture(column.left, top, column.width, height, *drawing));
        }
        drawn = canvas.EndPage() && drawn;
    }
    if (!drawn) {
        canvas.AbortDoc(); // a range beyond the one page prints nothing
        return {};
    }
    return canvas.EndDoc() ? std::string() : canvas.ErrorText().str();
}
