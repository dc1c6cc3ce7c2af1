// The rows of a table file brought into the list: the table kept between
// runs, at the start, or a file named to Open Table. A long file is read,
// and its lines checked whole, on a worker; its rows are then built and
// handed to the list in pieces on the window's thread, each well inside a
// frame, so that the window goes on answering (typing, Compute, the menus)
// while they come, the rows so far shown along the list's bottom. A short
// file is read and added at once, as a long one would be, before the call
// returns.
//
// Rows the window adds meanwhile (a Compute click) stay behind every row of
// the file: each piece goes in front of them, in the order the kept file
// will have.
#pragma once

#include "CalcForm.h"
#include "WDataFiles.h"
#include "WPieceWork.h"
#include "WWorker.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct CalcForm::ReadRow {
    WString text;
    RowRecord record;
    std::string bore, flutes, note;
    // The line's fields in this version's order of columns.
    std::vector<std::string> fields;
};

// What the reading came to, for the form to tell and to act on.
struct CalcForm::TableReading {
    wfiles::ReadResult read = wfiles::ReadResult::missing;
    WString error;
    TableLayout layout;
    Appended appended = Appended::all;
    std::size_t badLine = 0;
    // The user took the rows back.
    bool cancelled = false;
    // The file's text as read.
    std::string text;
    // The list rows the file's rows took: from `first` to `end`, the
    // rows added meanwhile behind them.
    int first = 0, end = 0;
    // Something changed the kept rows while they came in (a note, the
    // units): the kept file is to be written again whole.
    bool rewrite = false;
};

class CalcForm::TableIntake : public WObject {
public:
    enum class Source { kept, opened };
    using Outcome = TableReading;
    using Then = std::function<void(Outcome &)>;

    // A file up to this size is read and added at once.
    static constexpr std::uintmax_t bytesAtOnce = 256 * 1024;

    explicit TableIntake(CalcForm &form);
    ~TableIntake() override;

    // Reads `name` and adds its rows behind the list's; `then` follows the
    // last of them (before the call returns when `atOnce`). A reading that
    // is still running is finished first.
    void Start(Source source, const WString &name, bool atOnce, Then then);
    bool Busy() const;
    // Brings the rest of the rows in now, and runs `then`.
    void Finish();
    // Drops the rows of the file that are in the list, those added
    // meanwhile kept.
    void TakeBack();
    // The kept rows changed while they came in.
    void KeptRowsChanged();

private:
    struct Scan;
    struct Built;
    // On the window's thread once the worker has read the file.
    void Read();
    bool Piece(const WPieceWork::Deadline &deadline);
    // Puts the rows `fill` appends in front of the rows added meanwhile,
    // those of the file from `from` on dropped first.
    bool Splice(int from, const std::function<bool()> &fill);
    // The rows so far; while `reading`, that the file is being read.
    void ShowProgress(bool reading);
    void End();
    bool Cancel_Click(WObject *source, WEventData *event);

    CalcForm &m_form;
    WWorker m_worker;
    WPieceWork m_pieces;
    Source m_source = Source::kept;
    bool m_busy = false;
    bool m_inPieces = false;
    std::shared_ptr<Scan> m_scan;
    Outcome m_outcome;
    Then m_then;
    // Where the rows stand in the text, and which of them comes next.
    std::size_t m_at = 0, m_lines = 0, m_done = 0;
    // The lines are checked but not added: the file is refused further on.
    bool m_checkOnly = false;
};
