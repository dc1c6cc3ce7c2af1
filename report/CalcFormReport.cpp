// The results table and the printed page of the form: Clear Table, and Print
// Page, which builds the page text, asks for a printer and draws the page
// once. Failures of the printing steps are ignored, as nothing could be done
// about them here; the page text builder and line placement are in page.cpp.
#include "CalcForm.h"

#include "WPrinterCanvas.h"
#include "page.h"

#include <chrono>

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
    pageText = report::pageText(date, static_cast<std::size_t>(rowCount),
                                [this](std::size_t row) { return BarrelList->GetString(static_cast<int>(row)).str(); });

    if (printDialog->Show()) {
        canvas.Attach(*printDialog);
        canvas.StartDoc("Document");
        canvas.StartPage();
        for (const report::PlacedLine &line : report::placeLines(report::pageLines(pageText.str()), canvas.Ascent()))
            canvas.DrawText(line.x, line.y, line.text);
        canvas.EndPage();
        canvas.EndDoc();
    }
    canvas.Release();
    return false;
}
