// The results table and the printed page of the form: Clear Table, and Print
// Page, which builds the page text, asks for a printer and prints the table
// on as many pages as it needs, each headed like the first. A print that
// fails says why in a message; one that works says nothing. The page text
// builder, the cutting into pages and the line placement are in
// report/page.cpp.
#include "CalcForm.h"

#include "WMessageBox.h"
#include "WPrinterCanvas.h"
#include "WProgressDialog.h"
#include "page.h"

#include <chrono>
#include <new>

bool CalcForm::clearTable_Click(WObject *, WEventData *)
{
    BarrelList->Clear();
    return false;
}

bool CalcForm::buttonPrint_Click(WObject *, WEventData *)
{
    WPrinterCanvas canvas;

    // Built before the dialog: the page shows the moment of the click.
    const std::string date = report::dateText(std::chrono::system_clock::now());
    const int rowCount = BarrelList->GetCount();
    report::PageText page;
    try {
        page = report::buildPage(
            date, static_cast<std::size_t>(rowCount),
            [this](std::size_t row) { return BarrelList->GetString(static_cast<int>(row)).str(); });
        pageText = std::move(page.text);
    } catch (const std::bad_alloc &) {
        WMessageBox::Show(this, "Print Page", "There is not enough memory to build the page. Nothing was printed.");
        return false;
    }

    if (printDialog->Show()) {
        canvas.Attach(*printDialog);
        if (!canvas.StartDoc("Document")) {
            WMessageBox::Show(this, "Print Page", canvas.ErrorText());
            return false;
        }
        canvas.FitFont(report::widestLine, report::pageLeft, report::largestPoints);
        const report::PageGrid grid{canvas.Ascent(), canvas.LineHeight(), canvas.PageHeight()};
        const std::size_t perPage = report::rowsPerPage(grid);
        const std::size_t pages = report::pageCount(page.rowStarts.size(), perPage);

        // Shown only if the pages take more than about a second.
        WProgressDialog progress;
        progress.SetOwner(this);
        progress.Start("Printing...", static_cast<int>(pages));
        bool cancelled = false;
        for (std::size_t p = 0; p < pages; ++p) {
            // Asked between pages, so a cancelled document ends on a page
            // boundary.
            if (!progress.Step(static_cast<int>(p))) {
                cancelled = true;
                break;
            }
            canvas.StartPage();
            for (const report::PlacedLine &line :
                 report::pageLinesAt(pageText.str(), page.rowStarts, p, perPage, grid.lineStep))
                canvas.DrawText(line.x, line.y, line.text);
            canvas.EndPage();
        }
        progress.Finish();
        if (cancelled)
            canvas.AbortDoc();
        else if (!canvas.EndDoc())
            WMessageBox::Show(this, "Print Page", canvas.ErrorText());
    }
    canvas.Release();
    return false;
}
