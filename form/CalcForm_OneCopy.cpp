// The form's part in one program per user: where the kept table's lock
// lies, a copy that runs beside another one told that it keeps nothing, and
// the window brought forward for a later start.
#include "CalcForm.h"

#include "WDataFiles.h"
#include "WMessageBox.h"
#include "WSingleInstance.h"

namespace {

constexpr const char *keptTableName = "barrel-weight-calculator/table";
constexpr const char *lockSuffix = ".lock";

} // namespace

WString CalcForm::KeptTablePath() { return wfiles::DataPath(keptTableName); }

WString CalcForm::KeptTableLockPath()
{
    const WString kept = KeptTablePath();
    return kept.IsEmpty() ? WString() : kept + lockSuffix;
}

void CalcForm::KeepNothing(const WString &why)
{
    // Nothing was started: the table is not kept from the first row on.
    m_keepRefused = why;
    menuBar.CheckItem(menuKeepTable, false);
    AfterFirstPaint([this] {
        if (IsWindow())
            TellKeepsNothing();
    });
}

bool CalcForm::KeepRefused()
{
    if (m_keepRefused.IsEmpty())
        return false;
    TellKeepsNothing();
    return true;
}

void CalcForm::TellKeepsNothing()
{
    WMessageBox::Show(this, "Results Table",
                      WString("Another copy of the program is running and did not answer; the table in \"")
                          + KeptTablePath() + "\" is kept by it (" + m_keepRefused
                          + "). This copy keeps nothing: its rows stay in the window until it ends, unless they "
                            "are saved.");
}

void CalcForm::BringForward() { WSingleInstance::BringForward(*this); }
