#include "TableIntake.h"

#include "TableCsv.h"

#include <algorithm>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Whether a line of `columns` fields, whole, starts at one of the line
// breaks of `text` behind `from`. An append cut off leaves nothing whole
// behind its row's start (a line break inside a quoted field of that row
// begins no line of the table); a whole line there means a quote out of
// place read the lines behind it into one field. A start from which the
// text reads to its end as one line ends the search: every later start
// lies inside that line.
bool tableLineBehind(std::string_view text, std::size_t from, std::size_t columns)
{
    std::vector<std::string> fields;
    for (std::size_t end = text.find("\r\n", from); end != std::string_view::npos; end = text.find("\r\n", end + 2)) {
        std::size_t at = end + 2;
        std::size_t lines = 0;
        const tablecsv::Line line = tablecsv::readLine(text, at, fields, lines);
        if (line == tablecsv::Line::whole && fields.size() == columns)
            return true;
        if (line == tablecsv::Line::cutOff)
            return false;
    }
    return false;
}

// The label of the progress, by what comes in.
const char *progressLabel(bool kept) { return kept ? "Restoring the table of the last run" : "Opening the table"; }

} // namespace

// What the worker finds: the file, and how far its lines are whole.
struct CalcForm::TableIntake::Scan {
    // Given.
    WString name;
    std::vector<std::string> names; // every column name of either units
    bool dropCutOff = false;
    // Found.
    wfiles::ReadResult read = wfiles::ReadResult::missing;
    WString error;
    std::string text, firstLine;
    bool asked = false;            // the first line was judged before the rest was read
    bool header = false;           // the first line is a whole line
    std::size_t headerEnd = 0, headerLines = 0;
    std::size_t end = 0;           // where the whole lines end
    std::size_t rows = 0;          // whole lines behind the header
    Appended verdict = Appended::all;
    std::size_t badLine = 0;       // the line the whole ones end at

    void run()
    {
        // A first line that names none of the columns is no table's: the
        // rest is not read. The window's thread judges the line itself.
        const auto plausible = [this](std::string_view line) {
            asked = true;
            firstLine.assign(line);
            std::size_t at = 0, lines = 0;
            std::vector<std::string> fields;
            if (tablecsv::readLine(line, at, fields, lines) != tablecsv::Line::whole || at != line.size())
                return false;
            return std::ranges::any_of(fields, [this](const std::string &field) {
                return std::ranges::find(names, field) != names.end();
            });
        };
        read = wfiles::ReadAll(name, text, error, plausible);
        if (read != wfiles::ReadResult::read)
            return;
        std::vector<std::string> fields;
        std::size_t at = 0, lines = 0;
        header = tablecsv::readLine(text, at, fields, lines) == tablecsv::Line::whole;
        if (!header)
            return;
        headerEnd = at;
        headerLines = lines;
        const std::size_t columns = fields.size();
        while (at < text.size()) {
            const std::size_t start = at;
            const std::size_t line = lines + 1;
            const tablecsv::Line read = tablecsv::readLine(text, at, fields, lines);
            if (read != tablecsv::Line::whole) {
                verdict = read == tablecsv::Line::cutOff && dropCutOff && !tableLineBehind(text, at, columns)
                              ? Appended::cutOff
                              : Appended::refused;
                badLine = line;
                end = start;
                return;
            }
            ++rows;
        }
        end = text.size();
    }
};

// A row built from its line, to be handed to the list.
struct CalcForm::TableIntake::Built {
    WString text;
    RowRecord record;
    std::string bore, flutes, note;
};

CalcForm::TableIntake &CalcForm::Intake()
{
    if (!m_intake)
        m_intake.reset(new TableIntake(*this));
    return *m_intake;
}

bool CalcForm::TableComingIn() const { return m_intake && m_intake->Busy(); }

void CalcForm::IntakeDeleter::operator()(TableIntake *intake) const { delete intake; }

CalcForm::TableIntake::TableIntake(CalcForm &form) : m_form(form) {}

CalcForm::TableIntake::~TableIntake()
{
    if (m_form.BarrelList)
        m_form.BarrelList->ProgressCancelEvent.Disconnect(this, &TableIntake::Cancel_Click);
}

bool CalcForm::TableIntake::Busy() const { return m_busy; }

void CalcForm::TableIntake::KeptRowsChanged() { m_outcome.rewrite = true; }

void CalcForm::TableIntake::Start(Source source, const WString &name, bool atOnce, Then then)
{
    m_form.FinishTableWork();
    m_scan.reset();
    m_source = source;
    m_busy = true;
    m_inPieces = !atOnce;
    m_outcome = Outcome();
    m_outcome.first = m_outcome.end = m_form.BarrelList->GetCount();
    m_then = std::move(then);
    m_scan = std::make_shared<Scan>();
    m_scan->name = name;
    m_scan->dropCutOff = source == Source::kept;
    for (const bool metric : {false, true})
        for (std::string &field : m_form.HeaderFields(metric))
            m_scan->names.push_back(std::move(field));
    if (atOnce) {
        m_scan->run();
        Read();
        m_pieces.Finish();
        return;
    }
    m_form.BarrelList->ProgressCancelEvent.Connect(this, &TableIntake::Cancel_Click);
    ShowProgress(true);
    // The worker has the scan to itself until it is done.
    m_worker.Run([scan = m_scan] { scan->run(); }, [this] { Read(); });
}

void CalcForm::TableIntake::Read()
{
    if (!m_form.IsWindow() || !m_form.BarrelList) {
        m_busy = false;
        return;
    }
    Scan &scan = *m_scan;
    Outcome &o = m_outcome;
    o.read = scan.read;
    o.error = scan.error;
    if (scan.asked && (o.read == wfiles::ReadResult::read || o.read == wfiles::ReadResult::unwanted)) {
        if (!m_form.HeaderCheck(o.layout)(scan.firstLine))
            o.read = wfiles::ReadResult::unwanted;
    }
    if (o.read != wfiles::ReadResult::read) {
        o.text = std::move(scan.text);
        End();
        return;
    }
    // Read as Open Table always read its tables: the header whole, in the
    // units in force (or, opened, in either), then line by line.
    o.badLine = 1;
    m_form.m_unknownMaterial.clear();
    o.layout = TableLayout();
    if (scan.header) {
        std::size_t at = 0, lines = 0;
        std::vector<std::string> fields;
        tablecsv::readLine(scan.text, at, fields, lines);
        o.layout = m_form.LayoutOf(fields, true);
    }
    if (!scan.header || o.layout.fault != TableLayout::Fault::none) {
        o.appended = Appended::refused;
        o.text = std::move(scan.text);
        End();
        return;
    }
    m_at = scan.headerEnd;
    m_lines = scan.headerLines;
    m_done = 0;
    // A file refused further on is refused before any of its rows shows;
    // its lines before that point are checked all the same, so that the
    // first bad one is named.
    m_checkOnly = scan.verdict == Appended::refused;
    m_pieces.Start([this](const WPieceWork::Deadline &deadline) { return Piece(deadline); });
}

bool CalcForm::TableIntake::Piece(const WPieceWork::Deadline &deadline)
{
    if (!m_form.IsWindow() || !m_form.BarrelList) {
        m_busy = false;
        return false;
    }
    Scan &scan = *m_scan;
    Outcome &o = m_outcome;
    std::vector<std::string> fields;
    std::vector<Built> built;
    ReadRow row;
    bool refused = false;
    try {
        // A piece without a deadline stops at a few thousand rows all the
        // same: they are held twice until handed over.
        constexpr std::size_t mostRows = 4096;
        while (m_at < scan.end && built.size() < mostRows && (built.empty() || !deadline.Passed())) {
            o.badLine = m_lines + 1;
            tablecsv::readLine(scan.text, m_at, fields, m_lines);
            if (!m_form.RowFromFields(fields, row, o.layout)) {
                refused = true;
                break;
            }
            ++m_done;
            if (!m_checkOnly)
                built.push_back(Built{std::move(row.text), row.record, std::move(row.bore), std::move(row.flutes),
                                      std::move(row.note)});
            else if (deadline.Passed())
                break;
        }
    } catch (const std::bad_alloc &) {
        o.appended = Appended::full;
    }
    // The rows go in behind the file's rows so far, in front of any the
    // window added meanwhile.
    bool full = o.appended == Appended::full;
    std::size_t taken = 0;
    if (!built.empty()) {
        Splice(o.end, [&] {
            for (Built &b : built) {
                const int index = m_form.BarrelList->AddString(b.text);
                if (index < 0
                    || !m_form.rowRecords.Add(static_cast<std::size_t>(index), b.record, b.text.str(), b.bore, b.flutes)
                    || !m_form.rowRecords.SetNote(static_cast<std::size_t>(index), b.note)) {
                    full = true;
                    return false;
                }
                ++taken;
                ++o.end;
            }
            return true;
        });
        if (full) {
            // The line of the first row the list did not take.
            std::size_t at = scan.headerEnd, lines = scan.headerLines;
            for (int i = 0; i < o.end - o.first + 1 && at < scan.end; ++i) {
                o.badLine = lines + 1;
                tablecsv::readLine(scan.text, at, fields, lines);
            }
            o.appended = Appended::full;
        }
    }
    if (refused) {
        TakeBack();
        o.appended = Appended::refused;
    } else if (!full && m_at >= scan.end) {
        o.appended = scan.verdict;
        o.badLine = scan.badLine;
    } else if (!full) {
        if (m_inPieces)
            ShowProgress(false);
        return true;
    }
    o.text = std::move(scan.text);
    End();
    return false;
}

bool CalcForm::TableIntake::Splice(int from, const std::function<bool()> &fill)
{
    WListBox &list = *m_form.BarrelList;
    RowRecords &records = m_form.rowRecords;
    const int count = list.GetCount();
    const int tailFrom = m_outcome.end;
    // The rows added meanwhile are few: they are the ones moved.
    std::vector<std::string> texts;
    std::vector<RowRecords::Saved> saved;
    std::vector<std::size_t> withRecord;
    for (int i = tailFrom; i < count; ++i) {
        texts.emplace_back(list.RowText(i));
        if (records.Has(static_cast<std::size_t>(i))) {
            saved.push_back(records.Save(static_cast<std::size_t>(i)));
            withRecord.push_back(static_cast<std::size_t>(i - tailFrom));
        }
    }
    if (from < count) {
        list.RemoveFrom(from);
        records.RemoveFrom(static_cast<std::size_t>(from));
    }
    const bool filled = fill();
    const int behind = list.GetCount();
    for (const std::string &text : texts)
        if (list.AddString(WString(text)) < 0)
            break;
    for (std::size_t &at : withRecord)
        at += static_cast<std::size_t>(behind);
    if (!saved.empty())
        records.Insert(withRecord, saved);
    if (texts.empty() && from == count)
        m_form.resultsWindow.RowsAppended();
    else
        m_form.resultsWindow.RowsChanged();
    return filled;
}

void CalcForm::TableIntake::TakeBack()
{
    Outcome &o = m_outcome;
    if (o.end == o.first || !m_form.BarrelList)
        return;
    Splice(o.first, [] { return true; });
    o.end = o.first;
}

void CalcForm::TableIntake::ShowProgress(bool reading)
{
    const int total = reading ? -1 : static_cast<int>(m_scan->rows);
    m_form.BarrelList->ShowProgress(progressLabel(m_source == Source::kept), static_cast<int>(m_done), total,
                                    m_source == Source::opened);
}

void CalcForm::TableIntake::End()
{
    m_pieces.Stop();
    m_busy = false;
    if (m_form.BarrelList) {
        m_form.BarrelList->ProgressCancelEvent.Disconnect(this, &TableIntake::Cancel_Click);
        m_form.BarrelList->HideProgress();
    }
    Then then = std::move(m_then);
    m_then = nullptr;
    if (then)
        then(m_outcome);
    // A long file's text is given back on the worker: handing tens of
    // megabytes back to the system takes the window's thread milliseconds.
    auto text = std::make_shared<std::string>();
    text->swap(m_outcome.text);
    if (text->capacity() > bytesAtOnce)
        m_worker.Run([text = std::move(text)]() mutable { text.reset(); }, {});
}

void CalcForm::TableIntake::Finish()
{
    m_worker.Wait();
    m_pieces.Finish();
}

bool CalcForm::TableIntake::Cancel_Click(WObject *, WEventData *)
{
    if (!m_busy)
        return false;
    // The worker cannot be stopped inside a read; what it read is dropped.
    m_worker.Wait();
    if (!m_busy)
        return false;
    TakeBack();
    m_outcome.cancelled = true;
    m_outcome.appended = Appended::all;
    End();
    return false;
}
