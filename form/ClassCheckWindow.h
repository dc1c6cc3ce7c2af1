// Class Check: whether the barrel makes a competition class (its envelope
// along the barrel and the rifle's weight limit), the weight left for the
// rest of the rifle, whether it comes out of a blank and what turns to
// chips, the chamber wall and the heat the barrel holds, in a modeless
// window beside the form. It checks the barrel the form's boxes describe
// (or a contour the owner puts in their place, named in the window), reads
// them afresh once after each action that changed one, and keeps what the
// user typed into it, and the rules the shop added, in a settings file of
// its own.
#pragma once

#include "WButtons.h"
#include "WComboBox.h"
#include "WModelessDialog.h"
#include "WPostedCall.h"
#include "WPrintDialog.h"
#include "WSettings.h"
#include "WStatics.h"
#include "WTextBox.h"

#include "BarrelDetails.h"
#include "classrules.h"
#include "shopcontour.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ClassCheckWindow : public WModelessDialog {
public:
    struct Sources {
        // The barrel of the form's boxes, read as a Compute click reads
        // them (in inches, the material in force).
        std::function<calc::DetailsInput()> boxes;
        // A contour checked in place of the boxes while it returns one.
        std::function<const calc::ShopContour *()> contour;
        // The units and the decimal point the user chose; unset: inches, '.'.
        std::function<bool()> metric;
        std::function<bool()> decimalComma;
        // The form's print dialog: one print path, one choice of printer.
        WPrintDialog *printDialog = nullptr;
    };

    explicit ClassCheckWindow(Sources sources);
    ~ClassCheckWindow() override;

    // Builds the window beside `beside` and shows it with fresh figures.
    bool Open(WWindow *beside);
    // A refresh once the running action has returned; many requests, one.
    void RequestRefresh();
    // Reads the barrel and the window's boxes and shows the figures now.
    void Refresh();
    bool RefreshPending() const { return m_refresh.IsPending(); }
    // The figures as lines of "name: value", as Copy and Print give them.
    std::vector<std::pair<std::string, std::string>> Figures() const;
    void PrintCheck();

    // The controls, named as their objectName.
    WLabel classRuleLabel, classSubjectNote, classVerdictLabel, classActionLabel, classStockLabel, classScopeLabel,
        classRestLabel, classWeightLeftLabel, classBlankDiameterLabel, classBlankLengthLabel, classBlankLabel,
        classChamberDiameterLabel, classPressureLabel, classAllowableLabel, classChamberLabel, classHeatLabel;
    WComboBox classRuleChoice;
    WTextBox classVerdictText, classActionText, classStockText, classScopeText, classRestText, classWeightLeftText,
        classBlankDiameterText, classBlankLengthText, classBlankText, classChamberDiameterText, classPressureText,
        classAllowableText, classChamberText, classHeatText;
    WCommandButton classAddRuleButton, classPrintButton, classCopyButton;

private:
    // What a typed box measures, for its unit and its conversion.
    enum class Measure { length, weight, pressure };
    struct Input {
        WTextBox *box;
        WLabel *label;
        const char *caption; // "%s" is the unit
        Measure measure;
        const char *key;     // in the settings, in inches, pounds or psi
        const char *first;   // the text before anything is kept
        // The texts across a change of units: a text not edited since comes
        // back to itself.
        WString inchText, metricText;
    };

    bool Check_Create(WObject *source, WEventData *event);
    bool Check_Destroy(WObject *source, WEventData *event);
    bool Refresh_Call(WObject *source, WEventData *event);
    bool Input_Change(WObject *source, WEventData *event);
    bool addRule_Click(WObject *source, WEventData *event);
    bool print_Click(WObject *source, WEventData *event);
    bool copy_Click(WObject *source, WEventData *event);
    bool Metric() const { return m_sources.metric && m_sources.metric(); }
    bool Comma() const { return m_sources.decimalComma && m_sources.decimalComma(); }
    // A box's value in inches, pounds or psi; 0 for an empty box.
    double Value(const Input &input) const;
    // Shows the boxes' texts, and their labels, in the units now in force.
    void ShowUnits(bool metric);
    void ShowLabels();
    void LoadKept();
    void SaveKept();
    void FillRules();
    const calc::ClassRule &Rule() const;

    Sources m_sources;
    std::array<Input, 9> m_inputs;
    std::vector<calc::ClassRule> m_rules; // the listed ones, then the shop's own
    bool m_metric = false;
    WPostedCall m_refresh;
    WSettings m_kept{"quellmark", "class-check"};
};

// Which barrel the window checks, as it says so: "the form's boxes" or the
// contour's name.
std::string checkSubject(const calc::ShopContour *contour);

// The verdict's text: "Pass" or "Fail", then the worst station and its
// margin (and the weight over, when over), each as its function writes it.
std::string verdictText(const calc::ClassVerdict &verdict, const std::function<std::string(double)> &station,
                        const std::function<std::string(double)> &margin,
                        const std::function<std::string(double)> &weight);
