// The table read back from the CSV it is saved as: Open Table..., and the
// table kept between runs in the user's data folder. The kept file is the
// same CSV as Save Table As... writes, so a user can open it in a
// spreadsheet; it grows by one appended line per row, and is written again
// whole (to a temporary name, then renamed) only when the table is cleared,
// a clear is undone the slow way or keeping is turned back on.
#include "CalcForm.h"

#include "InputTable.h"
#include "TableCsv.h"
#include "TableIntake.h"
#include "WMessageBox.h"
#include "WSaveFile.h"
#include "kernels.h"
#include "materials.h"
#include "metric.h"
#include "reading.h"
#include "rowvalues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr const char *keptName = "barrel-weight-calculator/table";
// Beside the kept file: the rows of the last clear, for its undo, and a
// kept file that could not be read.
constexpr const char *clearedSuffix = ".cleared";
constexpr const char *unreadableSuffix = ".unreadable";

// The kept file's header ends in a column that names the format of its
// lines, "Table Format 2", its cells empty: a newer version that changes
// what a column holds without renaming it raises the number, and this one
// then reads none of its rows. A table without the column is of format 1
// (the versions before it, and every table Save Table As writes), read by
// its columns' names as this version's are.
constexpr std::string_view formatColumn = "Table Format ";
constexpr int tableFormat = 2;
// The columns a table of an earlier version may lack, each then taken as
// that version's rows held it: Material came after Save Table As (the
// shop's steel), Read As with Open Table (nothing to check it against),
// Note with the Results Table window (no note).
constexpr std::string_view laterColumns[] = {"Material", "Read As", "Note"};

} // namespace

std::vector<std::string> CalcForm::KeptHeader()
{
    std::vector<std::string> fields = HeaderFields();
    fields.push_back(std::string(formatColumn) + std::to_string(tableFormat));
    return fields;
}

CalcForm::TableLayout CalcForm::LayoutOf(const std::vector<std::string> &fields, bool eitherUnits)
{
    using Fault = TableLayout::Fault;
    const auto layoutIn = [this, &fields](bool metric) {
        const TableUnits units(m_metric, metric);
        const std::vector<std::string> names = HeaderFields();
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

bool CalcForm::RowFromFields(std::vector<std::string> &line, ReadRow &row, const TableLayout &layout)
{
    // The line is checked, and its row built, in its table's own units: a
    // row of the other units comes in as a row computed before a switch of
    // units stands in the table, its list text as it was computed, every
    // field of its record given in the units in force from its numbers.
    const TableUnits tableUnits(m_metric, layout.metric);
    if (line.size() != layout.fields)
        return false;
    // The fields in this version's order; a column the file lacks as its
    // version's rows held it, the material the shop's steel.
    std::vector<std::string> &fields = row.fields;
    fields.resize(layout.at.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (layout.at[i] != TableLayout::absent)
            fields[i] = std::move(line[layout.at[i]]);
        else
            fields[i].clear();
    }
    if (layout.at[inputBoxes + 5] == TableLayout::absent)
        fields[inputBoxes + 5] = calc::materialName(MaterialAt(0));
    const std::string &flute = fields[inputBoxes + 1];
    if (flute != "yes" && flute != "no")
        return false;
    const bool fluted = flute == "yes";
    int group = -1;
    if (!fields[inputBoxes].empty()) {
        for (std::size_t i = 0; i < groupTable.size(); ++i)
            if ((this->*groupTable[i].option)->GetText().str() == fields[inputBoxes])
                group = static_cast<int>(i);
        if (group < 0)
            return false;
    }
    // The material by the name its column gives; the table's own steel
    // unless named.
    std::size_t material = MaterialCount();
    const std::string &materialName = fields[inputBoxes + 5];
    for (std::size_t i = 0; i < MaterialCount(); ++i)
        if (calc::materialName(MaterialAt(i)) == materialName)
            material = i;
    if (material == MaterialCount())
        return false;
    const calc::Material made = MaterialAt(material);
    // The texts are in the table's units, read as the boxes read them.
    calc::BoxNumbers values{};
    for (std::size_t i = 0; i < inputBoxes; ++i)
        values[i] = calc::boxNumber(fields[i], calc::isLength(InputBox(i)), m_metric, m_decimalComma);
    // The results again from the numbers, as the computation made them: the
    // file has them only as shown. Which formula gave the deflection is not
    // in the file; the one whose figure it holds is.
    struct Results {
        double weight, removed;
    };
    const auto resultsOf = [&](const calc::BoxNumbers &v) {
        return Results{calc::rowWeight(v, fluted, made), calc::rowFluteWeight(v, fluted, made)};
    };
    const Results exact = resultsOf(values);
    const std::string &shownWeight = fields[inputBoxes + 2];
    const std::string &shownRemoved = fields[inputBoxes + 3];
    const std::string &shown = fields[inputBoxes + 4];
    const auto weightText = [this](double pounds) {
        return WString::Format("%.2f", m_metric ? pounds * calc::kgPerLb : pounds).str();
    };
    double weight = exact.weight;
    double removed = exact.removed;
    bool straight = false;
    double deflection = calc::rowDeflection(values, straight, made);
    if (DeflectionNumber(deflection, m_metric).str() != shown) {
        const double tapered = deflection;
        straight = true;
        deflection = calc::rowDeflection(values, straight, made);
        // Converted, the texts may give neither figure: the nearer one.
        const double figure = calc::TextToNumber(shown) / (m_metric ? calc::mmPerInch : 1.0);
        if (DeflectionNumber(deflection, m_metric).str() != shown
            && std::abs(tapered - figure) < std::abs(deflection - figure)) {
            straight = false;
            deflection = tapered;
        }
    }
    if (weightText(weight) != shownWeight || (fluted && weightText(removed) != shownRemoved)) {
        // "Identical" once the units have changed: a length shown in the
        // other units is rounded (to 0.01 mm, or 0.0001 in), and so is a
        // length a barrel group or a chain wrote in millimetres, while the
        // row was computed from the unrounded number; a row whose weight
        // stood near the rounding edge of its figure can then give the
        // other figure from its texts. Such a row is the file's when its
        // figures are, to within half their last digit, those of a barrel
        // whose every length lies within a hundredth of a millimetre of the
        // row's texts (the last digit of a length in millimetres: twice
        // what its rounding moves it, so that a row converted there and
        // back, its record brought within each figure on the way, is still
        // read): the texts' results, give or take what moving each length
        // by that much moves them. Its record then holds the texts' results
        // brought within the figures shown, so that the row shows and gives
        // back the line as it is. A text cannot say whether it was typed or
        // converted, so every row is read so.
        const double reachInches = 0.01 / calc::mmPerInch;
        Results spread{0, 0};
        for (std::size_t i = 0; i < inputBoxes; ++i) {
            if (inputTable[i].unit != calc::UnitKind::length)
                continue;
            // Each length moves the results on its own; the sum of what
            // each moves them bounds all of them moved at once, to first
            // order.
            Results most{0, 0};
            for (const double step : {reachInches, -reachInches}) {
                calc::BoxNumbers moved = values;
                moved[i] += step;
                const Results r = resultsOf(moved);
                most.weight = std::max(most.weight, std::abs(r.weight - exact.weight));
                most.removed = std::max(most.removed, std::abs(r.removed - exact.removed));
            }
            spread.weight += most.weight;
            spread.removed += most.removed;
        }
        // `value` brought within the figure `text` (`scale` to its units),
        // or NaN when it is more than `reach` outside it.
        const auto fitted = [](double value, double reach, const std::string &text, double scale) {
            const double none = std::numeric_limits<double>::quiet_NaN();
            const std::size_t point = text.find('.');
            if (point == std::string::npos || text.size() - point != 3 || calc::numberIn(text).end != text.size())
                return none;
            const double figure = calc::TextToNumber(text);
            constexpr double half = 0.005;
            const double at = value * scale;
            if (!std::isfinite(at) || std::abs(at - figure) > half + reach * scale)
                return none;
            return std::clamp(at, figure - 0.99 * half, figure + 0.99 * half) / scale;
        };
        const double scale = m_metric ? calc::kgPerLb : 1.0;
        weight = fitted(exact.weight, spread.weight, shownWeight, scale);
        if (fluted)
            removed = fitted(exact.removed, spread.removed, shownRemoved, scale);
        if (std::isnan(weight) || std::isnan(removed))
            return false;
    }

    calc::RowTexts texts;
    for (const InputRow &input : inputTable)
        if (input.slot != calc::rowSlots)
            texts.*calc::rowLayout[input.slot].text = WString(fields[&input - inputTable.data()]);
    texts.deflection = WString(shown);
    row.text = calc::resultRow(m_metric ? weight * calc::kgPerLb : weight, fluted, texts, UnitsInForce());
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
        .metric = m_metric,
        .decimalComma = m_decimalComma,
        .straight = straight,
    };
    // The note, the last field, is the user's and follows from nothing;
    // the row is the file's only when it gives back every other field the
    // file has as it is.
    row.note = fields.back();
    std::vector<std::string> given = RecordFields(RowRecordView(row.record, row.text.str(), row.bore, row.flutes));
    if (given.size() != fields.size())
        return false;
    given.back() = row.note;
    for (std::size_t i = 0; i < given.size(); ++i)
        if (layout.at[i] != TableLayout::absent && given[i] != fields[i])
            return false;
    return true;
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
    const auto notSaved = [&refuse](std::size_t line, const TableLayout &layout) {
        if (line == 1 && layout.fault == TableLayout::Fault::missing)
            return refuse(WString("line 1 has no column \"" + layout.named + "\"; no row was added."));
        if (line == 1 && layout.fault == TableLayout::Fault::newer)
            return refuse(WString("a newer version of the program saved it (table format " + layout.named
                                  + "); no row was added."));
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
    if (o.cancelled || o.appended == Appended::refused) {
        // The rows computed meanwhile are kept all the same.
        if (BarrelList->GetCount() > o.first)
            KeepRows(o.first);
        // Cancelled: the rows are taken back, as if never opened.
        return o.cancelled ? false : notSaved(o.badLine, o.layout);
    }
    KeepRows(o.first);
    if (o.appended == Appended::full)
        return refuse(WString("the table is full: there is not enough memory for all of its rows; those before line "
                              + std::to_string(o.badLine) + " were added."));
    return true;
}

void CalcForm::StartKeepingTable()
{
    // Turned off in an earlier run: nothing is read or kept until turned on.
    if (m_keepWanted)
        StartKeepingTable(wfiles::DataPath(keptName));
}

void CalcForm::StartKeepingTable(const WString &path)
{
    // Without a data folder (no home folder at all) the table is not kept,
    // and the user is told once.
    if (path.IsEmpty()) {
        AfterFirstPaint([this] {
            if (IsWindow())
                WMessageBox::Show(this, "Results Table",
                                  "The table cannot be kept between runs: there is no home folder to keep it in "
                                  "(HOME is not set, and the system names none for this user). The choices in the "
                                  "menus are not kept either.");
        });
        return;
    }
    m_keptPath = path;
    m_keep = true;
    m_restored = false;
    // Reading a long table would hold back the window's first paint.
    AfterFirstPaint([this] { RestoreKept(); });
}

void CalcForm::RestoreKept()
{
    if (!m_keep || m_restored || !IsWindow() || Intake().Busy())
        return;
    // The rows of a clear in the last run: its undo went with that run.
    wfiles::Remove(m_keptPath + clearedSuffix);
    m_keptOlder = false;
    // A long table is read on a worker and comes back in pieces, the window
    // answering meanwhile.
    Intake().Start(TableIntake::Source::kept, m_keptPath,
                    wfiles::SizeOf(m_keptPath) <= TableIntake::bytesAtOnce,
                    [this](TableReading &o) { KeptTableRead(o); });
}

void CalcForm::KeptTableRead(TableReading &o)
{
    m_restored = true;
    if (!m_keep || !IsWindow())
        return;
    const std::string &text = o.text;
    const WString &error = o.error;
    const TableLayout &layout = o.layout;
    const wfiles::ReadResult read = o.read;
    // Rows computed before the kept ones came back would stand in front of
    // them in the file; those computed while they came stand behind them.
    const int had = o.first;
    const bool before = had > 0;
    const bool behind = BarrelList->GetCount() > o.end;
    std::size_t badLine = o.badLine;
    WString why;
    // A file not read for what it is (a fifo, one too large) or for want of
    // memory is not damaged: it stays as it is, and is not written over.
    bool leave = false;
    Appended appended = read == wfiles::ReadResult::read ? o.appended : Appended::all;
    const auto otherFile = [&layout]() -> WString {
        if (layout.fault == TableLayout::Fault::missing)
            return WString("its header has no column \"" + layout.named + "\"");
        if (layout.fault == TableLayout::Fault::newer)
            return WString("a newer version of the program wrote it (table format " + layout.named + ")");
        return "its first line is not the header of this version's table (a newer version of the program wrote "
               "it, or it is another file)";
    };
    switch (read) {
    case wfiles::ReadResult::failed:
        why = error;
        break;
    case wfiles::ReadResult::refused:
        why = error;
        leave = true;
        break;
    case wfiles::ReadResult::unwanted:
        why = otherFile();
        break;
    case wfiles::ReadResult::read:
        // A row the file ends inside of was cut off by the program's end or
        // the computer's while it was appended: the rows before it are whole.
        // The kept table is written again whenever the units change: one
        // in the other units is another file.
        // A file of an earlier version is read as it is, and written again
        // in this version's columns, whole, before a row is appended.
        m_keptOlder = appended == Appended::all && !layout.kept;
        break;
    case wfiles::ReadResult::missing:
        break;
    }
    if (appended == Appended::full) {
        // The rows the memory took would be all the file kept at its next
        // rewrite.
        Intake().TakeBack();
        why = "there was not enough memory to read it";
        leave = true;
    }
    if (appended == Appended::refused) {
        std::size_t at = 0, lines = 0;
        std::vector<std::string> header;
        if (text.empty())
            why = "it is empty";
        else if (badLine > 1)
            why = WString("line " + std::to_string(badLine) + " is cut short or damaged");
        else if (tablecsv::readLine(text, at, header, lines) == tablecsv::Line::cutOff)
            why = "its first line, the header, is cut short";
        else
            why = otherFile();
    }
    if (!why.IsEmpty()) {
        WString aside;
        const WString where = !leave && wfiles::MoveAside(m_keptPath, unreadableSuffix, aside)
                                  ? WString(" It was kept as \"") + aside + "\"."
                                  : WString(" It was left where it is, and this run keeps no table.");
        if (aside.IsEmpty())
            m_keep = false;
        WMessageBox::Show(this, "Results Table",
                          WString("The table of the last run could not be read from \"") + m_keptPath + "\": " + why
                              + "; the table starts empty." + where);
        if (!m_keep)
            return;
    }
    // Without kept rows the file is written with the first change, so that
    // a start alone writes nothing. A cut-off row is gone from the file
    // before anything is appended behind it; the file as it was goes aside
    // first, so that nothing is lost by the mending.
    const bool cutOff = appended == Appended::cutOff;
    WString copy;
    if (cutOff && !wfiles::MoveAside(m_keptPath, unreadableSuffix, copy))
        m_keep = false;
    if (m_keep && (before || cutOff || (o.rewrite && why.IsEmpty())))
        RewriteKept();
    else if (m_keep && read == wfiles::ReadResult::read && why.IsEmpty() && !OpenKept())
        StopKeeping(m_kept.ErrorText());
    else if (m_keep && behind)
        KeepRows(o.end);
    if (cutOff)
        WMessageBox::Show(this, "Results Table",
                          WString("The last row of the table of the last run could not be read from \"") + m_keptPath
                              + "\": line " + WString(std::to_string(badLine))
                              + " is cut short, as when the program or the computer stops while a row is written; "
                                "that row was dropped"
                              + (o.end > had ? ", and the rows before it are back."
                                                              : ", and the table starts empty.")
                              + (copy.IsEmpty() ? WString(" The file was left as it was, and this run keeps no table.")
                                                : WString(" The file as it was is kept as \"") + copy + "\"."));
}

bool CalcForm::OpenKept()
{
    // Written behind, so that a disk slow to take a line holds up no click;
    // a line that could not be written stops the keeping as before, told a
    // moment later.
    return m_kept.Open(m_keptPath, [this] { StopKeeping(m_kept.ErrorText()); });
}

void CalcForm::StopKeeping(const WString &why)
{
    m_kept.Close();
    if (!m_keep)
        return;
    m_keep = false;
    WMessageBox::Show(this, "Results Table",
                      WString("The table can no longer be kept in \"") + m_keptPath + "\": " + why
                          + ". It stays in the window until the program ends.");
}

bool CalcForm::RewriteKept()
{
    m_kept.Close();
    m_keptCleared = false;
    if (!wfiles::MakeFolderFor(m_keptPath)) {
        StopKeeping("its folder cannot be made");
        return false;
    }
    // Whole or not at all: the file as it was stays until this one has
    // every line.
    WSaveFile file;
    bool written = file.Open(m_keptPath);
    std::string lines;
    tablecsv::appendLine(lines, KeptHeader(), true);
    // Written a few thousand rows at a time.
    const int rows = BarrelList->GetCount();
    constexpr int rowsPerWrite = 4096;
    for (int i = 0; i < rows && written; i += rowsPerWrite) {
        if (!KeptLines(i, lines, std::min(rows, i + rowsPerWrite))) {
            file.Cancel();
            StopKeeping("there is not enough memory");
            return false;
        }
        written = file.Write(lines);
        lines.clear();
    }
    written = written && file.Write(lines) && file.Commit();
    if (written)
        m_keptOlder = false;
    if (!written || !OpenKept()) {
        StopKeeping(written ? m_kept.ErrorText() : file.ErrorText());
        return false;
    }
    return true;
}

bool CalcForm::StartKeptFile(int first)
{
    // No kept file yet (the first row of a run that found none): it is
    // begun with its header and the rows before `first`, and grows by
    // appended lines like any other, without the draft, its flush to the
    // disk and the rename that replacing a file needs, which kept the first
    // click of a run waiting on the disk. An existing file is replaced whole.
    if (wfiles::Exists(m_keptPath)) {
        RewriteKept();
        return false;
    }
    m_keptCleared = false;
    if (!wfiles::MakeFolderFor(m_keptPath)) {
        StopKeeping("its folder cannot be made");
        return false;
    }
    std::string lines;
    tablecsv::appendLine(lines, KeptHeader(), true);
    if (!KeptLines(0, lines, first)) {
        StopKeeping("there is not enough memory");
        return false;
    }
    if (!OpenKept() || !m_kept.Write(lines)) {
        StopKeeping(m_kept.ErrorText());
        return false;
    }
    return true;
}

bool CalcForm::KeptLines(int first, std::string &lines, int end)
{
    try {
        const int rows = end < 0 ? BarrelList->GetCount() : end;
        for (int i = first; i < rows; ++i)
            // A row that found no memory for its record is not kept.
            if (rowRecords.Has(static_cast<std::size_t>(i))) {
                std::vector<std::string> fields = RowFields(i);
                // The format column's cell.
                fields.emplace_back();
                tablecsv::appendLine(lines, fields, true);
            }
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

void CalcForm::KeepRows(int first)
{
    // While a table is opened, its rows and those computed meanwhile are
    // kept together once it is in, in the list's order.
    if (!m_keep || !m_restored || Intake().Busy())
        return;
    if (m_keptOlder) {
        RewriteKept();
        return;
    }
    if (!m_kept.IsOpen() && !StartKeptFile(first))
        return;
    std::string lines;
    if (!KeptLines(first, lines)) {
        StopKeeping("there is not enough memory");
        return;
    }
    if (!m_kept.Write(lines))
        StopKeeping(m_kept.ErrorText());
}

void CalcForm::KeepCleared()
{
    if (!m_keep || !m_restored)
        return;
    // The cleared rows' lines are kept beside, as they are, for the undo.
    m_kept.Close();
    m_keptCleared = wfiles::Replace(m_keptPath, m_keptPath + clearedSuffix);
    m_clearedOlder = m_keptOlder;
    const bool cleared = m_keptCleared;
    RewriteKept();
    m_keptCleared = cleared;
}

void CalcForm::KeepUndone(int clearedRows)
{
    if (!m_keep || !m_restored)
        return;
    const WString cleared = m_keptPath + clearedSuffix;
    // Lines of an earlier version's file take no rows of this one's behind
    // them.
    if (!m_keptCleared || m_clearedOlder || !wfiles::Exists(cleared)) {
        RewriteKept();
        return;
    }
    // The rows added since the clear go behind the cleared rows' lines.
    m_kept.Close();
    m_keptCleared = false;
    WAppendFile back;
    std::string lines;
    if (!KeptLines(clearedRows, lines) || !back.Open(cleared) || !back.Write(lines)) {
        RewriteKept();
        return;
    }
    back.Close();
    if (!wfiles::Replace(cleared, m_keptPath) || !OpenKept())
        RewriteKept();
}

void CalcForm::SetKeepTable(bool keep)
{
    FinishTableWork();
    if (keep == m_keep)
        return;
    if (m_keptPath.IsEmpty())
        m_keptPath = wfiles::DataPath(keptName);
    if (m_keptPath.IsEmpty())
        return;
    m_keep = keep;
    if (!keep) {
        m_kept.Close();
        wfiles::Remove(m_keptPath);
        wfiles::Remove(m_keptPath + clearedSuffix);
        m_keptCleared = false;
        return;
    }
    m_restored = true;
    RewriteKept();
}
