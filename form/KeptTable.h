// File > Keep Table Between Runs: the table kept in the user's data folder
// after each change, and brought back at the next start once the window has
// been painted. It writes the form's rows as the table file's lines and
// reads them back through Open Table's reading; the form tells it of each
// change of the table.
#pragma once

#include "CalcForm.h"
#include "WDataFiles.h"
#include "RowRecords.h"
#include "WString.h"

#include <string>
#include <string_view>
#include <vector>

class KeptTable final {
public:
    explicit KeptTable(CalcForm &form);
    KeptTable(const KeptTable &) = delete;
    KeptTable &operator=(const KeptTable &) = delete;

    // From now on the table is kept in `path` after each change; what an
    // earlier run kept there comes back once the window has been painted.
    void Start(const WString &path);
    // The same in the user's data folder, as the program does at start.
    void StartInDataFolder();
    // Keep Table Between Runs: off, the kept file is removed and nothing is
    // written; on again, the whole table is written.
    // Off, the kept file is deleted (set aside, and back when keeping is
    // turned on again before the program ends), or with `leaveFile` left as
    // it is, its rows back when keeping is turned on again in a later run.
    void SetKeeping(bool keep, bool leaveFile = false);
    // At the start: files a deletion set aside in the last run are gone.
    void ForgetDeleted();
    // The undo history of Clear Table and Delete Rows, kept beside the
    // table after each of its changes and back with the rows
    // (KeptTable_Undo.cpp).
    void KeepHistory();
    // Rows `rows` as the kept file's lines, for a deletion's step; empty
    // while the table is not kept.
    std::string LinesOf(const std::vector<int> &rows);
    bool Keeps() const { return m_keep; }
    const WString &Path() const { return m_keptPath; }
    // True once the rows an earlier run kept are back (or were not there).
    bool Restored() const { return m_restored; }

    // The kept file after a change: rows from `first` on appended, the
    // table cleared, a clear undone, or the whole table written again (for
    // rows that moved, a note that changed, a header in other units).
    void KeepRows(int first);
    void KeepCleared();
    void KeepUndone(int clearedRows);
    void KeepAllRows();

private:
    // Beside the kept file: the rows of the last clear, for its undo; the
    // undo history; and each of them set aside by turning keeping off,
    // until the next start.
    static constexpr const char *clearedSuffix = ".cleared";
    static constexpr const char *historySuffix = ".undo";
    static constexpr const char *deletedSuffix = ".deleted";

    bool RewriteKept();
    // Opens the kept file for the rows from `first` on: begun anew with the
    // rows before them when there is none, else written again whole (false
    // then, and when keeping stopped: nothing is left to append).
    bool StartKeptFile(int first);
    // The kept lines of rows `first` to `end` (-1: the last) behind `lines`;
    // false without memory.
    bool KeptLines(int first, std::string &lines, int end = -1);
    // Long because each way the kept file can come back is told and handled
    // differently (see the .cpp).
    void RestoreKept();
    // What came of the reading, once every row is in.
    void Read(CalcForm::TableReading &o);
    // Opens the kept file for appending, written behind the clicks.
    bool OpenKept();
    void StopKeeping(const WString &why);
    void RestoreHistory(bool theirs);
    // Appends the rows of `text`, a table file's text; false, some perhaps
    // appended, when one of its lines is not a row.
    bool AppendRows(std::string_view text);
    bool ReadSteps(const WString &name, std::string_view csv, std::vector<std::string> &texts,
                   std::vector<RowRecords::Saved> &records, std::vector<std::string> *lines = nullptr);

    CalcForm &m_form;
    // Where, whether, the open file, and whether the rows of the last clear
    // lie beside it (for its undo).
    WString m_keptPath;
    bool m_keep = false;
    bool m_restored = false;
    WAppendFile m_kept;
    bool m_keptCleared = false;
    // The kept file, or the cleared rows beside it, begins with another
    // header than this version's (an earlier version wrote it): written
    // again whole before a row is appended.
    bool m_keptOlder = false;
    bool m_clearedOlder = false;
    // Keeping was turned off in this run: the file left as it was, or set
    // aside (and whether the rows of a clear lay beside it then).
    bool m_leftThisRun = false;
    bool m_deletedThisRun = false;
    bool m_clearedWhenDeleted = false;
    // The file beside holds the rows of the last clear (a rewrite of the
    // kept file leaves it so, though the undo then writes the table anew).
    bool m_clearedBeside = false;
    // The history is being read back, not changed.
    bool m_restoringHistory = false;
};
