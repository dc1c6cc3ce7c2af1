// A shop contour's row in the results table, added by the Contour window's
// Compute: its list text names the contour and gives its three figures; its
// record keeps them and the contour as its file's text, which the table's
// Contour column carries so that Open Table and the kept table build the
// row again from it, to the bit. Its box columns are empty: a contour has
// more sections than the boxes hold.
#include "CalcForm.h"
#include "KeptTable.h"

#include "TableIntake.h"
#include "contourfile.h"
#include "contourrow.h"
#include "metric.h"
#include "page.h"

#include <new>

std::string CalcForm::AddContourRow(const calc::ShopContour &contour)
{
    const calc::ContourRowMade made = calc::contourRowFigures(contour, MaterialInForce());
    if (!made.figures)
        return made.reason;
    const calc::ContourRowFigures &f = *made.figures;
    int index = -1;
    try {
        const WString text(calc::contourRowText(contour.name, f, m_metric, m_decimalComma));
        index = BarrelList->AddString(text);
        TableRowAdded();
        if (index >= 0) {
            const RowRecord record{
                .weight = f.weight,
                .fluteWeight = f.fluteWeight,
                .deflection = f.deflection,
                .material = m_material,
                .fluted = contour.flutes.count > 0,
                .metric = m_metric,
                .decimalComma = m_decimalComma,
                .contour = true,
            };
            if (rowRecords.AddContour(static_cast<std::size_t>(index), record, calc::contourText(contour)))
                m_keptTable->KeepRows(index);
            resultsWindow.RowsAppended();
        }
    } catch (const std::bad_alloc &) {
    }
    if (index < 0)
        return "the table is full: there is not enough memory for another row.";
    return {};
}

bool CalcForm::AnyContourRow() const { return rowRecords.AnyContour(); }

std::vector<std::string> CalcForm::SavedFields(int row, bool contours)
{
    std::vector<std::string> fields = RowFields(row);
    if (contours) {
        const std::optional<RowRecordView> record =
            rowRecords.Find(static_cast<std::size_t>(row), BarrelList->RowText(row));
        fields.emplace_back(record ? record->ContourText() : std::string_view());
        // The format column's cell.
        fields.emplace_back();
    }
    return fields;
}

bool CalcForm::ContourRowFrom(const std::string &contour, std::size_t material, ReadRow &row, bool metric)
{
    // Built again from its contour, its figures held to those the line
    // shows (the weights and the deflection, in the table's units).
    const std::vector<std::string> &fields = row.fields;
    const std::size_t results = inputBoxes;
    const calc::ContourRowRead read =
        calc::readContourRow(contour, MaterialAt(material), fields[results + 2], fields[results + 3],
                             fields[results + 4], metric);
    if (!read.contour)
        return false;
    const calc::ContourRowFigures &f = read.figures;
    row.text = WString(calc::contourRowText(read.contour->name, f, metric, m_decimalComma));
    row.bore = contour;
    row.flutes.clear();
    row.record = RowRecord{
        .weight = f.weight,
        .fluteWeight = f.fluteWeight,
        .deflection = f.deflection,
        .material = material,
        .fluted = read.contour->flutes.count > 0,
        .metric = metric,
        .decimalComma = m_decimalComma,
        .contour = true,
    };
    return true;
}

std::string CalcForm::ContourPageLine(const RowRecordView &record) const
{
    // Under the page's headings as a row of the boxes lays out: the weight
    // where a row's weight stands, the contour named under the first box's
    // heading (its sections are more than the boxes' columns), the
    // deflection under its own.
    const double weight = record.Weight() * (m_metric ? calc::kgPerLb : 1.0);
    const std::string start = calc::resultRow(weight, record.Fluted(), calc::RowTexts{}, UnitsInForce()).str();
    report::RowFields fields;
    fields.weight = std::string_view(start).substr(0, calc::rowStarts(start, record.Fluted(), {})[0]);
    const calc::ContourRead contour = calc::readContour(record.ContourText());
    const std::string name = "Contour \"" + (contour.contour ? contour.contour->name : std::string()) + "\"";
    const std::string deflection = DeflectionNumber(record.Deflection(), m_metric).str();
    fields.fields[calc::slotBarrelLength] = name;
    fields.fields[calc::slotDeflection] = deflection;
    return Written(WString(report::tableRow(fields))).str();
}
