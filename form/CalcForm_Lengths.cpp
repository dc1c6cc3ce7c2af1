// The form's own undo of typing, and the lengths that disagree.
//
// Undo Typing puts back, in one step, every box that the last edit of a box
// with a change chain (or a barrel group's click) changed, its own text and
// what its chain wrote, with the taper rate; quietly, as the units switch
// writes, so that no chain runs again. It is a history of its own: Ctrl+Z
// in a box still undoes that box's own text, and outside a box Clear Table
// and Delete Rows; a box without a chain is undone by Ctrl+Z alone. A
// switch of units or a row loaded into the form starts the history afresh.
//
// Once the user has edited a length, the boxes whose lengths disagree are
// marked (beside what the "read in part" mark says), with a note that says
// how: the barrel length against cylinder + taper beyond the last shown
// digit, or a flute length the chain cut to a barrel length half typed.
// Make Lengths Agree then sets the taper from barrel - cylinder and puts the
// user's flute length back (cut only if longer than the barrel), again
// without running a chain. A fresh form marks nothing.
#include "CalcForm.h"

#include "InputTable.h"
#include "metric.h"
#include "reading.h"

#include <cmath>
#include <string>

namespace {

// The boxes whose change a chain follows, by their chain.
bool isSource(void (*chain)(calc::ChainHost &), std::size_t box)
{
    if (chain == calc::barrelLengthChanged)
        return box == inBarrelLength;
    if (chain == calc::cylLengthChanged)
        return box == inCylLength;
    if (chain == calc::taperLengthChanged)
        return box == inTaperLength;
    if (chain == calc::fluteLengthChanged)
        return box == inFluteLength;
    if (chain == calc::fluteShapeChanged)
        return box == inNumFlutes || box == inFluteWidth || box == inFluteDepth;
    return false;
}

constexpr std::size_t typingSteps = 100;

} // namespace

CalcForm::EditScope::EditScope(CalcForm &form, void (*chain)(calc::ChainHost &))
    : m_form(form), m_chain(chain), m_top(form.m_editDepth++ == 0)
{
    if (m_top)
        m_form.BeforeEdit(chain);
}

CalcForm::EditScope::~EditScope()
{
    --m_form.m_editDepth;
    if (m_top)
        m_form.AfterEdit(m_chain);
}

std::array<WString, inputBoxes> CalcForm::BoxTexts() const
{
    std::array<WString, inputBoxes> texts{};
    for (std::size_t i = 0; i < inputBoxes; ++i)
        if (WTextBox *box = this->*inputTable[i].box)
            texts[i] = box->GetText();
    return texts;
}

void CalcForm::StartTypingHistory()
{
    m_typing.clear();
    m_lastTexts = BoxTexts();
    m_lastTaperRate = taperRate;
    m_lastMetric = m_metric;
    m_typingReady = true;
    m_fluteCut = false;
    ShowLengthMarks();
}

void CalcForm::BeforeEdit(void (*chain)(calc::ChainHost &))
{
    if (!m_typingReady)
        return;
    const std::array<WString, inputBoxes> now = BoxTexts();
    if (m_metric != m_lastMetric) {
        // Texts of other units: no step reaches back over the switch.
        m_typing.clear();
        m_lastMetric = m_metric;
        m_lastTexts = now;
    }
    // A box without a chain changed since is no part of this edit.
    for (std::size_t i = 0; i < inputBoxes; ++i)
        if (!isSource(chain, i))
            m_lastTexts[i] = now[i];
    m_lastTaperRate = taperRate;
}

void CalcForm::AfterEdit(void (*chain)(calc::ChainHost &))
{
    if (!m_typingReady)
        return;
    TypingStep step{m_lastTexts, BoxTexts(), m_lastTaperRate, taperRate};
    if (step.before != step.after) {
        // The flute length the user had, before a length's chain cut it to
        // a barrel length half typed or set it to the whole barrel.
        const bool lengthChain = chain == calc::barrelLengthChanged || chain == calc::taperLengthChanged;
        if (lengthChain && step.before[inFluteLength] != step.after[inFluteLength] && !m_fluteCut) {
            m_fluteCut = true;
            m_userFlute = step.before[inFluteLength];
            m_fluteMovedBy = chain == calc::barrelLengthChanged ? inBarrelLength : inTaperLength;
        }
        if (chain == calc::fluteLengthChanged || chain == nullptr)
            m_fluteCut = false;
        if (chain && chain != calc::fluteShapeChanged)
            m_lengthEdited = true;
        if (m_typing.size() == typingSteps)
            m_typing.erase(m_typing.begin());
        m_typing.push_back(step);
    }
    m_lastTexts = step.after;
    m_lastTaperRate = taperRate;
    ShowLengthMarks();
}

void CalcForm::PutBack(const std::array<WString, inputBoxes> &from, const std::array<WString, inputBoxes> &to)
{
    for (std::size_t i = 0; i < inputBoxes; ++i)
        if (from[i] != to[i])
            (this->*inputTable[i].box)->SetTextQuietly(to[i]);
}

void CalcForm::UndoTyping()
{
    if (m_typing.empty())
        return;
    const TypingStep step = m_typing.back();
    m_typing.pop_back();
    PutBack(step.after, step.before);
    taperRate = step.taperRateBefore;
    m_fluteCut = false;
    m_lastTexts = BoxTexts();
    m_lastTaperRate = taperRate;
    ReadAllInputs();
    ShowLengthMarks();
}

bool CalcForm::CanUndoTyping() const { return !m_typing.empty(); }

CalcForm::Lengths CalcForm::LengthsNow()
{
    Lengths l;
    const auto number = [this](InputBox box) {
        WTextBox *control = this->*inputTable[box].box;
        return BoxNumber(control, control->GetText());
    };
    l.barrel = number(inBarrelLength);
    l.cyl = number(inCylLength);
    l.taper = number(inTaperLength);
    // Beyond what the last digit shown can hold: a tenth of an inch shown
    // to one decimal, a hundredth of a millimetre.
    const double tolerance = m_metric ? 0.005 / calc::mmPerInch : 0.05;
    l.disagree = m_lengthEdited && std::isfinite(l.barrel) && std::isfinite(l.cyl) && std::isfinite(l.taper)
                 && std::abs(l.barrel - (l.cyl + l.taper)) > tolerance;
    l.fluteCut = m_lengthEdited && m_fluteCut;
    return l;
}

bool CalcForm::LengthsDisagree()
{
    const Lengths l = LengthsNow();
    return l.disagree || l.fluteCut;
}

std::string CalcForm::LengthText(double inches) const
{
    return m_metric ? calc::millimetresText(inches) : WString::Format("%.1f", inches).str();
}

void CalcForm::ShowLengthMarks()
{
    if (!textBarrelLength)
        return;
    // The keys of a disabled item do nothing: the items follow the state.
    menuBar.EnableItem(menuUndoTyping, CanUndoTyping());
    menuBar.EnableItem(menuMakeLengthsAgree, LengthsDisagree());
    const Lengths l = LengthsNow();
    const std::string unit(UnitsInForce().length);
    const auto trimmed = [](const std::string &text) {
        const std::size_t first = text.find_first_not_of(' ');
        return first == std::string::npos ? text : text.substr(first, text.find_last_not_of(' ') + 1 - first);
    };
    const auto shown = [this, &trimmed](InputBox box) { return trimmed((this->*inputTable[box].box)->GetText().str()); };
    std::string lengths;
    if (l.disagree)
        lengths = "The lengths disagree: Barrel Length " + shown(inBarrelLength) + " " + unit
                  + " is not Cylinder Length + Taper Length, " + shown(inCylLength) + " + " + shown(inTaperLength)
                  + " = " + LengthText(l.cyl + l.taper) + " " + unit + ". Edit \u25b8 Make Lengths Agree sets Taper Length to "
                  + LengthText(l.barrel - l.cyl) + " " + unit + ".";
    std::string flute;
    if (l.fluteCut)
        flute = "Flute Length was changed from " + trimmed(m_userFlute.str()) + " to " + shown(inFluteLength)
                + " while " + (m_fluteMovedBy == inBarrelLength ? "Barrel Length" : "Taper Length")
                + " was typed. Edit \u25b8 Make Lengths Agree puts " + trimmed(m_userFlute.str())
                + " back (no longer than the barrel).";
    const std::pair<InputBox, const std::string *> marks[] = {
        {inBarrelLength, &lengths}, {inCylLength, &lengths}, {inTaperLength, &lengths}, {inFluteLength, &flute}};
    for (const auto &[box, note] : marks) {
        WTextBox *control = this->*inputTable[box].box;
        const WString text = control->GetText();
        std::string whole = calc::readNote(m_decimalComma ? ReadableText(text) : text.str());
        if (!note->empty())
            whole += (whole.empty() ? "" : "\n") + *note;
        control->SetMark(WString(whole));
        // The read-in-part mark is worked out again only for a new text.
        for (auto &marked : m_marked)
            if (marked.first == control || marked.first == nullptr) {
                marked = {control, text};
                break;
            }
    }
}

void CalcForm::MakeLengthsAgree()
{
    const Lengths l = LengthsNow();
    if (!l.disagree && !l.fluteCut)
        return;
    const std::array<WString, inputBoxes> before = BoxTexts();
    const auto write = [this](InputBox box, double inches, const std::string &inchText) {
        WTextBox *control = this->*inputTable[box].box;
        if (m_metric) {
            const WString metric(calc::millimetresText(inches));
            KeepUnitTexts(control, WString(inchText), metric);
            control->SetTextQuietly(metric);
        } else {
            control->SetTextQuietly(WString(inchText));
        }
    };
    if (l.disagree)
        write(inTaperLength, l.barrel - l.cyl, WString::Format("%.1f", l.barrel - l.cyl).str());
    if (l.fluteCut) {
        WTextBox *control = textFluteLength;
        const double flute = BoxNumber(control, m_userFlute);
        if (flute > l.barrel)
            write(inFluteLength, l.barrel, WString::Format("%.2f", l.barrel).str());
        else
            control->SetTextQuietly(m_userFlute);
    }
    m_fluteCut = false;
    const TypingStep step{before, BoxTexts(), taperRate, taperRate};
    if (m_typing.size() == typingSteps)
        m_typing.erase(m_typing.begin());
    m_typing.push_back(step);
    m_lastTexts = step.after;
    ReadAllInputs();
    ShowLengthMarks();
}
