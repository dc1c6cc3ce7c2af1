/*
 * Saves the list's rows to a file a slice at a time on the window's thread. Start opens the file
 * and puts the header line in m_chunk; Piece then appends rows, writes the chunk when it is large
 * enough and commits after the last row. Success, failure and a Cancel click meet in End, which
 * puts the shared progress bar away. FinishTableWork runs pending work to its end, so a save and
 * an intake do not overlap.
 */
#include "TableSaving.h"

#include "TableCsv.h"
#include "TableIntake.h"
#include "WMessageBox.h"

#include <new>

namespace {

constexpr const char *progressLabel = "Saving the table";
// Lines are written when this much has been made.
constexpr std::size_t bytesPerWrite = std::size_t(1) << 20;

} // namespace

CalcForm::TableSaving &CalcForm::Saving()
{
    if (!m_saving)
        m_saving.reset(new TableSaving(*this));
    return *m_saving;
}

void CalcForm::SavingDeleter::operator()(TableSaving *saving) const { delete saving; }

void CalcForm::FinishTableWork()
{
    // Tested first because Saving() would otherwise create the object just to finish nothing.
    if (m_saving)
        Saving().Finish();
    if (m_intake)
        m_intake->Finish();
}

bool CalcForm::TableBeingSaved() const { return m_saving && m_saving->Busy(); }

void CalcForm::SaveTableInPieces(const WString &name) { Saving().Start(name); }

void CalcForm::SaveRefused(const WString &name, const WString &reason)
{
    WMessageBox::Show(this, "Save Table As", WString("The table was not saved to \"") + name + "\": " + reason);
}

CalcForm::TableSaving::TableSaving(CalcForm &form) : m_form(form) {}

CalcForm::TableSaving::~TableSaving()
{
    if (m_form.BarrelList)
        m_form.BarrelList->ProgressCancelEvent.Disconnect(this, &TableSaving::Cancel_Click);
}

void CalcForm::TableSaving::Start(const WString &name)
{
    // An earlier save must end before m_file is replaced below, since its remaining pieces still
    // write there.
    m_form.FinishTableWork();
    m_file = std::make_unique<WSaveFile>();
    m_file->SetOwner(&m_form, "Save Table As");
    if (!m_file->Open(name)) {
        // A read-only file the user chose to keep needs no message.
        if (!m_file->Declined())
            m_form.SaveRefused(name, m_file->ErrorText() + ".");
        return;
    }
    m_name = name;
    m_rows = m_form.BarrelList->GetCount();
    m_done = 0;
    m_chunk.clear();
    // Settled once for the whole save, so that the header and every row have the same columns even
    // if a contour row is added meanwhile.
    m_contours = m_form.AnyContourRow();
    tablecsv::appendLine(m_chunk, m_form.SavedHeader(m_contours), true);
    m_busy = true;
    m_form.BarrelList->ProgressCancelEvent.Connect(this, &TableSaving::Cancel_Click);
    m_form.BarrelList->ShowProgress(progressLabel, 0, m_rows, true);
    m_pieces.Start([this](const WPieceWork::Deadline &deadline) { return Piece(deadline); });
}

bool CalcForm::TableSaving::Piece(const WPieceWork::Deadline &deadline)
{
    if (!m_form.IsWindow() || !m_form.BarrelList) {
        m_file->Cancel();
        m_busy = false;
        return false;
    }
    try {
        // At least one row is made even when the deadline has already passed, so every piece moves
        // the save on.
        do
            tablecsv::appendLine(m_chunk, m_form.SavedFields(m_done++, m_contours), true);
        while (m_done < m_rows && !deadline.Passed() && m_chunk.size() < bytesPerWrite);
    } catch (const std::bad_alloc &) {
        End("there is not enough memory; no file was written.");
        return false;
    }
    // A smaller chunk waits for the next piece: 1,048,500 bytes stay unwritten, and a further line
    // of 100 brings them to 1,048,600, past the limit of 1,048,576. The last row forces out
    // whatever is left.
    if ((m_chunk.size() >= bytesPerWrite || m_done >= m_rows) && !m_file->Write(m_chunk)) {
        End(m_file->ErrorText() + ".");
        return false;
    }
    if (m_chunk.size() >= bytesPerWrite)
        m_chunk.clear();
    if (m_done < m_rows) {
        m_form.BarrelList->ShowProgress(progressLabel, m_done, m_rows, true);
        return true;
    }
    if (!m_file->Commit()) {
        End(m_file->Cancelled() ? WString("saving was cancelled; no file was written.") : m_file->ErrorText() + ".");
        return false;
    }
    End({});
    return false;
}

void CalcForm::TableSaving::End(const WString &failure)
{
    m_pieces.Stop();
    m_busy = false;
    if (!failure.IsEmpty())
        m_file->Cancel();
    // Swapped with an empty string because clear() would usually keep the chunk's memory.
    std::string().swap(m_chunk);
    if (m_form.BarrelList) {
        m_form.BarrelList->ProgressCancelEvent.Disconnect(this, &TableSaving::Cancel_Click);
        m_form.BarrelList->HideProgress();
    }
    // Told last, so that the save is already over while the message is up.
    if (!failure.IsEmpty())
        m_form.SaveRefused(m_name, failure);
}

void CalcForm::TableSaving::Finish() { m_pieces.Finish(); }

bool CalcForm::TableSaving::Cancel_Click(WObject *, WEventData *)
{
    // A click that arrives after End has run finds nothing to cancel.
    if (m_busy)
        End("saving was cancelled; no file was written.");
    return false;
}
