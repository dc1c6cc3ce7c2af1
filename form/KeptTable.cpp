// The table kept between runs in the user's data folder: the same CSV as
// Save Table As... writes, so a user can open it in a spreadsheet; it grows
// by one appended line per row, and is written again whole (to a temporary
// name, then renamed) only when the table is cleared, a clear is undone the
// slow way or keeping is turned back on. Its rows are read back as Open
// Table reads a file (CalcForm_Keep.cpp).
#include "KeptTable.h"

#include "CalcForm.h"
#include "TableCsv.h"
#include "TableIntake.h"
#include "WMessageBox.h"
#include "WSaveFile.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr const char *keptName = "barrel-weight-calculator/table";
// Beside the kept file: a kept file that could not be read.
constexpr const char *unreadableSuffix = ".unreadable";
} // namespace

KeptTable::KeptTable(CalcForm &form) : m_form(form) {}

KeptTable *newKeptTable(CalcForm &form) { return new KeptTable(form); }

void KeptTableDelete::operator()(KeptTable *table) const { delete table; }

void KeptTable::StartInDataFolder() { Start(wfiles::DataPath(keptName)); }

void KeptTable::Start(const WString &path)
{
    // Without a data folder (no home folder at all) the table is not kept,
    // and the user is told once.
    if (path.IsEmpty()) {
        m_form.AfterFirstPaint([this] {
            if (m_form.IsWindow())
                WMessageBox::Show(&m_form, "Results Table",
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
    m_form.AfterFirstPaint([this] { RestoreKept(); });
}

// Long because each way the kept file can come back (whole, cut off,
// damaged, another program's, too large, unreadable) is told and handled
// differently, and all of them share the one reading and its outcome.
void KeptTable::RestoreKept()
{
    if (!m_keep || m_restored || !m_form.IsWindow() || m_form.Intake().Busy())
        return;
    m_keptOlder = false;
    // A long table is read on a worker and comes back in pieces, the window
    // answering meanwhile.
    m_form.Intake().Start(CalcForm::TableIntake::Source::kept, m_keptPath,
                          wfiles::SizeOf(m_keptPath) <= CalcForm::TableIntake::bytesAtOnce,
                          [this](CalcForm::TableReading &o) { Read(o); });
}

// Long because each way the kept file can come back (whole, cut off,
// damaged, another program's, too large, unreadable) is told and handled
// differently, and all of them share the one reading and its outcome.
void KeptTable::Read(CalcForm::TableReading &o)
{
    m_restored = true;
    if (!m_keep || !m_form.IsWindow())
        return;
    const std::string &text = o.text;
    const WString &error = o.error;
    const CalcForm::TableLayout &layout = o.layout;
    const wfiles::ReadResult read = o.read;
    // Rows computed before the kept ones came back would stand in front of
    // them in the file; those computed while they came stand behind them.
    const int had = o.first;
    const bool before = had > 0;
    const bool behind = m_form.BarrelList->GetCount() > o.end;
    std::size_t badLine = o.badLine;
    WString why;
    // A file not read for what it is (a fifo, one too large) or for want of
    // memory is not damaged: it stays as it is, and is not written over.
    bool leave = false;
    CalcForm::Appended appended = read == wfiles::ReadResult::read ? o.appended : CalcForm::Appended::all;
    const auto otherFile = [&layout]() -> WString {
        if (layout.fault == CalcForm::TableLayout::Fault::missing)
            return WString("its header has no column \"" + layout.named + "\"");
        if (layout.fault == CalcForm::TableLayout::Fault::newer)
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
        // A file in the other units (settings lost, or a switch that could
        // not be saved) is read in its own units, as Open Table reads one.
        // A file of an earlier version is read as it is, and written again
        // in this version's columns, whole, before a row is appended.
        m_keptOlder = appended == CalcForm::Appended::all && !layout.kept;
        break;
    case wfiles::ReadResult::missing:
        break;
    }
    if (appended == CalcForm::Appended::full) {
        // The rows the memory took would be all the file kept at its next
        // rewrite.
        m_form.Intake().TakeBack();
        why = "there was not enough memory to read it";
        leave = true;
    }
    if (appended == CalcForm::Appended::refused) {
        std::size_t at = 0, lines = 0;
        std::vector<std::string> header;
        if (text.empty())
            why = "it is empty";
        else if (badLine > 1)
            why = WString(m_form.LineFault(badLine));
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
        WMessageBox::Show(&m_form, "Results Table",
                          WString("The table of the last run could not be read from \"") + m_keptPath + "\": " + why
                              + "; the table starts empty." + where);
        if (!m_keep)
            return;
    }
    // Without kept rows the file is written with the first change, so that
    // a start alone writes nothing. A cut-off row is gone from the file
    // before anything is appended behind it; the file as it was goes aside
    // first, so that nothing is lost by the mending.
    const bool cutOff = appended == CalcForm::Appended::cutOff;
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
        WMessageBox::Show(&m_form, "Results Table",
                          WString("The last row of the table of the last run could not be read from \"") + m_keptPath
                              + "\": line " + WString(std::to_string(badLine))
                              + " is cut short, as when the program or the computer stops while a row is written; "
                                "that row was dropped"
                              + (o.end > had ? ", and the rows before it are back."
                                                              : ", and the table starts empty.")
                              + (copy.IsEmpty() ? WString(" The file was left as it was, and this run keeps no table.")
                                                : WString(" The file as it was is kept as \"") + copy + "\"."));
    RestoreHistory(read == wfiles::ReadResult::read && appended == CalcForm::Appended::all && !before);
}

bool KeptTable::OpenKept()
{
    // Written behind, so that a disk slow to take a line holds up no click;
    // a line that could not be written stops the keeping all the same, told a
    // moment later.
    return m_kept.Open(m_keptPath, [this] { StopKeeping(m_kept.ErrorText()); });
}

void KeptTable::StopKeeping(const WString &why)
{
    m_kept.Close();
    if (!m_keep)
        return;
    m_keep = false;
    WMessageBox::Show(&m_form, "Results Table",
                      WString("The table can no longer be kept in \"") + m_keptPath + "\": " + why
                          + ". It stays in the window until the program ends.");
}

bool KeptTable::RewriteKept()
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
    tablecsv::appendLine(lines, m_form.KeptHeader(), true);
    // Written a few thousand rows at a time.
    const int rows = m_form.BarrelList->GetCount();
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

bool KeptTable::StartKeptFile(int first)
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
    tablecsv::appendLine(lines, m_form.KeptHeader(), true);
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

bool KeptTable::KeptLines(int first, std::string &lines, int end)
{
    try {
        const int rows = end < 0 ? m_form.BarrelList->GetCount() : end;
        for (int i = first; i < rows; ++i)
            // A row that found no memory for its record is not kept.
            if (m_form.rowRecords.Has(static_cast<std::size_t>(i))) {
                tablecsv::appendLine(lines, m_form.SavedFields(i, true), true);
            }
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

void KeptTable::KeepRows(int first)
{
    // While a table is opened, its rows and those computed meanwhile are
    // kept together once it is in, in the list's order.
    if (!m_keep || !m_restored || m_form.Intake().Busy())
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

void KeptTable::KeepCleared()
{
    if (!m_keep || !m_restored)
        return;
    // The cleared rows' lines are kept beside, as they are, for the undo.
    m_kept.Close();
    m_keptCleared = wfiles::Replace(m_keptPath, m_keptPath + clearedSuffix);
    m_clearedBeside = m_keptCleared;
    m_clearedOlder = m_keptOlder;
    const bool cleared = m_keptCleared;
    RewriteKept();
    m_keptCleared = cleared;
}

void KeptTable::KeepUndone(int clearedRows)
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

void KeptTable::SetKeeping(bool keep, bool leaveFile)
{
    if (keep == m_keep)
        return;
    if (m_keptPath.IsEmpty())
        m_keptPath = wfiles::DataPath(keptName);
    if (m_keptPath.IsEmpty())
        return;
    m_keep = keep;
    if (!keep) {
        m_kept.Close();
        if (leaveFile) {
            m_leftThisRun = true;
            return;
        }
        // Set aside until the next start, so that turning keeping on again
        // brings back the clear's rows beside it too.
        m_clearedWhenDeleted = m_keptCleared;
        m_deletedThisRun = true;
        for (const char *suffix : {"", clearedSuffix, historySuffix})
            if (!wfiles::Exists(m_keptPath + suffix) || !wfiles::Replace(m_keptPath + suffix, m_keptPath + suffix + deletedSuffix))
                wfiles::Remove(m_keptPath + suffix);
        m_keptCleared = false;
        return;
    }
    if (m_deletedThisRun) {
        for (const char *suffix : {"", clearedSuffix, historySuffix})
            if (wfiles::Exists(m_keptPath + suffix + deletedSuffix))
                wfiles::Replace(m_keptPath + suffix + deletedSuffix, m_keptPath + suffix);
        m_deletedThisRun = false;
    } else if (!m_leftThisRun && !m_restored && wfiles::Exists(m_keptPath)) {
        // A file left for later in an earlier run: its rows come back.
        RestoreKept();
        return;
    }
    const bool cleared = m_clearedWhenDeleted || m_keptCleared;
    m_restored = true;
    if (RewriteKept())
        m_keptCleared = cleared && wfiles::Exists(m_keptPath + clearedSuffix);
}

void KeptTable::ForgetDeleted()
{
    const WString path = wfiles::DataPath(keptName);
    if (path.IsEmpty())
        return;
    for (const char *suffix : {"", clearedSuffix, historySuffix})
        wfiles::Remove(path + suffix + deletedSuffix);
}

void KeptTable::KeepAllRows()
{
    // The kept table is appended to row by row; rows that moved or a note
    // that changed need it written again whole.
    if (m_keep && m_restored)
        RewriteKept();
    else if (m_keep)
        m_form.Intake().KeptRowsChanged();
}
