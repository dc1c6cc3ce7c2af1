// The table read back from the CSV it is saved as: Open Table..., and the
// reading the kept table's rows come back through (the kept file itself is
// KeptTable's).
#include "CalcForm.h"
#include "KeptTable.h"

#include "InputTable.h"
#include "TableCsv.h"
#include "TableIntake.h"
#include "WMessageBox.h"
#include "WSaveFile.h"
#include "kernels.h"
#include "materials.h"
#include "metric.h"
#include "reading.h"
#include "recovered.h"
#include "rowvalues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace {

// The kept file's header ends in a column that names the format of its
// lines, "Table Format 3", its cells empty: a newer version that changes
// what a column holds without renaming it raises the number, and this one
// then reads none of its rows. A table without the column is of format 1
// (the versions before it, and every table Save Table As writes without
// contour rows), read by its columns' names as this version's are. Format
// 3 brought the Contour column: a version before it would take a contour's
// row, whose box fields are empty, for a damaged line.
constexpr std::string_view formatColumn = "Table Format ";
constexpr int tableFormat = 3;
// The contour of a shop contour's row, as its file's text; empty on the
// others.
constexpr std::string_view contourColumn = "Contour";
// The columns a table of an earlier version may lack, each then taken as
// that version's rows held it: Material came after Save Table As (the
// shop's steel), Read As with Open Table (nothing to check it against),
// Note with the Results Table window (no note), Contour with the Contour
// window's rows (none).
constexpr std::string_view laterColumns[] = {"Material", "Read As", "Note", contourColumn};

} // namespace

std::vector<std::string> CalcForm::KeptHeader() { return SavedHeader(true); }

std::vector<std::string> CalcForm::SavedHeader(bool contours)
{
    std::vector<std::string> fields = HeaderFields(m_metric);
    if (contours) {
        fields.emplace_back(contourColumn);
        fields.push_back(std::string(formatColumn) + std::to_string(tableFormat));
    }
    return fields;
}

CalcForm::TableLayout CalcForm::LayoutOf(const std::vector<std::string> &fields, bool eitherUnits)
{
    using Fault = TableLayout::Fault;
    const auto layoutIn = [this, &fields](bool metric) {
        // This version's columns, the contours' last.
        std::vector<std::string> names = HeaderFields(metric);
        names.emplace_back(contourColumn);
        TableLayout layout;
        layout.metric = metric;
        layout.fields = fields.size();
        layout.at.assign(names.size(), TableLayout::absent);
        bool known = false;
        bool marked = false;
        for (std::size_t j = 0; j < fields.size(); ++j) {
            const std::string_view field = fields[j];
            if (field.starts_with(formatColumn)) {
                const std::string_view number = field.substr(formatColumn.size());
                int format = 0;
                const auto read = std::from_chars(number.data(), number.data() + number.size(), format);
                if (marked)
                    return layout;
                marked = true;
                if (read.ec != std::errc() || read.ptr != number.data() + number.size() || format > tableFormat) {
                    layout.fault = Fault::newer;
                    layout.named = number;
                    return layout;
                }
                continue;
            }
            // A column this version does not know, a newer one's: ignored.
            const auto name = std::find(names.begin(), names.end(), field);
            if (name == names.end())
                continue;
            std::size_t &at = layout.at[static_cast<std::size_t>(name - names.begin())];
            // A column named twice is no table this program wrote.
            if (at != TableLayout::absent)
                return layout;
            at = j;
            known = true;
        }
        if (!known)
            return layout;
        layout.fault = Fault::none;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (layout.at[i] == TableLayout::absent
                && std::ranges::find(laterColumns, std::string_view(names[i])) == std::end(laterColumns)) {
                layout.fault = Fault::missing;
                layout.named = names[i];
                break;
            }
        layout.kept = layout.fault == Fault::none && fields == KeptHeader();
        return layout;
    };
    TableLayout own = layoutIn(m_metric);
    if (own.fault != Fault::missing)
        return own;
    // A table in the other units lacks every column with a unit of these.
    TableLayout other = layoutIn(!m_metric);
    if (other.fault != Fault::none)
        return own;
    if (!eitherUnits)
        other.fault = Fault::noTable;
    return other;
}

std::function<bool(std::string_view)> CalcForm::HeaderCheck(TableLayout &layout)
{
    return [this, &layout](std::string_view line) {
        std::size_t at = 0;
        std::size_t lines = 0;
        std::vector<std::string> fields;
        layout = tablecsv::readLine(line, at, fields, lines) == tablecsv::Line::whole && at == line.size()
                     ? LayoutOf(fields, true)
                     : TableLayout();
        return layout.fault == TableLayout::Fault::none;
    };
}

namespace {

// The fields behind the boxes', in the order of CalcForm::ResultColumns.
enum ResultField : std::size_t {
    groupField = inputBoxes,
    fluteOnField,
    weightField,
    fluteWeightField,
    deflectionField,
    materialField,
};

// The fields of `line` in this version's order of columns: column i is the
// line's field at[i], or empty where that is `absent`.
void takeFields(std::vector<std::string> &line, const std::vector<std::size_t> &at, std::size_t absent,
                std::vector<std::string> &fields)
{
    fields.resize(at.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (at[i] != absent)
            fields[i] = std::move(line[at[i]]);
        else
            fields[i].clear();
    }
}

// The barrel group whose option's caption is `name`; -1 for an empty name,
// unknownGroup for one no group has.
constexpr int unknownGroup = -2;
int groupNamed(const CalcForm &form, const std::string &name)
{
    if (name.empty())
        return -1;
    int group = unknownGroup;
    for (std::size_t i = 0; i < groupTable.size(); ++i)
        if ((form.*groupTable[i].option)->GetText().str() == name)
            group = static_cast<int>(i);
    return group;
}

} // namespace

bool CalcForm::RowFromFields(std::vector<std::string> &line, ReadRow &row, const TableLayout &layout)
{
    // The line is checked, and its row built, in its table's own units
    // (`metric`, whatever the units in force): a row of the other units
    // comes in as a row computed before a switch of units stands in the
    // table, its list text as it was computed, every field of its record
    // given in the units in force from its numbers.
    const bool metric = layout.metric;
    m_unknownMaterial.clear();
    if (line.size() != layout.fields)
        return false;
    // The fields in this version's order; a column the file lacks as its
    // version's rows held it, the material the shop's steel.
    std::vector<std::string> &fields = row.fields;
    takeFields(line, layout.at, TableLayout::absent, fields);
    // The contour's text, behind the columns the rows of the boxes have.
    const std::string contour = std::move(fields.back());
    fields.pop_back();
    if (layout.at[materialField] == TableLayout::absent)
        fields[materialField] = calc::materialName(MaterialAt(0));
    // The results may be written with a decimal comma, as Copy All Rows
    // shows them; the CSV has '.'.
    for (const std::size_t result : {weightField, fluteWeightField, deflectionField})
        std::replace(fields[result].begin(), fields[result].end(), ',', '.');
    const std::string &flute = fields[fluteOnField];
    if (flute != "yes" && flute != "no")
        return false;
    const bool fluted = flute == "yes";
    const int group = groupNamed(*this, fields[groupField]);
    if (group == unknownGroup)
        return false;
    // The material by the name its column gives; the table's own steel
    // unless named.
    std::size_t material = MaterialCount();
    for (std::size_t i = 0; i < MaterialCount(); ++i)
        if (calc::materialName(MaterialAt(i)) == fields[materialField])
            material = i;
    if (material == MaterialCount()) {
        m_unknownMaterial = fields[materialField];
        return false;
    }
    if (!contour.empty())
        return ContourRowFrom(contour, material, row, metric) && GivesBackFields(row, layout);
    const calc::Material made = MaterialAt(material);
    // The texts are in the table's units, read as the boxes read them.
    calc::BoxNumbers values{};
    for (std::size_t i = 0; i < inputBoxes; ++i)
        values[i] = calc::boxNumber(fields[i], calc::isLength(InputBox(i)), metric, m_decimalComma);
    // The results again from the numbers, as the computation made them: the
    // file has them only as shown.
    const std::string &shown = fields[deflectionField];
    const auto [straight, deflection] = DeflectionShownAs(values, made, shown, metric);
    const std::optional<calc::RowWeights> weights = calc::weightsShownAs(
        values, fluted, made, fields[weightField], fields[fluteWeightField], metric);
    if (!weights)
        return false;
    // Its record holds the results brought within the figures shown, so
    // that the row shows and gives back the line as it is.
    const double weight = weights->weight;
    const double removed = weights->removed;

    calc::RowTexts texts;
    for (const calc::BoxRow &box : calc::boxTable)
        if (box.slot != calc::rowSlots)
            texts[box.slot] = WString(fields[box.box]);
    texts[calc::slotDeflection] = WString(shown);
    row.text = calc::resultRow(metric ? weight * calc::kgPerLb : weight, fluted, texts,
                               metric ? calc::millimetresKilograms : calc::inchesPounds);
    row.bore = fields[inBoreSize];
    row.flutes = fluted ? std::string() : fields[inNumFlutes];
    row.record = RowRecord{
        .values = values,
        .weight = weight,
        .fluteWeight = removed,
        .deflection = deflection,
        .starts = calc::rowStarts(row.text.str(), fluted, texts),
        .material = material,
        .group = group,
        .fluted = fluted,
        .metric = metric,
        .decimalComma = m_decimalComma,
        .straight = straight,
    };
    return GivesBackFields(row, layout);
}

bool CalcForm::GivesBackFields(ReadRow &row, const TableLayout &layout)
{
    // The note, the last field, is the user's and follows from nothing;
    // the row is the file's only when it gives back every other field the
    // file has as it is.
    const std::vector<std::string> &fields = row.fields;
    row.note = fields.back();
    std::vector<std::string> given =
        RecordFields(RowRecordView(row.record, row.text.str(), row.bore, row.flutes), layout.metric);
    if (given.size() != fields.size())
        return false;
    given.back() = row.note;
    for (std::size_t i = 0; i < given.size(); ++i)
        if (layout.at[i] != TableLayout::absent && given[i] != fields[i])
            return false;
    return true;
}

std::pair<bool, double> CalcForm::DeflectionShownAs(const calc::BoxNumbers &values, const calc::Material &made,
                                                   const std::string &shown, bool metric) const
{
    // Which formula gave the deflection is not in the file; the one whose
    // figure it holds is.
    double deflection = calc::rowDeflection(values, false, made);
    if (DeflectionNumber(deflection, metric).str() == shown)
        return {false, deflection};
    const double tapered = deflection;
    deflection = calc::rowDeflection(values, true, made);
    // Converted, the texts may give neither figure: the nearer one.
    const double figure = calc::TextToNumber(shown) / (metric ? calc::mmPerInch : 1.0);
    if (DeflectionNumber(deflection, metric).str() != shown
        && std::abs(tapered - figure) < std::abs(deflection - figure))
        return {false, tapered};
    return {true, deflection};
}

std::string CalcForm::LineFault(std::size_t line) const
{
    if (!m_unknownMaterial.empty())
        return "line " + std::to_string(line) + " names the material \"" + m_unknownMaterial
               + "\", which is not among the materials offered (the settings no longer hold it)";
    return "line " + std::to_string(line) + " is cut short or damaged";
}

void CalcForm::OpenTable()
{
    WString name;
    if (m_openDialog.AskOpenName("Open Table", "CSV files (*.csv);;All files (*)", name))
        OpenTableOf(name, wfiles::SizeOf(name) <= TableIntake::bytesAtOnce);
}

bool CalcForm::OpenTableFrom(const WString &name) { return OpenTableOf(name, true); }

bool CalcForm::OpenTableOf(const WString &name, bool atOnce)
{
    // A table saved in the other units comes in too, each row checked and
    // kept in the units it was saved in.
    auto opened = std::make_shared<bool>(false);
    Intake().Start(TableIntake::Source::opened, name, atOnce,
                    [this, name, opened](TableReading &o) { *opened = TableOpened(name, o); });
    return *opened;
}

bool CalcForm::TableOpened(const WString &name, TableReading &o)
{
    const auto refuse = [this, &name](const WString &reason) {
        WMessageBox::Show(this, "Open Table", WString("The table was not opened from \"") + name + "\": " + reason);
        return false;
    };
    const auto notSaved = [this, &refuse](std::size_t line, const TableLayout &layout) {
        if (line == 1 && layout.fault == TableLayout::Fault::missing)
            return refuse(WString("line 1 has no column \"" + layout.named + "\"; no row was added."));
        if (line == 1 && layout.fault == TableLayout::Fault::newer)
            return refuse(WString("a newer version of the program saved it (table format " + layout.named
                                  + "); no row was added."));
        if (!m_unknownMaterial.empty())
            return refuse(WString(LineFault(line) + "; no row was added."));
        return refuse(WString("line " + std::to_string(line)
                              + " is not a line of a table this program saved; no row was added."));
    };
    // A file that is clearly no table is not read beyond its first line.
    switch (o.read) {
    case wfiles::ReadResult::missing:
        return refuse("there is no such file.");
    case wfiles::ReadResult::failed:
    case wfiles::ReadResult::refused:
        return refuse(o.error + ".");
    case wfiles::ReadResult::unwanted:
        return notSaved(1, o.layout);
    case wfiles::ReadResult::read:
        break;
    }
    resultsWindow.RowsChanged();
    RefreshTableCommands();
    if (o.cancelled || o.appended == Appended::refused) {
        // The rows computed meanwhile are kept all the same.
        if (BarrelList->GetCount() > o.first)
            m_keptTable->KeepRows(o.first);
        // Cancelled: the rows are taken back, as if never opened.
        return o.cancelled ? false : notSaved(o.badLine, o.layout);
    }
    switch (TakeOpenedRows(o.first, name)) {
    case OpenedRows::cancelled:
        return false;
    case OpenedRows::replaced:
        break; // the rows are kept as the deletion left them
    case OpenedRows::appended:
        m_keptTable->KeepRows(o.first);
        break;
    }
    if (o.appended == Appended::full)
        return refuse(WString("the table is full: there is not enough memory for all of its rows; those before line "
                              + std::to_string(o.badLine) + " were added."));
    return true;
}

void CalcForm::StartKeepingTable(const WString &path) { m_keptTable->Start(path); }

void CalcForm::StartKeepingTable()
{
    m_keptTable->ForgetDeleted();
    if (m_keepWanted)
        m_keptTable->StartInDataFolder();
}

void CalcForm::SetKeepTable(bool keep)
{
    FinishTableWork();
    // A copy that another one keeps the table for says so and keeps nothing.
    if (keep && !m_keptTable->Keeps() && KeepRefused())
        return;
    m_keptTable->SetKeeping(keep);
}

bool CalcForm::KeepsTable() const { return m_keptTable->Keeps(); }

bool CalcForm::KeptTableRestored() const { return m_keptTable->Restored(); }
