// The barrel's material and the units the boxes show, chosen in the Barrel
// menu and kept in the settings between runs. Without settings the program
// is the shop's steel in inches and pounds, whose figures, rows and page
// carry no word of either.
//
// The numbers behind the boxes stay inches and pounds: in millimetres a box
// is read in mm and converted, and every number the program writes is
// converted to mm as it is shown. A box keeps the inch text a switch or a
// change chain gave it beside the mm text it shows, so that a box nobody
// has edited since is read as that inch text, and switching back to inches
// restores it to the character.
#include "CalcForm.h"
#include "KeptTable.h"

#include "InputTable.h"
#include "WFieldsDialog.h"
#include "WMessageBox.h"
#include "materials.h"
#include "metric.h"
#include "reading.h"
#include "rowvalues.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

constexpr const char *densityUnit = "lb/in\u00b3";
constexpr const char *modulusUnit = "\u00d7 10\u2076 psi";

// A '&' in a name is shown as itself, not taken as a mnemonic.
std::string menuText(std::string text)
{
    for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 2))
        text.insert(at, 1, '&');
    return text;
}

} // namespace

calc::Material CalcForm::MaterialInForce() const { return MaterialAt(m_material); }

const calc::Units &CalcForm::UnitsInForce() const { return m_metric ? calc::millimetresKilograms : calc::inchesPounds; }

void CalcForm::AddBarrelMenu()
{
    using Kind = WMenuBar::Kind;
    const int barrel = menuBar.AddMenu("&Barrel");
    m_materialMenu = menuBar.AddMenu("&Material", barrel);
    FillMaterialMenu();
    const int units = menuBar.AddMenu("&Units", barrel);
    menuBar.AddItem(units, menuInches, "&Inches and pounds", {}, Kind::Radio);
    menuBar.AddItem(units, menuMetric, "&Millimetres and kilograms", {}, Kind::Radio);
    menuBar.AddSeparator(units);
    menuBar.AddItem(units, menuDecimalComma, "&Read ',' as decimal point", {}, Kind::Check);
    menuBar.CheckItem(m_metric ? menuMetric : menuInches, true);
    menuBar.CheckItem(menuDecimalComma, m_decimalComma);
    menuBar.AddSeparator(barrel);
    // Its keys are the window's own (DetailsFeature.cpp).
    menuBar.AddItem(barrel, menuDetails, "&Details\u2026", "Ctrl+D", Kind::Plain, WMenuBar::Keys::ShownOnly);
    // Its keys too (FindFeature.cpp).
    menuBar.AddItem(barrel, menuFindWeight, "&Find Dimension for Weight\u2026", "Ctrl+G", Kind::Plain,
                    WMenuBar::Keys::ShownOnly);
    // Its keys are the list's window-wide command (CalcForm_Table.cpp).
    menuBar.AddItem(barrel, menuResultsTable, "Results &Table\u2026", "Ctrl+T", Kind::Plain,
                    WMenuBar::Keys::ShownOnly);
    menuBar.AddItem(barrel, menuClassCheck, "&Class Check\u2026");
    menuBar.AddItem(barrel, menuContour, "C&ontour\u2026");
}

void CalcForm::FillMaterialMenu()
{
    menuBar.ClearItems(m_materialMenu);
    for (std::size_t i = 0; i < MaterialCount(); ++i)
        menuBar.AddItem(m_materialMenu, menuMaterialFirst + static_cast<int>(i),
                        menuText(calc::materialLabel(MaterialAt(i))), {}, WMenuBar::Kind::Radio);
    menuBar.AddSeparator(m_materialMenu);
    menuBar.AddItem(m_materialMenu, menuCustomMaterial, "&Custom\u2026");
    menuBar.EnableItem(menuCustomMaterial, m_settings.MayAddMaterial());
    menuBar.CheckItem(menuMaterialFirst + static_cast<int>(m_material), true);
}

bool CalcForm::BarrelMenuItem(int item)
{
    if (item >= menuMaterialFirst && static_cast<std::size_t>(item - menuMaterialFirst) < MaterialCount()) {
        ChooseMaterial(static_cast<std::size_t>(item - menuMaterialFirst));
        return true;
    }
    switch (item) {
    case menuCustomMaterial:
        AskOwnMaterial();
        return true;
    case menuDetails:
        ShowDetails();
        return true;
    case menuFindWeight:
        FindDimensionForWeight();
        return true;
    case menuClassCheck:
        ShowClassCheck();
        return true;
    case menuContour:
        ShowContour();
        return true;
    case menuResultsTable:
        OpenResultsTable();
        return true;
    case menuInches:
    case menuMetric:
        ShowUnits(item == menuMetric);
        SaveSettings();
        // The kept file's header names the units.
        m_keptTable->KeepAllRows();
        return true;
    case menuDecimalComma:
        m_decimalComma = menuBar.IsItemChecked(menuDecimalComma);
        // Each box's mark is worked out again at its next read.
        m_marked = {};
        SaveSettings();
        m_detailsFeature.Refresh();
        return true;
    default:
        return false;
    }
}

void CalcForm::ChooseMaterial(std::size_t index)
{
    m_material = index;
    menuBar.CheckItem(menuMaterialFirst + static_cast<int>(index), true);
    ShowMaterialInForce();
    SaveSettings();
}

void CalcForm::ShowMaterialInForce()
{
    // The shop's steel needs no word in the caption: its caption alone.
    SetCaption((m_material == 0 ? m_caption : m_caption + " \u2014 " + MaterialInForce().name) + WString(LoadedNote()));
    RefillResults(FilledResults());
    m_detailsFeature.Refresh();
}

std::string CalcForm::MaterialNote(std::optional<std::size_t> material) const
{
    std::string note;
    if (material && *material != 0 && *material < MaterialCount())
        note += std::string(MaterialAt(*material).name);
    if (m_metric)
        note += (note.empty() ? "" : ", ") + std::string("millimetres and kilograms");
    return note;
}

void CalcForm::AskOwnMaterial()
{
    WFieldsDialog dialog;
    dialog.SetOwner(this);
    dialog.AddField("materialName", "Name", "");
    dialog.AddField("materialDensity", std::string("Density (") + densityUnit + ")", "");
    dialog.AddField("materialModulus", std::string("Young's modulus (") + modulusUnit + ")", "");
    const auto check = [this](std::size_t field, const std::string &text) {
        double value = 0;
        switch (field) {
        case 0:
            return m_settings.NameReason(text);
        case 1:
            return calc::rangeReason(text, calc::densityRange, densityUnit, m_decimalComma, value);
        default:
            return calc::rangeReason(text, calc::modulusRange, modulusUnit, m_decimalComma, value);
        }
    };
    std::vector<std::string> texts;
    if (!dialog.Ask("Custom Material", check, texts) || texts.size() != 3)
        return;
    double density = 0, modulus = 0;
    // Checked again: the dialog offers OK only for texts that pass.
    if (!calc::rangeReason(texts[1], calc::densityRange, densityUnit, m_decimalComma, density).empty() ||
        !calc::rangeReason(texts[2], calc::modulusRange, modulusUnit, m_decimalComma, modulus).empty())
        return;
    m_material = m_settings.AddMaterial(texts[0], density, modulus * calc::modulusUnit);
    FillMaterialMenu();
    ShowMaterialInForce();
    SaveSettings();
}

void CalcForm::LoadSettings()
{
    const SettingsFeature::Choices loaded = m_settings.Load();
    m_material = loaded.material;
    m_decimalComma = loaded.decimalComma;
    m_keepWanted = loaded.keepTable;
    // The units are shown later, as loaded.
    m_metricAtStart = loaded.metric;
}

void CalcForm::SaveSettings() { m_settings.Save({m_material, m_metric, m_decimalComma, m_keepWanted}); }

namespace {

// The boxes whose texts change with the units besides the lengths: the
// results, each with how it is written in either units.
struct ResultBox {
    WTextBox *CalcForm_Base::*box;
    enum Kind { weight, deflection } kind;
    const char *lead; // what comes before a weight's number (a deflection's is DeflectionText's)
};
constexpr ResultBox resultBoxes[] = {
    {&CalcForm_Base::BarrelWeightText, ResultBox::weight, ""},
    {&CalcForm_Base::FluteWeightText, ResultBox::weight, " "},
    {&CalcForm_Base::stiffnessText, ResultBox::deflection, ""},
};

} // namespace

WString CalcForm::ShownInMetric(const WString &inchText) const
{
    return WString(calc::millimetresText(calc::TextToNumber(ReadableText(inchText))));
}

std::string CalcForm::ReadableText(const WString &text) const
{
    return m_decimalComma ? calc::withDecimalPoint(text.str()) : text.str();
}

CalcForm::UnitTexts *CalcForm::UnitTextsOf(const WTextBox *box)
{
    for (UnitTexts &kept : m_unitTexts)
        if (kept.box == box)
            return &kept;
    return nullptr;
}

void CalcForm::KeepUnitTexts(const WTextBox *box, const WString &inches, const WString &metric)
{
    if (UnitTexts *kept = UnitTextsOf(box)) {
        kept->inches = inches;
        kept->metric = metric;
    } else {
        m_unitTexts.push_back({box, inches, metric});
    }
}

double CalcForm::BoxNumber(WTextBox *box, const WString &text)
{
    const bool length = box != textNumFlutes;
    // A millimetre text the conversion wrote stands for the inch text it
    // was made from. Every other text reads as the row's record reads it
    // again (calc::boxNumber), which in inches with no decimal comma reads
    // the text as it stands.
    if (m_metric && length)
        if (const UnitTexts *kept = UnitTextsOf(box); kept && kept->metric == text)
            return calc::TextToNumber(ReadableText(kept->inches));
    return calc::boxNumber(text.str(), length, m_metric, m_decimalComma);
}

void CalcForm::WriteLength(WTextBox *box, const WString &inchText)
{
    if (!m_metric) {
        box->SetText(inchText);
        return;
    }
    const WString metric = Written(ShownInMetric(inchText));
    // Kept before the write: the box's change handler reads it.
    KeepUnitTexts(box, inchText, metric);
    box->SetText(metric);
}

void CalcForm::ShowUnits(bool metric)
{
    menuBar.CheckItem(metric ? menuMetric : menuInches, true);
    if (metric == m_metric)
        return;
    const unsigned filled = FilledResults();
    // Quietly: the same values shown another way are no edit, so no change
    // chain runs and no row is added.
    const auto convert = [&](WTextBox *box, const std::function<WString(const WString &)> &toMetric,
                             const std::function<WString(const WString &)> &toInches) {
        const WString text = box->GetText();
        if (metric) {
            const WString shown = Written(toMetric(text));
            KeepUnitTexts(box, text, shown);
            box->SetTextQuietly(shown);
            return;
        }
        const UnitTexts *kept = UnitTextsOf(box);
        box->SetTextQuietly(kept && kept->metric == text ? kept->inches : Written(toInches(text)));
    };
    for (const InputRow &input : inputTable) {
        if (!calc::isLength(boxOf(input)))
            continue;
        convert(
            this->*input.box, [this](const WString &text) { return ShownInMetric(text); },
            [this](const WString &text) {
                return WString(calc::inchesText(calc::TextToNumber(ReadableText(text)) / calc::mmPerInch));
            });
    }
    for (const ResultBox &result : resultBoxes) {
        WTextBox *box = this->*result.box;
        const auto shownAs = [&](const WString &text, bool toMetric) {
            // An empty box, or one the user typed a word into, stays as it is.
            const std::string read = ReadableText(text);
            const calc::NumberSpan span = calc::numberIn(read);
            if (span.begin == span.end)
                return text;
            const double number = calc::TextToNumber(read);
            if (result.kind == ResultBox::weight)
                return WString::Format(std::string(result.lead).append("%5.2f ").c_str(),
                                       toMetric ? number * calc::kgPerLb : number / calc::kgPerLb) +
                       (toMetric ? calc::millimetresKilograms : calc::inchesPounds).weightShown;
            // The deflection the last computation gave, where the box still
            // shows it: the text has lost digits.
            const double inches = toMetric ? (text == DeflectionText(deflection, false) ? deflection : number)
                                           : number / calc::mmPerInch;
            return DeflectionText(inches, toMetric);
        };
        convert(
            box, [&](const WString &text) { return shownAs(text, true); },
            [&](const WString &text) { return shownAs(text, false); });
    }
    m_metric = metric;
    if (!metric)
        m_unitTexts.clear();
    m_detailsFeature.ShowUnits(metric);
    UnitsShown(filled);
}

WString CalcForm::DeflectionNumber(double inches, bool metric) const
{
    const WString inchText = WString::Format("%6.6f", inches);
    if (!metric)
        return inchText;
    return WString(calc::sameDigits(inches * calc::mmPerInch, inchText.str()));
}

WString CalcForm::DeflectionText(double inches, bool metric) const
{
    return Written(WString(" ") + DeflectionNumber(inches, metric) + " " +
                   (metric ? calc::millimetresKilograms : calc::inchesPounds).length);
}
