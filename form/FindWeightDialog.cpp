/*
 * Asks for a target weight and a box to solve for, and returns the text to put in that box. Ask
 * loads the window and blocks in the modal loop; the create handler has by then bound the controls
 * and connected their events. A change of target or choice runs Refresh, which sets the output
 * texts, the Apply button and m_answer together. The solver works on m_state in pounds and inches,
 * so metric figures are converted on the way in and out.
 */
#include "FindWeightDialog.h"

#include <string>
#include <utility>

namespace {

// The template's items.
enum Item {
    // Numbered on from 201, so itemCancel is 211; an item inserted in the middle shifts those
    // behind it away from the template's numbers.
    itemTargetLabel = 201,
    itemTarget,
    itemSolveForLabel,
    itemSolveFor,
    itemAnswerLabel,
    itemAnswer,
    itemAnswerWeightLabel,
    itemAnswerWeight,
    itemNote,
    itemApply,
    itemCancel,
};

} // namespace

// m_shown holds a reference to the units, so the caller's Units must outlive the dialog; the state
// and choices are the dialog's own.
FindWeightDialog::FindWeightDialog(const calc::FormState &state, std::vector<Choice> choices, const Shown &shown)
    : m_state(state), m_choices(std::move(choices)), m_shown(shown)
{
    CreateEvent.Connect(this, &FindWeightDialog::FindWeightDialog_Create);
}

// The control members are destroyed after this body, so they still exist while the window goes
// down.
FindWeightDialog::~FindWeightDialog() { Destroy(); }

bool FindWeightDialog::FindWeightDialog_Create(WObject *, WEventData *event)
{
    struct Bound {
        WWindow *control;
        int item;
        const char *name;
    };
    const Bound bound[] = {
        {&targetLabel, itemTargetLabel, "targetWeightLabel"},
        {&targetWeightText, itemTarget, "targetWeightText"},
        {&solveForLabel, itemSolveForLabel, "solveForLabel"},
        {&solveForChoice, itemSolveFor, "solveForChoice"},
        {&answerLabel, itemAnswerLabel, "answerLabel"},
        {&answerText, itemAnswer, "answerText"},
        {&answerWeightLabel, itemAnswerWeightLabel, "answerWeightLabel"},
        {&answerWeightText, itemAnswerWeight, "answerWeightText"},
        {&solveNoteText, itemNote, "solveNoteText"},
        {&applyButton, itemApply, "applyButton"},
        {&cancelButton, itemCancel, "cancelButton"},
    };
    for (const Bound &b : bound) {
        if (!b.control->Bind(this, b.item)) {
            static_cast<WCreateEventData *>(event)->abort = true;
            return false;
        }
        b.control->SetName(b.name);
    }
    SetName("findWeightDialog");

    // The target is typed in the units the form shows its weights in.
    targetLabel.SetText(WString("Target weight (") + m_shown.units.weight + ")");
    const std::pair<WLabel *, WWindow *> captions[] = {
        {&targetLabel, &targetWeightText},
        {&solveForLabel, &solveForChoice},
        {&answerLabel, &answerText},
        {&answerWeightLabel, &answerWeightText},
    };
    // Runs after the target label has its units, as the accessible name is taken from the
    // caption's current text.
    for (const auto &[label, control] : captions) {
        label->SetBuddy(control);
        control->SetAccessibleName(label->GetText().str());
    }
    // Enter applies, as in any dialog; it does nothing while Apply is off.
    applyButton.SetDefault(true);
    answerText.SetReadOnly(true);
    answerWeightText.SetReadOnly(true);
    // Refresh uses the selected index as an index into m_choices, so the list must keep this
    // order.
    for (const Choice &choice : m_choices)
        solveForChoice.AddString(choice.label);

    targetWeightText.ChangeEvent.Connect(this, &FindWeightDialog::Figures_Change);
    solveForChoice.ChangeEvent.Connect(this, &FindWeightDialog::Figures_Change);
    applyButton.ClickEvent.Connect(this, &FindWeightDialog::applyButton_Click);
    cancelButton.ClickEvent.Connect(this, &FindWeightDialog::cancelButton_Click);
    ArrangeTabOrder({&targetWeightText, &solveForChoice, &answerText, &answerWeightText, &applyButton,
                     &cancelButton});
    Refresh();
    return false;
}

std::optional<FindWeightDialog::Answer> FindWeightDialog::Ask(WWindow *owner)
{
    if (!LoadWindow(WResourceID("ID_FindWeight"), owner))
        return std::nullopt;
    Centre();
    m_answer.reset();
    // After Cancel m_answer may still hold the last answer; this test keeps it from the caller.
    if (!ShowModal())
        return std::nullopt;
    return m_answer;
}

bool FindWeightDialog::Figures_Change(WObject *, WEventData *)
{
    Refresh();
    return false;
}

void FindWeightDialog::Refresh()
{
    const int chosen = solveForChoice.GetSelection();
    calc::SolveTexts texts;
    const std::string typed = targetWeightText.GetText().str();
    std::optional<double> target = calc::targetWeight(m_shown.decimalComma ? calc::withDecimalPoint(typed) : typed);
    // The state is in pounds: a typed 5 kg is solved as about 11.02 lb.
    if (target && m_shown.metric)
        *target /= calc::kgPerLb;
    // The lower bound is tested first because a negative index would turn huge in the cast to
    // size_t below.
    if (chosen < 0 || chosen >= static_cast<int>(m_choices.size())) {
        texts.note = "Nothing to solve for.";
    } else if (!target) {
        texts = calc::describeBadTarget(m_shown.units);
    } else {
        const Choice &choice = m_choices[static_cast<std::size_t>(chosen)];
        calc::Solution solution = calc::solveForWeight(m_state, choice.what, *target);
        if (m_shown.metric)
            solution = calc::inMillimetres(m_state, choice.what, solution);
        texts = calc::describe(solution, choice.what, choice.label.str(), m_state.fluteOn, m_shown.units,
                               m_shown.metric);
        // Keeps the very text shown, so Apply hands back what the user sees, in the form's units.
        if (texts.canApply)
            m_answer = Answer{choice.what, WString(texts.answer)};
    }
    // Without this, an answer to an earlier target would outlive a change to one that has none.
    if (!texts.canApply)
        m_answer.reset();
    answerText.SetText(WString(texts.answer));
    answerWeightText.SetText(WString(texts.weight));
    solveNoteText.SetText(WString(texts.note));
    applyButton.SetEnabled(texts.canApply);
}

bool FindWeightDialog::applyButton_Click(WObject *, WEventData *)
{
    // Ends the dialog with true only when there is an answer to return.
    if (m_answer)
        EndModal(true);
    return false;
}

bool FindWeightDialog::cancelButton_Click(WObject *, WEventData *)
{
    EndModal(false);
    return false;
}
