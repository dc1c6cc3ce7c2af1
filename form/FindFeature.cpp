/*
 * Takes one snapshot of the form's state per request, from which both the choices offered and the
 * dialog's search work; the form is changed only after the dialog has closed with an answer.
 */
#include "FindFeature.h"

#include <optional>
#include <utility>
#include <vector>

FindFeature::FindFeature(WModelessDialog &form, From from) : m_form(form), m_from(std::move(from)) {}

void FindFeature::AddKeys()
{
    // The Barrel menu only shows them.
    m_keys.Create(&m_form, "Ctrl+G");
    m_keys.ActivateEvent.Connect(this, &FindFeature::keys_Activate);
}

bool FindFeature::keys_Activate(WObject *, WEventData *)
{
    Ask();
    return false;
}

void FindFeature::Ask()
{
    if (!m_form.IsWindow())
        return;
    const calc::FormState state = m_from.state();
    std::vector<FindWeightDialog::Choice> choices;
    for (const calc::SolveFor what : calc::solveChoices)
        if (calc::isOffered(what, state))
            choices.push_back({what, m_from.caption(calc::boxOf(what))});
    FindWeightDialog dialog(state, std::move(choices), m_from.shown());
    const std::optional<FindWeightDialog::Answer> answer = dialog.Ask(&m_form);
    // The form may have been closed while the dialog was up; the answer is then dropped.
    if (answer && m_form.IsWindow())
        m_from.apply(*answer);
}
