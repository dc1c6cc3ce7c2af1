// One program per user, display and data folder: a later start brings the
// running window forward and ends with 0; when the running copy does not
// answer, the later one runs beside it, and the lock beside the kept table
// makes sure only one of them keeps it.
#pragma once

#include "WFileLock.h"
#include "WObject.h"
#include "WSingleInstance.h"

class CalcForm;

class OneProgram : public WObject {
public:
    OneProgram();
    ~OneProgram() override;

    // False when a running copy came forward: this start should end.
    bool Begin(int waitMs = WSingleInstance::answerMilliseconds);
    // The form of this copy: it keeps the table when the lock is this
    // copy's, and keeps nothing otherwise; later starts bring it forward.
    void Attach(CalcForm *form);
    // Lets go of the socket and the lock.
    void End();
    WSingleInstance::Start Started() const { return m_start; }

private:
    bool Called(WObject *source, WEventData *event);
    WSingleInstance m_instance;
    WFileLock m_lock;
    CalcForm *m_form = nullptr;
    WSingleInstance::Start m_start = WSingleInstance::Start::first;
};
