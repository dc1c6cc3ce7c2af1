// The results table and the printed page of the form: Clear Table, and Print
// Page, which builds the page text, asks for a printer and prints the table
// on as many pages as it needs, each headed like the first. Failures of the
// printing steps are ignored, as nothing could be done about them here; the
// page text builder, the cutting into pages and the line placement are in
// report/page.cpp.
#include "CalcForm.h"

#include "WPrinterCanvas.h"
#include "WProgressDialog.h"
#include "page.h"

#include <chrono>

bool CalcForm::clearTable_Click(WObject *, WEventData *)
{
    // Kept for Undo Clear Table until the next row is added.
    BarrelList->ClearKeepingRows();
    if (BarrelList->CanUndoClear()) {
        rowRecords.ClearKeeping();
        m_undoOffered = true;
        BarrelList->EnableCommand(undoClearTable, true);
    }
    return false;
}

bool CalcForm::buttonPrint_Click(WObject *, WEventData *)
{
    WPrinterCanvas canvas;

    // Built before the dialog: the page shows the moment of the click.
    const std::string date = report::dateText(std::chrono::system_clock::now());
    const int rowCount = BarrelList->GetCount();
    report::PageText page = report::buildPage(
        date, static_cast<std::size_t>(rowCount),
        [this](std::size_t row) { return BarrelList->GetString(static_cast<int>(row)).str(); });
    pageText = std::move(page.text);

    if (printDialog->Show()) {
        canvas.Attach(*printDialog);
        canvas.StartDoc("Document");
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
        else
            canvas.EndDoc();
    }
    canvas.Release();
    return false;
}
