// The form's keys in the windows it opens (the Results Table, Compare and
// Barrel Details): Ctrl+Q quits, and Ctrl+D, Ctrl+G and Ctrl+T do what
// they do in the form.
#include "CalcForm.h"

void CalcForm::AddFormKeysTo(WWindow &window)
{
    if (!m_windowKeysMade) {
        m_windowKeysMade = true;
        m_quitKeys.SetKeys("Ctrl+Q");
        m_quitKeys.ActivateEvent.Connect(this, &CalcForm::quitKeys_Activate);
        m_resultsKeys.SetKeys("Ctrl+T");
        m_resultsKeys.ActivateEvent.Connect(this, &CalcForm::resultsKeys_Activate);
    }
    for (WShortcut *shortcut : {&m_quitKeys, &m_detailsFeature.Key(), &m_find.Keys(), &m_resultsKeys})
        shortcut->AddWindow(&window);
}

bool CalcForm::quitKeys_Activate(WObject *, WEventData *)
{
    // As File > Quit in the form.
    RequestClose();
    return false;
}

bool CalcForm::resultsKeys_Activate(WObject *, WEventData *)
{
    OpenResultsTable();
    return false;
}
