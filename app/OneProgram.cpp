/*
 * Joins a single-instance socket with a file lock. Begin decides whether this start goes on,
 * Attach then tries the lock and tells the form whether to keep its table, and End gives both up.
 */
#include "OneProgram.h"

#include "CalcForm.h"
#include "WDataFiles.h"

namespace {

constexpr const char *programName = "barrel-weight-calculator";

} // namespace

OneProgram::OneProgram() { m_instance.CalledEvent.Connect(this, &OneProgram::Called); }

OneProgram::~OneProgram()
{
    End();
    m_instance.CalledEvent.Disconnect(this, &OneProgram::Called);
}

bool OneProgram::Begin(int waitMs)
{
    m_start = m_instance.Begin(programName, wfiles::DataPath(programName), waitMs);
    return m_start != WSingleInstance::Start::answered;
}

void OneProgram::Attach(CalcForm *form)
{
    m_form = form;
    if (!form)
        return;
    const WString lock = CalcForm::KeptTableLockPath();
    // Without a data folder there is nothing to keep, and the form says so.
    if (lock.IsEmpty() || m_lock.Lock(lock))
        form->StartKeepingTable();
    else
        form->KeepNothing(m_lock.ErrorText());
}

void OneProgram::End()
{
    m_form = nullptr;
    m_instance.End();
    m_lock.Unlock();
}

bool OneProgram::Called(WObject *, WEventData *)
{
    // Before Attach and after End there is no form, so a call arriving then raises no window.
    if (m_form && m_form->IsWindow())
        m_form->BringForward();
    return false;
}
