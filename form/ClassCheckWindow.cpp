/*
 * Checks a barrel against a class rule's diameter and rifle weight limits, and works out the fit
 * of a blank, the stress at the chamber and the heat the barrel holds. Refresh does the work: it
 * takes the contour and material through the callbacks in m_sources, reads the input boxes with
 * Value, and writes each result, or a dash with the reason in the tooltip, into a read-only box.
 * Computation and storage are in inches, pounds and psi; m_metric tells which units the boxes show
 * at the moment, so ShowUnits must bring it up to date before Value is called. A change in a box
 * only posts a refresh, while copying and printing refresh at once and then read the texts back
 * through Figures. The chosen rule, the inputs and the shop's own rules are loaded when the window
 * is created and saved when it is destroyed or a rule is added.
 */
#include "ClassCheckWindow.h"

#include "LinesPage.h"
#include "WClipboard.h"
#include "WFieldsDialog.h"
#include "WMessageBox.h"
#include "WPrinterCanvas.h"
#include "date.h"

#include "kernels.h"
#include "materials.h"
#include "metric.h"
#include "shopfigures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>

namespace {

using W = ClassCheckWindow;

// Stands in a result box when there is no figure; the box's tooltip then gives the reason.
constexpr const char *noFigure = "\u2014";
constexpr const char *keyRule = "rule";
constexpr const char *keyRules = "rules"; // rules/<n>/name, /envelope (in), /weight (lb) from 1 on

// A rifle weight limit of the shop's own, in the units shown.
constexpr calc::Range ruleWeightRange{0.1, 1000};

// A number with its thousands grouped by commas, as the shop writes
// pressures and stresses: "82,417".
std::string grouped(double value)
{
    // The sign is dropped here and put back at the end, so the loop counts digits only. Working
    // from the right keeps the positions still to come valid: 1234567 gets its first comma at 4
    // and its second at 1, giving "1,234,567".
    std::string digits = WString::Format("%.0f", std::abs(value)).str();
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    // The test is against -0.5 and not 0, so that a value such as -0.3, which rounds to 0, is not
    // written as "-0".
    return (value < -0.5 ? "-" : "") + digits;
}

// Ties a control to its id in the window's template and to the name it is given once bound.
struct Item {
    WWindow *control;
    int id;
    const char *name;
};

} // namespace

// A null contour means that the figures come from the form's boxes; Refresh makes the same choice
// when it picks the contour to check.
std::string checkSubject(const calc::ShopContour *contour)
{
    if (!contour)
        return "Checking the barrel of the form's boxes.";
    return "Checking the contour \"" + contour->name + "\" of the Contour window.";
}

// Puts the verdict in words and leaves units and decimals to the three callbacks, which take
// inches, inches and pounds. They are handed positive amounts for the margin and the excess
// weight; the sign or the word "over" is added here. A class can fail on weight alone, so the
// excess is worked out before the envelope is looked at.
std::string verdictText(const calc::ClassVerdict &v, const std::function<std::string(double)> &station,
                        const std::function<std::string(double)> &margin,
                        const std::function<std::string(double)> &weight)
{
    std::string text = v.pass ? "Pass" : "Fail";
    std::string over;
    if (v.limited && v.weightLeft < 0)
        over = "the rifle is " + weight(-v.weightLeft) + " over the limit";
    // Without an envelope there is no worst station or margin to report, so those fields of the
    // verdict are not read.
    if (!v.envelope)
        return text + ": " + (over.empty() ? std::string("no diameter limit in this class") : over);
    text += ": worst station " + station(v.worstStation) + " from the breech face, margin ";
    // A pass within the tolerance shows no sign.
    text += (v.margin >= -calc::envelopeTolerance ? "" : "-") + margin(std::abs(v.margin));
    if (!over.empty())
        text += "; " + over;
    return text;
}

// The order of m_inputs is relied on elsewhere: Refresh takes the blank's and the chamber's
// figures by index 4 to 8, and the tab order and Figures follow the same sequence. In each entry
// the "%s" is filled with the unit by ShowLabels, the key names the kept value, and the text after
// it is what the box shows when nothing is kept, in inches or psi. The last two members are the
// inch and metric texts that ShowUnits pairs.
ClassCheckWindow::ClassCheckWindow(Sources sources)
    : m_sources(std::move(sources)),
      m_inputs{{
          {&classActionText, &classActionLabel, "Action (%s)", Measure::weight, "action", "", {}, {}},
          {&classStockText, &classStockLabel, "Stock (%s)", Measure::weight, "stock", "", {}, {}},
          {&classScopeText, &classScopeLabel, "Scope (%s)", Measure::weight, "scope", "", {}, {}},
          {&classRestText, &classRestLabel, "The Rest (%s)", Measure::weight, "rest", "", {}, {}},
          {&classBlankDiameterText, &classBlankDiameterLabel, "Blank Diameter (%s)", Measure::length,
           "blankDiameter", "1.250", {}, {}},
          {&classBlankLengthText, &classBlankLengthLabel, "Blank Length (%s)", Measure::length, "blankLength",
           "30.0", {}, {}},
          {&classChamberDiameterText, &classChamberDiameterLabel, "Chamber Diameter (%s)", Measure::length,
           "chamberDiameter", "0.470", {}, {}},
          {&classPressureText, &classPressureLabel, "Chamber Pressure (%s)", Measure::pressure, "pressure",
           "62000", {}, {}},
          {&classAllowableText, &classAllowableLabel, "Allowable Stress (%s)", Measure::pressure, "allowable",
           "90000", {}, {}},
      }}
{
    // Connected before any window exists, since Open creates it and Check_Create must run then to
    // bind the controls.
    CreateEvent.Connect(this, &W::Check_Create);
    DestroyEvent.Connect(this, &W::Check_Destroy);
    m_refresh.CallEvent.Connect(this, &W::Refresh_Call);
    classRuleChoice.ChangeEvent.Connect(this, &W::Input_Change);
    for (Input &input : m_inputs)
        input.box->ChangeEvent.Connect(this, &W::Input_Change);
    classAddRuleButton.ClickEvent.Connect(this, &W::addRule_Click);
    classPrintButton.ClickEvent.Connect(this, &W::print_Click);
    classCopyButton.ClickEvent.Connect(this, &W::copy_Click);
}

ClassCheckWindow::~ClassCheckWindow()
{
    // A posted refresh must not arrive once the object is gone. The window is destroyed here,
    // while the member controls are still alive, because Check_Destroy reads them to save their
    // values.
    m_refresh.Cancel();
    if (IsWindow())
        Destroy();
}

bool ClassCheckWindow::Open(WWindow *beside)
{
    if (!LoadWindow(WResourceID("ID_ClassCheck"), beside))
        return false;
    if (beside)
        PlaceBeside(*beside);
    // The boxes are filled before the window is shown, so it does not appear with empty results
    // first.
    Refresh();
    Show();
    return true;
}

bool ClassCheckWindow::Check_Create(WObject *, WEventData *event)
{
    SetName("ClassCheck");
    const Item items[] = {
        {&classRuleLabel, 201, "classRuleLabel"},
        {&classRuleChoice, 202, "classRuleChoice"},
        {&classAddRuleButton, 203, "classAddRuleButton"},
        {&classSubjectNote, 204, "classSubjectNote"},
        {&classVerdictLabel, 205, "classVerdictLabel"},
        {&classVerdictText, 206, "classVerdictText"},
        {&classActionLabel, 207, "classActionLabel"},
        {&classActionText, 208, "classActionText"},
        {&classStockLabel, 209, "classStockLabel"},
        {&classStockText, 210, "classStockText"},
        {&classScopeLabel, 211, "classScopeLabel"},
        {&classScopeText, 212, "classScopeText"},
        {&classRestLabel, 213, "classRestLabel"},
        {&classRestText, 214, "classRestText"},
        {&classWeightLeftLabel, 215, "classWeightLeftLabel"},
        {&classWeightLeftText, 216, "classWeightLeftText"},
        {&classBlankDiameterLabel, 217, "classBlankDiameterLabel"},
        {&classBlankDiameterText, 218, "classBlankDiameterText"},
        {&classBlankLengthLabel, 219, "classBlankLengthLabel"},
        {&classBlankLengthText, 220, "classBlankLengthText"},
        {&classBlankLabel, 221, "classBlankLabel"},
        {&classBlankText, 222, "classBlankText"},
        {&classChamberDiameterLabel, 223, "classChamberDiameterLabel"},
        {&classChamberDiameterText, 224, "classChamberDiameterText"},
        {&classPressureLabel, 225, "classPressureLabel"},
        {&classPressureText, 226, "classPressureText"},
        {&classAllowableLabel, 227, "classAllowableLabel"},
        {&classAllowableText, 228, "classAllowableText"},
        {&classChamberLabel, 229, "classChamberLabel"},
        {&classChamberText, 230, "classChamberText"},
        {&classHeatLabel, 231, "classHeatLabel"},
        {&classHeatText, 232, "classHeatText"},
        {&classPrintButton, 233, "classPrintButton"},
        {&classCopyButton, 234, "classCopyButton"},
    };
    // The controls must be bound before anything below uses them. One that fails to bind aborts
    // the creation, and the kept values are then not loaded.
    for (const Item &item : items) {
        if (!item.control->Bind(this, item.id)) {
            static_cast<WCreateEventData *>(event)->abort = true;
            return false;
        }
        item.control->SetName(item.name);
    }
    // What a screen reader calls each box: its visible label, less the unit.
    const std::pair<WTextBox *, const char *> figures[] = {{&classVerdictText, "Verdict"},
                                                           {&classWeightLeftText, "Weight Left"},
                                                           {&classBlankText, "Blank and Chips"},
                                                           {&classChamberText, "Chamber Wall (estimate)"},
                                                           {&classHeatText, "Heat Capacity"}};
    for (const auto &[box, name] : figures) {
        box->SetReadOnly(true);
        box->SetAccessibleName(name);
    }
    classRuleChoice.SetAccessibleName("Class");
    classRuleLabel.SetBuddy(&classRuleChoice);
    classVerdictLabel.SetBuddy(&classVerdictText);
    classWeightLeftLabel.SetBuddy(&classWeightLeftText);
    classBlankLabel.SetBuddy(&classBlankText);
    classChamberLabel.SetBuddy(&classChamberText);
    classHeatLabel.SetBuddy(&classHeatText);
    for (Input &input : m_inputs) {
        input.label->SetBuddy(input.box);
        std::string caption = input.caption;
        // Cuts the caption at " (": "Blank Diameter (%s)" is announced as "Blank Diameter", which
        // stays right in either unit.
        input.box->SetAccessibleName(caption.substr(0, caption.find(" (")));
    }
    // Each result follows the inputs it depends on: Weight Left comes after the last of the four
    // weights, Blank and Chips after the blank's length. Figures lists them in the same order, so
    // a change here belongs there too.
    std::vector<WWindow *> order{&classRuleChoice, &classAddRuleButton, &classVerdictText};
    for (Input &input : m_inputs) {
        order.push_back(input.box);
        if (input.box == &classRestText)
            order.push_back(&classWeightLeftText);
        if (input.box == &classBlankLengthText)
            order.push_back(&classBlankText);
    }
    for (WWindow *last : std::initializer_list<WWindow *>{&classChamberText, &classHeatText, &classPrintButton,
                                                          &classCopyButton})
        order.push_back(last);
    ArrangeTabOrder(order);
    // LoadKept fills the boxes in inches and sets m_metric to false. ShowLabels is called on its
    // own because ShowUnits returns early when inches are wanted, which would leave the captions
    // without their unit; in millimetres ShowUnits converts the boxes and writes the captions
    // again.
    LoadKept();
    ShowLabels();
    ShowUnits(Metric());
    return false;
}

bool ClassCheckWindow::Check_Destroy(WObject *, WEventData *)
{
    // The pending refresh is dropped first, then the boxes are read while they still hold their
    // texts.
    m_refresh.Cancel();
    SaveKept();
    return false;
}

// Puts the refresh off until the posted call arrives, so the event that asked for it finishes
// first. Without a window there is nothing to refresh; Open does it itself later.
void ClassCheckWindow::RequestRefresh()
{
    if (IsWindow())
        m_refresh.Post();
}

bool ClassCheckWindow::Refresh_Call(WObject *, WEventData *)
{
    Refresh();
    return false;
}

bool ClassCheckWindow::Input_Change(WObject *, WEventData *)
{
    RequestRefresh();
    return false;
}

// Gives the box's figure in inches, pounds or psi, whatever units are shown. A metric text that
// ShowUnits wrote and nobody has changed is read from the inch text behind it, so switching units
// loses nothing to rounding. A text typed in metric is converted: 40 mm gives 40 / 25.4, about
// 1.5748.
double ClassCheckWindow::Value(const Input &input) const
{
    const WString text = input.box->GetText();
    const bool metric = m_metric && input.measure != Measure::pressure;
    // Both branches name existing strings, so this binds to one of them without a copy. The
    // address comparison below depends on that: it tells that the inch text was chosen and its
    // number must not be divided again.
    const WString &read = metric && text == input.metricText && !input.inchText.IsEmpty() ? input.inchText : text;
    const double number = calc::TextToNumber(Comma() ? calc::withDecimalPoint(read.str()) : read.str());
    if (&read == &input.inchText)
        return number;
    if (!metric)
        return number;
    return input.measure == Measure::length ? number / calc::mmPerInch : number / calc::kgPerLb;
}

void ClassCheckWindow::ShowLabels()
{
    const calc::Units &units = m_metric ? calc::millimetresKilograms : calc::inchesPounds;
    for (Input &input : m_inputs)
        input.label->SetText(WString::Format(input.caption, input.measure == Measure::pressure ? "psi"
                                                            : input.measure == Measure::length ? units.length
                                                                                               : units.weight));
}

// Converts the texts of the length and weight boxes from the units in m_metric to those asked for;
// pressures stay in psi. Calling it with the units already shown does nothing, so Refresh can call
// it every time.
void ClassCheckWindow::ShowUnits(bool metric)
{
    if (metric == m_metric)
        return;
    for (Input &input : m_inputs) {
        if (input.measure == Measure::pressure)
            continue;
        const WString text = input.box->GetText();
        if (metric) {
            // Read in inches before the switch, shown in the new units.
            const double value = Value(input);
            // The two texts are kept as a pair: the metric one to recognise an untouched box by,
            // the inch one to bring back exactly. For 1.250 in the box shows 31.75 mm, and going
            // back gives "1.250" as it was typed.
            input.inchText = text;
            input.metricText =
                text.IsEmpty() ? WString()
                : input.measure == Measure::length
                    ? WString(calc::millimetresText(value))
                    : WString::Format("%.3f", value * calc::kgPerLb);
            input.box->SetTextQuietly(input.metricText);
        } else {
            const double value = Value(input);
            // An untouched box gets its old inch text back. One edited in metric is converted from
            // its number, a weight to the thousandth of a pound: 2 kg gives 4.409.
            input.box->SetTextQuietly(text == input.metricText ? input.inchText
                                      : text.IsEmpty()         ? WString()
                                      : input.measure == Measure::length
                                          ? WString(calc::inchesText(value))
                                          : WString(calc::shortNumber(std::round(value * 1000) / 1000)));
        }
    }
    // Set only after the loop, because Value goes by m_metric and has to read the old texts in the
    // old units. The captions follow from the new value.
    m_metric = metric;
    ShowLabels();
}

// Starts the rule list with the listed rules and adds the shop's own after them, an order SaveKept
// relies on to tell the two apart. The kept rules are read from number 1 until a name is missing,
// so their numbering must have no gaps.
void ClassCheckWindow::LoadKept()
{
    m_kept.Load();
    m_rules = calc::listedClassRules();
    for (int n = 1;; ++n) {
        const std::string at = std::string(keyRules) + "/" + std::to_string(n) + "/";
        const auto name = m_kept.Get(at + "name");
        if (!name)
            break;
        calc::ClassRule rule{*name, {}, calc::TextToNumber(m_kept.Get(at + "weight").value_or("0"))};
        // A rule whose envelope no longer reads is left out, the rest kept.
        if (!name->empty() && calc::envelopeReason(m_kept.Get(at + "envelope").value_or(""), rule.envelope).empty())
            m_rules.push_back(std::move(rule));
    }
    FillRules();
    const std::string chosen = m_kept.Get(keyRule).value_or("");
    // Matches the choice by name, because positions shift when a kept rule is left out. If no rule
    // has the kept name nothing is selected here, and Rule falls back on the first listed one when
    // there is no selection.
    for (std::size_t i = 0; i < m_rules.size(); ++i)
        if (m_rules[i].name == chosen)
            classRuleChoice.SetSelection(static_cast<int>(i));
    // The kept values are inches, pounds and psi: shown in inches first.
    m_metric = false;
    for (Input &input : m_inputs) {
        const auto kept = m_kept.Get(input.key);
        input.box->SetTextQuietly(WString(kept ? *kept : std::string(input.first)));
        // Clears the pair left from an earlier opening, so Value cannot take an old inch text for
        // the newly loaded one.
        input.inchText = input.metricText = WString();
    }
}

// Collects everything afresh and hands it over as one set in inches, pounds and psi. It reads the
// controls, so it needs the window to exist.
void ClassCheckWindow::SaveKept()
{
    if (!IsWindow())
        return;
    std::map<std::string, std::string> values;
    values[keyRule] = Rule().name;
    for (const Input &input : m_inputs) {
        // An empty box is not written, so the next LoadKept gives it the text from m_inputs: none
        // for the weights, "1.250" for the blank's diameter.
        if (input.box->GetText().IsEmpty())
            continue;
        // As typed when in inches, else to the thousandth the shop reads.
        const double value = Value(input);
        // Pressure is stored as typed in either system, since it is not converted. In metric, 40
        // mm is rounded to 1.5748 in before it is written. Decimal commas are turned into points,
        // so the stored text does not depend on the choice in force.
        values[input.key] = !m_metric || input.measure == Measure::pressure
                                ? (Comma() ? calc::withDecimalPoint(input.box->GetText().str())
                                           : input.box->GetText().str())
                                : calc::shortNumber(std::round(value * 1e4) / 1e4);
    }
    const std::size_t listed = calc::listedClassRules().size();
    // Skips the listed rules at the front of m_rules and numbers the rest from 1, as LoadKept
    // expects: with three listed, the rule at index 3 is stored as number 1.
    for (std::size_t n = listed; n < m_rules.size(); ++n) {
        const std::string at = std::string(keyRules) + "/" + std::to_string(n - listed + 1) + "/";
        values[at + "name"] = m_rules[n].name;
        values[at + "envelope"] = calc::envelopeText(m_rules[n].envelope);
        values[at + "weight"] = calc::shortNumber(m_rules[n].rifleWeight);
    }
    m_kept.Replace(std::move(values));
}

// Rebuilds the choice in the order of m_rules, since Rule uses the selected position as an index
// into that vector. Call it after each change to the list and set the selection again afterwards,
// because clearing the choice drops it.
void ClassCheckWindow::FillRules()
{
    classRuleChoice.Clear();
    for (const calc::ClassRule &rule : m_rules)
        classRuleChoice.AddString(WString(rule.name));
}

// The fallback covers both no selection and a position past the end. The reference may point into
// m_rules, so it must not be held across an addition to that vector.
const calc::ClassRule &ClassCheckWindow::Rule() const
{
    const int at = classRuleChoice.GetSelection();
    return at >= 0 && static_cast<std::size_t>(at) < m_rules.size() ? m_rules[static_cast<std::size_t>(at)]
                                                                    : calc::listedClassRules().front();
}

// Recomputes all five results from the present boxes, contour and material. It can be called at
// any time: without a window it returns, and a refresh still pending is cancelled because this one
// does its work.
void ClassCheckWindow::Refresh()
{
    if (!IsWindow())
        return;
    m_refresh.Cancel();
    // Must come before the first Value and before the units are picked below, since both go by
    // m_metric.
    ShowUnits(Metric());
    const calc::DetailsInput boxes = m_sources.boxes ? m_sources.boxes() : calc::DetailsInput{};
    const calc::ShopContour *own = m_sources.contour ? m_sources.contour() : nullptr;
    // A contour from the source takes precedence over the form's boxes, but the material comes
    // from the boxes in both cases.
    const calc::ShopContour contour = own ? *own : calc::contourFromBoxes(boxes);
    const calc::Material &material = boxes.material;
    const calc::ContourFigures f = calc::contourFigures(contour, material);
    classSubjectNote.SetText(WString(checkSubject(own)));

    const calc::Units &units = m_metric ? calc::millimetresKilograms : calc::inchesPounds;
    // A station or a margin: inches to the hundredth or thousandth, or
    // millimetres to a tenth or a hundredth.
    auto length = [this](double inches, bool fine = true) {
        if (m_metric)
            return WString::Format(fine ? "%.2f mm" : "%.1f mm", inches * calc::mmPerInch).str();
        return WString::Format(fine ? "%.3f in" : "%.2f in", inches).str();
    };
    auto weight = [&](double pounds) {
        return WString::Format("%.2f ", m_metric ? pounds * calc::kgPerLb : pounds).str() +
               std::string(units.weightShown);
    };
    auto show = [](WTextBox &box, const std::string &text, const std::string &reason) {
        box.SetText(WString(text.empty() ? std::string(noFigure) : text));
        box.SetToolTip(WString(reason));
    };
    // With an invalid contour no result can stand, so all five boxes lose their old figures and
    // give the same reason.
    if (!f.valid) {
        for (WTextBox *box : {&classVerdictText, &classWeightLeftText, &classBlankText, &classChamberText,
                              &classHeatText})
            show(*box, {}, f.reason);
        return;
    }

    // Value returns pounds in either system, so the four weights add up without conversion.
    double parts = 0;
    for (const Input &input : m_inputs)
        if (input.measure == Measure::weight)
            parts += Value(input);
    const calc::ClassRule &rule = Rule();
    const calc::ClassVerdict v = calc::checkClass(rule, contour.sections, f.withDevice, parts);
    show(classVerdictText,
         verdictText(
             v, [&](double inches) { return length(inches, false); }, [&](double inches) { return length(inches); },
             weight),
         rule.envelope.empty() ? "" : "The largest diameter the class allows at each station, less the barrel's.");
    // The amount is shown without a sign and the words tell the side. With a limit of 13.50, a
    // barrel of 5.20 and 7.45 entered, the text begins "0.85" and goes on "left of the"; with 8.45
    // entered it is 0.15 "over the".
    if (!v.limited)
        show(classWeightLeftText, "No rifle weight limit in this class", "");
    else
        show(classWeightLeftText,
             weight(std::abs(v.weightLeft)) + (v.weightLeft >= 0 ? " left of the " : " over the ") +
                 weight(rule.rifleWeight) + " limit with the barrel's " + weight(f.withDevice) +
                 (parts > 0 ? " and the " + weight(parts) + " entered" : ""),
             "What the class allows the rifle, less the barrel and what is entered for action, stock, scope and "
             "the rest.");

    const double blankDiameter = Value(m_inputs[4]), blankLength = Value(m_inputs[5]);
    // Written as "not greater than zero" so that a value that is not a number is refused as well
    // as zero and negative ones.
    if (!(blankDiameter > 0) || !(blankLength > 0)) {
        show(classBlankText, {}, "Enter the blank's diameter and length.");
    } else {
        const calc::BlankFit fit = calc::blankFit(contour, f, material, blankDiameter, blankLength);
        std::string text;
        if (fit.fits) {
            text = "Fits with the " + length(calc::facingAllowance, false) + " facing; chips " +
                   weight(fit.chipWeight);
        } else {
            text = "Does not fit: ";
            // A blank can be both too short and too thin, so the two are tested separately and
            // joined by "; ". What is left is negative in these cases and is negated to show the
            // shortfall.
            if (fit.lengthLeft < 0)
                text += length(-fit.lengthLeft, false) + " too short with the " +
                        length(calc::facingAllowance, false) + " facing";
            if (fit.diameterLeft < 0)
                text += std::string(fit.lengthLeft < 0 ? "; " : "") + length(-fit.diameterLeft) + " too thin";
        }
        show(classBlankText, text, "The blank, bored through, less the finished barrel; the muzzle end faced.");
    }

    const double chamber = Value(m_inputs[6]), pressure = Value(m_inputs[7]), allowable = Value(m_inputs[8]);
    // The steel around the chamber is the tenon where there is one, otherwise the barrel's
    // diameter at the start of its first section, which needs at least one section to be there.
    const double shank = contour.tenonLength > 0 ? contour.tenonDiameter : contour.sections.front().startDiameter;
    const std::string estimate = "An estimate: Lame's thick-walled cylinder, the chamber's pressure on the steel "
                                 "alone; the case carries part of the load.";
    if (!(chamber > 0) || !(pressure > 0))
        show(classChamberText, {}, "Enter the chamber's diameter and its pressure.");
    else if (!(shank > chamber))
        show(classChamberText, {}, "The chamber is as wide as the barrel at the breech.");
    else {
        std::string text = grouped(calc::hoopStress(pressure, chamber, shank)) + " psi at the chamber in the " +
                           length(shank) + " shank";
        // In the same formula no outer diameter is enough once the pressure reaches the allowable
        // stress, hence the test for a finite result. This part is left off when no allowable
        // stress is entered; the stress itself is still shown.
        const double least = calc::leastOuterDiameter(pressure, allowable, chamber);
        if (allowable > 0)
            text += std::isfinite(least) ? "; least OD " + length(least) + " for " + grouped(allowable) + " psi"
                                         : "; no wall holds it at " + grouped(allowable) + " psi";
        show(classChamberText, text, estimate);
    }

    // Uses the barrel's own weight, not the one with the device that the class check uses. The
    // result is empty when the material gives no specific heat.
    if (const std::optional<double> heat = calc::heatCapacity(f.weight, material))
        show(classHeatText, grouped(*heat) + " J/\u00b0C",
             WString::Format("The barrel's weight times the specific heat of %.0f J/(kg K).", material.specificHeat)
                 .str());
    else
        show(classHeatText, {}, "The material has no specific heat.");
}

// Takes the texts as the window shows them, units included, so copy and print agree with the
// screen. It computes nothing, and its callers therefore run Refresh first.
std::vector<std::pair<std::string, std::string>> ClassCheckWindow::Figures() const
{
    std::vector<std::pair<std::string, std::string>> lines{{"Class", Rule().name},
                                                           {"Barrel", classSubjectNote.GetText().str()},
                                                           {"Verdict", classVerdictText.GetText().str()}};
    auto add = [&](const WLabel &label, const WTextBox &box) {
        lines.emplace_back(label.GetText().str(), box.GetText().str());
    };
    for (const Input &input : m_inputs) {
        add(*input.label, *input.box);
        if (input.box == &classRestText)
            add(classWeightLeftLabel, classWeightLeftText);
        if (input.box == &classBlankLengthText)
            add(classBlankLabel, classBlankText);
    }
    add(classChamberLabel, classChamberText);
    add(classHeatLabel, classHeatText);
    return lines;
}

bool ClassCheckWindow::copy_Click(WObject *, WEventData *)
{
    Refresh();
    std::string text;
    for (const auto &[name, value] : Figures())
        text += name + ": " + value + "\n";
    WClipboard::SetText(WString(text));
    return false;
}

bool ClassCheckWindow::print_Click(WObject *, WEventData *)
{
    PrintCheck();
    return false;
}

void ClassCheckWindow::PrintCheck()
{
    Refresh();
    // The lines are gathered before the dialog opens, so the page holds the figures as they stood
    // when printing was asked for.
    std::vector<std::string> lines{pageTitleLine(report::dateText(std::chrono::system_clock::now())), "",
                                   "Class Check", ""};
    for (const auto &[name, value] : Figures())
        lines.push_back(pageFieldLine(name, value));
    // Without a dialog, or when the user cancels it, nothing is printed and no message appears.
    if (!m_sources.printDialog || !m_sources.printDialog->Show())
        return;
    WPrinterCanvas canvas;
    canvas.Attach(*m_sources.printDialog);
    const std::string fault = printLinesPage(canvas, "Class Check", lines);
    if (!fault.empty())
        WMessageBox::Show(this, "Print Class Check", WString(fault));
    // Reached after a fault too, so the canvas is released whether or not the page was printed.
    canvas.Release();
}

bool ClassCheckWindow::addRule_Click(WObject *, WEventData *)
{
    const calc::Units &units = m_metric ? calc::millimetresKilograms : calc::inchesPounds;
    WFieldsDialog dialog;
    dialog.SetOwner(this);
    dialog.AddField("ruleName", "Name", "");
    dialog.AddField("ruleEnvelope",
                    std::string("Largest diameters, \"x diameter\" pairs from the bolt face (") +
                        std::string(units.length) + ")",
                    "");
    dialog.AddField("ruleWeight", std::string("Rifle weight limit (") + std::string(units.weight) + ", empty for none)",
                    "");
    // Factors from the units shown to those the rules are stored in: both are 1 in inches, while
    // in metric a limit of 6 kg becomes about 13.23 lb.
    const double toInches = m_metric ? 1 / calc::mmPerInch : 1.0, toPounds = m_metric ? 1 / calc::kgPerLb : 1.0;
    std::vector<calc::EnvelopePoint> envelope;
    // Called with a field's number and text; an empty answer accepts the field, any other is the
    // reason against it. The numbers follow the order of the AddField calls. Names are compared
    // with all rules, listed ones included, because the kept choice is found again by name.
    const auto check = [&](std::size_t field, const std::string &text) -> std::string {
        double value = 0;
        switch (field) {
        case 0: {
            bool taken = false;
            for (const calc::ClassRule &rule : m_rules)
                taken = taken || rule.name == text;
            return calc::nameReason(text, taken);
        }
        case 1:
            return calc::envelopeReason(text, envelope);
        default:
            if (text.empty())
                return {};
            return calc::rangeReason(text, ruleWeightRange, units.weight, Comma(), value);
        }
    };
    std::vector<std::string> texts;
    if (!dialog.Ask("Add Class Rule", check, texts) || texts.size() != 3)
        return false;
    calc::ClassRule rule{texts[0], {}, 0};
    // The texts have passed the check, so this call is made for the points it fills in; they are
    // in the units shown until the loop converts them to inches.
    calc::envelopeReason(texts[1], rule.envelope);
    for (calc::EnvelopePoint &point : rule.envelope)
        point = {point.x * toInches, point.diameter * toInches};
    double limit = 0;
    // The range applies to the number as typed, in kilograms or pounds, and the conversion comes
    // after it. An empty text leaves the limit at 0, the same value LoadKept uses when no weight
    // is kept.
    if (!texts[2].empty() && calc::rangeReason(texts[2], ruleWeightRange, units.weight, Comma(), limit).empty())
        rule.rifleWeight = limit * toPounds;
    m_rules.push_back(std::move(rule));
    FillRules();
    // The new rule is last in the vector and so last in the refilled choice. It is selected before
    // SaveKept, which stores the name of the selected rule along with the new rule itself.
    classRuleChoice.SetSelection(static_cast<int>(m_rules.size() - 1));
    SaveKept();
    Refresh();
    return false;
}
