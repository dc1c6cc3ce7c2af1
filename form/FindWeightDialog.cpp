/*
 * Recomputes the suggested dimension at each change of the target, the box to solve for or the
 * limit. Creation binds the controls, fills the two lists and connects those three inputs to one
 * handler, which calls Refresh. Refresh works from m_state and m_shown, writes the result to the
 * read-only fields and leaves in m_answer what Apply would hand over. Ask loads the window, runs
 * it modally and returns m_answer when Apply ended it.
 */
#include "FindWeightDialog.h"

#include <string>
#include <utility>

namespace {

// The template's items.
enum Item {
    // The numbers must agree with the ID_FindWeight template. They count up from 201, so
    // itemAnswerUnit is 214; a name put in between would shift the ones after it.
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
    itemLimitLabel,
    itemLimit,
    itemAnswerUnit,
};

} // namespace

// m_state is the dialog's own copy, but m_shown.units still refers to the caller's object, which
// must outlive the dialog.
FindWeightDialog::FindWeightDialog(const calc::FormState &state, std::vector<Choice> choices, const Shown &shown)
    : m_state(state), m_choices(std::move(choices)), m_shown(shown)
{
    CreateEvent.Connect(this, &FindWeightDialog::FindWeightDialog_Create);
}

// Destroyed here, while the control members still exist: they are gone before the base class's
// destructor runs.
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
        {&limitLabel, itemLimitLabel, "limitLabel"},
        {&limitChoice, itemLimit, "limitChoice"},
        {&answerUnitText, itemAnswerUnit, "answerUnitText"},
        {&answerLabel, itemAnswerLabel, "answerLabel"},
        {&answerText, itemAnswer, "answerText"},
        {&answerWeightLabel, itemAnswerWeightLabel, "answerWeightLabel"},
        {&answerWeightText, itemAnswerWeight, "answerWeightText"},
        {&solveNoteText, itemNote, "solveNoteText"},
        {&applyButton, itemApply, "applyButton"},
        {&cancelButton, itemCancel, "cancelButton"},
    };
    for (const Bound &b : bound) {
        // A template without one of the items stops the creation here, before any line below uses
        // an unbound control.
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
        {&limitLabel, &limitChoice},
        {&answerLabel, &answerText},
        {&answerWeightLabel, &answerWeightText},
    };
    // The names are read from the labels, so the target label must have its text, unit included,
    // before this loop.
    for (const auto &[label, control] : captions) {
        label->SetBuddy(control);
        control->SetAccessibleName(label->GetText().str());
    }
    // Enter applies, as in any dialog; it does nothing while Apply is off.
    applyButton.SetDefault(true);
    answerText.SetReadOnly(true);
    answerWeightText.SetReadOnly(true);
    // Added in the order of m_choices, because Refresh uses the selection as an index into it.
    for (const Choice &choice : m_choices)
        solveForChoice.AddString(choice.label);
    // The muzzle diameter first: no other box follows it, where a taper
    // length moves the barrel's other lengths with it.
    for (std::size_t i = 0; i < m_choices.size(); ++i)
        if (m_choices[i].what == calc::SolveFor::muzDiameter)
            solveForChoice.SetSelection(static_cast<int>(i));
    for (const calc::WeightLimit limit : calc::weightLimits)
        limitChoice.AddString(WString(std::string(calc::limitText(limit))));
    limitChoice.SetSelection(0);

    // Connected after the lists have their first selections; the call of Refresh below then fills
    // the answer fields once.
    targetWeightText.ChangeEvent.Connect(this, &FindWeightDialog::Figures_Change);
    solveForChoice.ChangeEvent.Connect(this, &FindWeightDialog::Figures_Change);
    limitChoice.ChangeEvent.Connect(this, &FindWeightDialog::Figures_Change);
    applyButton.ClickEvent.Connect(this, &FindWeightDialog::applyButton_Click);
    cancelButton.ClickEvent.Connect(this, &FindWeightDialog::cancelButton_Click);
    ArrangeTabOrder({&targetWeightText, &solveForChoice, &limitChoice, &answerText, &answerWeightText,
                     &applyButton, &cancelButton});
    Refresh();
    return false;
}

std::optional<FindWeightDialog::Answer> FindWeightDialog::Ask(WWindow *owner)
{
    if (!LoadWindow(WResourceID("ID_FindWeight"), owner))
        return std::nullopt;
    Centre();
    m_answer.reset();
    // m_answer may well be set when the user cancels, since Refresh sets it while they type; the
    // modal result is what tells the two apart.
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
    std::string_view unit;
    const std::string typed = targetWeightText.GetText().str();
    std::optional<double> target = calc::targetWeight(m_shown.decimalComma ? calc::withDecimalPoint(typed) : typed);
    // The search takes pounds whatever the form shows: 5 typed as kilograms goes on as about
    // 11.02.
    if (target && m_shown.metric)
        *target /= calc::kgPerLb;
    if (chosen < 0 || chosen >= static_cast<int>(m_choices.size())) {
        texts.note = "Nothing to solve for.";
    } else if (!target) {
        texts = calc::describeBadTarget(m_shown.units);
    } else {
        const Choice &choice = m_choices[static_cast<std::size_t>(chosen)];
        calc::Solution solution = calc::solveForWeight(m_state, choice.what, *target);
        // Only the solution is reworked for millimetres; m_state stays in inches and the target in
        // pounds, also for keepTo below.
        if (m_shown.metric)
            solution = calc::inMillimetres(m_state, choice.what, solution);
        const int limitAt = limitChoice.GetSelection();
        // No selection and the first entry both give nearest, so weightLimits must begin with it
        // for the list to match what is computed.
        const calc::WeightLimit limit =
            limitAt > 0 && limitAt < static_cast<int>(calc::weightLimits.size())
                ? calc::weightLimits[static_cast<std::size_t>(limitAt)]
                : calc::WeightLimit::nearest;
        const calc::LimitedSolution limited =
            calc::keepTo(m_state, choice.what, *target, std::move(solution), limit, m_shown.metric);
        texts = calc::describe(limited.solution, choice.what, choice.label.str(), m_state.fluteOn, m_shown.units,
                               m_shown.metric);
        if (!limited.kept) {
            texts = {};
            texts.note = "No " + choice.label.str() + " within the range searched weighs " +
                         std::string(calc::limitText(limit)) + ".";
        }
        unit = choice.what == calc::SolveFor::numFlutes ? std::string_view() : m_shown.units.length;
        if (texts.canApply) {
            // Set before AlsoChanged is called, which reads m_answer's text when the form shows
            // inches with a decimal point.
            m_answer = Answer{choice.what, WString(texts.answer)};
            const std::string also = AlsoChanged(choice.what, limited.solution.value);
            if (!also.empty())
                texts.note += (texts.note.empty() ? "" : " ") + also;
        }
    }
    // Otherwise the answer to an earlier target would stay in m_answer, where applyButton_Click
    // looks for it.
    if (!texts.canApply)
        m_answer.reset();
    answerText.SetText(WString(texts.answer));
    // unit is filled in even when the solution was not kept, so it is shown only beside an answer.
    answerUnitText.SetText(WString(texts.answer.empty() ? std::string() : std::string(unit)));
    answerWeightText.SetText(WString(texts.weight));
    solveNoteText.SetText(WString(texts.note));
    applyButton.SetEnabled(texts.canApply);
}

std::string FindWeightDialog::AlsoChanged(calc::SolveFor what, double inches) const
{
    if (!m_shown.caption)
        return {};
    // Pasted as the search weighed it: in inches, whatever the boxes show.
    const std::string text = m_shown.metric || m_shown.decimalComma ? calc::answerText(what, inches)
                                                                    : m_answer->text.str();
    const std::vector<calc::InputBox> changed = calc::boxesAPasteChanges(m_state, calc::boxOf(what), text);
    if (changed.empty())
        return {};
    std::string names;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        // The last name is joined by " and ", those before it by commas: with three names, i = 1
        // adds ", " and i = 2 adds " and ".
        if (i > 0)
            names += i + 1 == changed.size() ? " and " : ", ";
        names += m_shown.caption(changed[i]).str();
    }
    return "Apply also changes " + names + ".";
}

bool FindWeightDialog::applyButton_Click(WObject *, WEventData *)
{
    if (m_answer)
        EndModal(true);
    return false;
}

bool FindWeightDialog::cancelButton_Click(WObject *, WEventData *)
{
    EndModal(false);
    return false;
}
