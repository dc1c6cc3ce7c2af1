// Save Table As... of a long table: its lines made in pieces on the window's
// thread, each well inside a frame, and written chunk by chunk, the window
// answering (typing, Compute, the menus) meanwhile, the rows so far shown
// along the list's bottom with a Cancel button. The rows saved are those
// in the table when the save began; a row computed meanwhile is not in the
// file. The file takes the chosen one's place only once it is whole: a
// Cancel, or a failure, leaves the file that was there.
#pragma once

#include "CalcForm.h"
#include "WPieceWork.h"
#include "WSaveFile.h"

#include <memory>
#include <string>

class CalcForm::TableSaving : public WObject {
public:
    // Tables up to this many rows (a few tenths of a second) are saved at
    // once, behind a progress dialog.
    static constexpr int rowsAtOnce = longSaveRows;

    explicit TableSaving(CalcForm &form);
    ~TableSaving() override;

    // Saves the table to `name`; a failure is told to the user once the
    // save has ended.
    void Start(const WString &name);
    bool Busy() const { return m_busy; }
    // Writes the rest now.
    void Finish();

private:
    bool Piece(const WPieceWork::Deadline &deadline);
    // Ends the save: done, or with `failure` told.
    void End(const WString &failure);
    bool Cancel_Click(WObject *source, WEventData *event);

    CalcForm &m_form;
    WPieceWork m_pieces;
    std::unique_ptr<WSaveFile> m_file;
    WString m_name;
    std::string m_chunk;
    int m_rows = 0, m_done = 0;
    bool m_busy = false;
    bool m_contours = false; // the table has contour rows, and a column for them
};
