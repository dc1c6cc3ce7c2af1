#include "ApplicationClass.h"

#include "CalcForm.h"

#include <new>

ApplicationClass theApplication;

ApplicationClass::ApplicationClass()
{
    StartEvent.Connect(this, &ApplicationClass::ApplicationClass_Start);
    RunEvent.Connect(this, &ApplicationClass::ApplicationClass_Run);
    EndEvent.Connect(this, &ApplicationClass::ApplicationClass_End);
    // How task bars, the window frame and system dialogs present the
    // program; the desktop id ties its windows to the installed menu entry.
    SetDisplayName("Barrel Weight Calculator");
    SetDesktopFileName(BWC_APP_ID);
    SetIconResource(":/icons");
}

ApplicationClass::~ApplicationClass() = default;

bool ApplicationClass::ApplicationClass_Start(WObject *, WEventData *event)
{
    auto *record = static_cast<WApplicationEventData *>(event);
    // A copy already running comes forward instead of a second one.
    if (!m_oneProgram.Begin()) {
        record->abort = true;
        return true;
    }
    CreateMainForm();
    // The table of the last run comes back once the window is painted.
    if (mainForm) {
        m_oneProgram.Attach(mainForm);
        // The boxes of the last run, as it ended.
        mainForm->RestoreKeptBoxes();
    }
    if (!mainForm) {
        record->exitCode = -1;
        record->abort = true;
    }
    return true;
}

bool ApplicationClass::ApplicationClass_Run(WObject *, WEventData *event)
{
    static_cast<WApplicationEventData *>(event)->exitCode = RunMessageLoop();
    return true;
}

bool ApplicationClass::ApplicationClass_End(WObject *, WEventData *)
{
    m_oneProgram.End();
    if (mainForm)
        mainForm->KeepBoxesForNextRun();
    DeleteMainForm();
    return true;
}

CalcForm *CreateMainForm()
{
    mainForm = new (std::nothrow) CalcForm;
    if (!mainForm)
        return nullptr;
    if (mainForm->Create(nullptr))
        return mainForm;
    delete mainForm;
    mainForm = nullptr;
    return nullptr;
}

void DeleteMainForm()
{
    delete mainForm;
    mainForm = nullptr;
}
