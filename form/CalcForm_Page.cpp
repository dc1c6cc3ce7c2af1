// The table page as a work record: each row in the units in force (a row
// computed in the other units is converted from its record, as the Results
// Table converts it), with its bore; the material as a column when the rows
// differ in it, else on the title line; the notes as a column of their own;
// and headings that name their units.
#include "CalcForm.h"

#include "InputTable.h"
#include "VisibleText.h"
#include "materials.h"
#include "metric.h"
#include "page.h"

#include <algorithm>
#include <array>

// The input box the row leaves out: the bore.
constexpr std::size_t boreBox = inBoreSize;
static_assert(calc::boxTable[boreBox].slot == calc::rowSlots);

std::string CalcForm::PageLine(const RowRecordView &record) const
{
    if (record.IsContour())
        return ContourPageLine(record);
    report::RowFields fields;
    const std::string bore = InputField(record, boreBox, m_metric);
    fields.bore = bore;
    if (record.Metric() == m_metric) {
        fields.weight = record.Text().substr(0, record.Starts()[calc::slotBarrelLength]);
        for (std::size_t k = 0; k < report::tableFields; ++k)
            fields.fields[k] = record.Slot(static_cast<calc::RowSlot>(k));
        return Written(WString(report::tableRow(fields))).str();
    }
    // The weight as a row of the units in force starts, and each field as
    // the Results Table gives it.
    const double weight = record.Weight() * (m_metric ? calc::kgPerLb : 1.0);
    const std::string start = calc::resultRow(weight, record.Fluted(), calc::RowTexts{}, UnitsInForce()).str();
    fields.weight = std::string_view(start).substr(0, calc::rowStarts(start, record.Fluted(), {})[0]);
    std::array<std::string, report::tableFields> texts;
    for (std::size_t i = 0; i < inputBoxes; ++i)
        if (const calc::RowSlot slot = calc::boxTable[i].slot; slot != calc::rowSlots)
            texts[slot] = slot == calc::slotNumFlutes ? std::string(record.Slot(slot)) : InputField(record, i, m_metric);
    texts[calc::slotDeflection] = DeflectionNumber(record.Deflection(), m_metric).str();
    for (std::size_t k = 0; k < report::tableFields; ++k)
        fields.fields[k] = texts[k];
    // The numbers with the decimal comma the user reads.
    return Written(WString(report::tableRow(fields))).str();
}

report::PageText CalcForm::BuildTablePage(const std::string &date)
{
    const int rowCount = UsedRowCount();
    // The material of the rows: one for all, none for an empty table (the
    // one in force then), or several, which takes a column.
    std::optional<std::size_t> material;
    bool materials = false;
    for (int i = 0; i < rowCount; ++i) {
        const int row = UsedRow(i);
        if (const std::optional<RowRecordView> record =
                rowRecords.Find(static_cast<std::size_t>(row), BarrelList->RowText(row))) {
            materials = materials || (material && *material != record->Material());
            material = record->Material();
        }
    }
    std::vector<report::TrailingColumn> columns;
    if (materials)
        columns.push_back({"Material", true});
    const bool notes = rowRecords.AnyNote();
    if (notes)
        columns.push_back({"Note", false});

    // A row's line and the texts of its trailing columns, shown as typed.
    struct Line {
        std::string text;
        std::size_t cells = 0;
        std::vector<std::string> trailing;
        std::vector<std::size_t> trailingCells;
    };
    const auto lineOf = [&](int row) {
        Line line;
        line.text = PageRow(row);
        line.cells = wtext::cells(line.text);
        if (columns.empty())
            return line;
        const std::optional<RowRecordView> record =
            rowRecords.Find(static_cast<std::size_t>(row), BarrelList->RowText(row));
        if (materials)
            line.trailing.push_back(record && record->Material() < MaterialCount()
                                        ? wtext::visible(calc::materialName(MaterialAt(record->Material())))
                                        : std::string());
        if (notes)
            line.trailing.push_back(wtext::visible(rowRecords.Note(static_cast<std::size_t>(row))));
        for (const std::string &text : line.trailing)
            line.trailingCells.push_back(wtext::cells(text));
        return line;
    };
    // The columns go behind the widest row, each as wide as its widest text.
    if (!columns.empty()) {
        std::size_t widestRow = 0;
        std::vector<std::size_t> widest(columns.size(), 0);
        for (int i = 0; i < rowCount; ++i) {
            const Line line = lineOf(UsedRow(i));
            widestRow = std::max(widestRow, line.cells);
            for (std::size_t k = 0; k < widest.size(); ++k)
                widest[k] = std::max(widest[k], line.trailingCells[k]);
        }
        report::placeTrailing(columns, widestRow, widest);
    }

    const std::string note = MaterialNote(materials ? std::nullopt : std::optional(material.value_or(m_material)));
    return report::buildPage(
        date, static_cast<std::size_t>(rowCount),
        [&](std::size_t i) {
            Line line = lineOf(UsedRow(static_cast<int>(i)));
            if (columns.empty())
                return std::move(line.text);
            return report::withTrailing(std::move(line.text), line.cells, columns, line.trailing, line.trailingCells);
        },
        note, report::tableHeadings(UnitsInForce().length, columns));
}
