// The application: the one static ApplicationClass object, its three event
// handlers, and the creation and deletion of the main form. A start that
// cannot create the form ends with exit code -1; closing the form ends the
// message loop with 0. A start while a copy runs brings that copy's window
// forward and ends with 0 (OneProgram.h).
#pragma once

#include "OneProgram.h"
#include "WExeApplication.h"

class CalcForm;

class ApplicationClass : public WExeApplication {
public:
    ApplicationClass();
    ~ApplicationClass() override;

    bool ApplicationClass_Start(WObject *source, WEventData *event);
    bool ApplicationClass_Run(WObject *source, WEventData *event);
    bool ApplicationClass_End(WObject *source, WEventData *event);

private:
    OneProgram m_oneProgram;
};

// The program's one application object.
extern ApplicationClass theApplication;

// Allocates, constructs and creates the form; keeps it in mainForm. Null
// when the form cannot be allocated or its window cannot be created.
CalcForm *CreateMainForm();
// Deletes the form mainForm points to, if any, and sets mainForm to null.
void DeleteMainForm();
