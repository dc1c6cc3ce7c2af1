// The results table and the printed page of the form: Clear Table, and Print
// Page, which builds the page text (each row laid out under the headings
// from its record), asks for a printer and prints the table
// on as many pages as it needs, each headed like the first, the pages and
// copies the dialog asked for. A print that fails says why in a message; one
// that works says nothing. The page text (report/pagetext.*), the row under
// its headings (report/tablerow.*), the cutting into pages and the line
// placement (report/sheet.*) and the pages' order (report/printorder.*) are
// plain functions of report/, all brought in by report/page.h.
#include "CalcForm.h"
#include "KeptTable.h"

#include "WMessageBox.h"
#include "WPrinterCanvas.h"
#include "WProgressDialog.h"
#include "VisibleText.h"
#include "page.h"
#include "reading.h"

#include <algorithm>

#include <chrono>
#include <cmath>
#include <new>
#include <vector>

bool CalcForm::clearTable_Click(WObject *, WEventData *)
{
    // Every row, those a table file still brings included: they come in
    // first, to be cleared and brought back by an undo with the rest.
    FinishTableWork();
    // Kept for Undo Clear Table until the next clear.
    const bool rows = BarrelList->GetCount() > 0;
    BarrelList->ClearKeepingRows();
    if (rows)
        m_keptTable->KeepCleared();
    if (BarrelList->CanUndoClear())
        rowRecords.ClearKeeping();
    TableCleared();
    return false;
}

// A row's slots are in the order of the headings.
static_assert(report::tableFields == calc::rowSlots);

std::string CalcForm::PageRow(int row)
{
    const WString text = BarrelList->GetString(row);
    const std::optional<RowRecordView> record = rowRecords.Find(static_cast<std::size_t>(row), text.str());
    // A row the form did not add has no fields: it prints as it is.
    if (!record)
        return wtext::visible(text.str());
    return PageLine(*record);
}

namespace {

const char *const noMemoryForPage = "There is not enough memory to build the page. Nothing was printed.";

// Draws the pages in `order`, asking the progress between pages and
// between lines; false once it says stop.
bool drawPages(WPrinterCanvas &canvas, WProgressDialog &progress, const std::string &pageText,
               const std::vector<std::size_t> &rowStarts, const report::PageLayout &layout,
               const std::vector<std::size_t> &order, const report::PageGrid &grid, int stepsPerPage)
{
    for (std::size_t i = 0; i < order.size(); ++i) {
        const int pageStep = static_cast<int>(i) * stepsPerPage;
        if (!progress.Step(pageStep))
            return false;
        canvas.StartPage();
        const std::vector<report::PlacedLine> lines =
            report::pageLinesAt(pageText, rowStarts, layout, order[i], grid);
        // Asked between lines too: a page of long lines can take seconds. A
        // cancelled document is never handed over, so where it stops does
        // not matter.
        for (std::size_t k = 0; k < lines.size(); ++k) {
            if (!progress.Step(pageStep + static_cast<int>(k * static_cast<std::size_t>(stepsPerPage) / lines.size())))
                return false;
            canvas.DrawText(lines[k].x, lines[k].y, lines[k].text);
        }
        canvas.EndPage();
    }
    return true;
}

} // namespace

// Long as a print is: the page, the dialog, the document, one type size,
// the layout, the range asked for and the drawing under a progress, each
// step with its own failure told in its own words, in that order.
bool CalcForm::buttonPrint_Click(WObject *, WEventData *)
{
    WPrinterCanvas canvas;

    // Built before the dialog: the page shows the moment of the click.
    const std::string date = report::dateText(std::chrono::system_clock::now());
    report::PageText page;
    try {
        page = BuildTablePage(date);
        pageText = std::move(page.text);
    } catch (const std::bad_alloc &) {
        WMessageBox::Show(this, "Print Page", noMemoryForPage);
        return false;
    }

    if (printDialog->Show()) {
        canvas.Attach(*printDialog);
        // A failure says why; the user's own No or Cancel says nothing.
        if (!canvas.StartDoc("Document")) {
            if (!canvas.ErrorText().IsEmpty())
                WMessageBox::Show(this, "Print Page", canvas.ErrorText());
            return false;
        }
        // Equal margins left and right, and one type size for the whole
        // document, fitted to its widest line within reason; wider lines
        // continue on the lines below.
        const WPrinterCanvas::Sheet sheet = canvas.GetSheet();
        const report::TextColumn column = report::textColumn(
            {sheet.paperWidth, sheet.printableLeft, sheet.printableWidth,
             static_cast<int>(std::ceil(report::leastMarginMm * sheet.dotsPerMm))});
        report::PageLayout layout;
        std::vector<std::size_t> order;
        report::PageGrid grid;
        try {
            const std::size_t fitted = report::fittedColumns(pageText.str(), page.rowStarts);
            // No smaller than readablePoints where the headings fit at that.
            canvas.FitFont(static_cast<int>(report::headingColumns), column.width, report::readablePoints,
                           report::readablePoints);
            canvas.FitFont(static_cast<int>(fitted), column.width, report::largestPoints,
                           report::leastPoints(column.width, canvas.CellWidth()));
            const double cell = canvas.CellWidth();
            grid = {column.left,
                    cell,
                    cell > 0 ? static_cast<std::size_t>(column.width / cell + 1e-6) : fitted,
                    canvas.Ascent(),
                    canvas.LineHeight(),
                    sheet.printableHeight};
            layout = report::layOut(pageText.str(), page.rowStarts, grid);
            const WPrinterCanvas::Choice choice = canvas.GetChoice();
            const report::PageChoice pages{choice.from, choice.to, choice.copies, choice.collate, choice.lastFirst};
            order = report::printOrder(layout.pages.size(), pages);
            // Nothing to draw is told, never an empty document or none.
            if (const std::string past = report::rangePastTheEnd(layout.pages.size(), pages); !past.empty()) {
                canvas.AbortDoc();
                WMessageBox::Show(this, "Print Page", WString(past));
                canvas.Release();
                return false;
            }
        } catch (const std::bad_alloc &) {
            canvas.AbortDoc();
            WMessageBox::Show(this, "Print Page", noMemoryForPage);
            return false;
        }

        // Shown once the pages have taken about a second, however few.
        WProgressDialog progress;
        progress.SetOwner(this);
        // Steps within a page as well, for a bar that moves on a page of
        // long lines; a long document counts in pages.
        const int stepsPerPage = order.size() > 1000 ? 1 : 1000;
        progress.Start("Printing...", static_cast<int>(order.size()) * stepsPerPage);
        bool cancelled = order.empty(); // a range beyond the document prints nothing
        bool noMemory = false;
        try {
            cancelled = !drawPages(canvas, progress, pageText.str(), page.rowStarts, layout, order, grid, stepsPerPage) ||
                        cancelled;
        } catch (const std::bad_alloc &) {
            noMemory = true;
        }
        progress.Finish();
        if (noMemory) {
            canvas.AbortDoc();
            WMessageBox::Show(this, "Print Page", noMemoryForPage);
        } else if (cancelled) {
            canvas.AbortDoc();
        } else if (!canvas.EndDoc() && !canvas.ErrorText().IsEmpty()) {
            WMessageBox::Show(this, "Print Page", canvas.ErrorText());
        }
    }
    canvas.Release();
    return false;
}
