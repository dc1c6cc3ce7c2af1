// Barrel Details: the barrel's natural frequencies, its deflection under
// 1 lb with the flutes, its sag under its own weight, its balance point and
// a drawing of it to scale, in a modeless window beside the form. It reads
// the form's boxes (their texts, never the form's numbers, which some change
// handlers leave stale) and refreshes once after each action that changed
// one of them: changes post a refresh, and all the changes of one action
// make one.
#pragma once

#include "BarrelDetails.h"
#include "WButtons.h"
#include "WFileDialog.h"
#include "WModelessDialog.h"
#include "WPicture.h"
#include "WPrintDialog.h"
#include "WPostedCall.h"
#include "WStatics.h"
#include "WTextBox.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class BarrelDetailsWindow : public WModelessDialog {
public:
    // What the figures are read from.
    struct Sources {
        // The form's input boxes, in the order of calc::InputBox: the page
        // lists their texts as typed.
        std::array<WTextBox *, calc::inputBoxes> boxes{};
        WCheckBox *fluted = nullptr;
        // The form's print dialog: one print path, one choice of printer.
        WPrintDialog *printDialog = nullptr;
        // The barrel the boxes describe as the form reads them, asked at
        // each refresh, so that the figures take the material in force and
        // the units and decimal point the user chose; and that decimal
        // point. Unset: the boxes' texts in inches, the shop's steel, '.'.
        std::function<calc::Barrel()> barrel;
        std::function<bool()> decimalComma;
    };

    explicit BarrelDetailsWindow(const Sources &sources);
    ~BarrelDetailsWindow() override;

    // Builds the window beside `beside` and shows it with fresh figures, in
    // millimetres when `metric`.
    bool Open(WWindow *beside, bool metric = false);
    // A refresh once the running action has returned; many requests, one refresh.
    void RequestRefresh();
    // Reads the boxes and shows the figures and the drawing now.
    void Refresh();
    // A requested refresh has not run yet.
    bool RefreshPending() const { return m_refresh.IsPending(); }
    // Shows the lengths, and reads the window's own box, in millimetres or
    // in inches; the box's text is converted quietly, as the form's are.
    void ShowUnits(bool metric);
    // Writes the drawing as a PNG file, whole or not at all; a failure is
    // told to the user and gives false.
    bool SaveDrawingTo(const WString &name);
    // The details as one printed page through the form's print dialog;
    // a failure is told to the user as Print Page tells it.
    void PrintDetails();

    // The controls, named as their objectName.
    WLabel firstFrequencyLabel, secondFrequencyLabel, tipDeflectionLabel, sagLabel, balancePointLabel,
        fluteEndLabel, lengthNote;
    WTextBox firstFrequencyText, secondFrequencyText, tipDeflectionText, sagText, balancePointText, fluteEndText;
    WPicture barrelDrawing;
    WCommandButton saveDrawing, printDetails;

private:
    bool Details_Create(WObject *source, WEventData *event);
    bool Details_Destroy(WObject *source, WEventData *event);
    bool fluteEndText_Change(WObject *source, WEventData *event);
    bool saveDrawing_Click(WObject *source, WEventData *event);
    bool printDetails_Click(WObject *source, WEventData *event);
    bool Refresh_Call(WObject *source, WEventData *event);
    calc::Barrel ReadBarrel() const;
    bool Fluted() const;
    double FluteEnd() const;

    Sources m_sources;
    bool m_metric = false;
    // The flute end's texts across a change of units: a text not edited
    // since comes back to itself.
    WString m_fluteEndInches, m_fluteEndMetric;
    WPostedCall m_refresh;
    WFileDialog m_saveDialog;
};

// The printed page's lines above the drawing: the company and the date as on
// the table's page, the boxes as typed, the material and the figures.
std::vector<std::string> detailsPageLines(std::string_view date,
                                          const std::vector<std::pair<std::string, std::string>> &boxes,
                                          const calc::Material &material,
                                          const std::vector<std::pair<std::string, std::string>> &figures,
                                          const std::string &note);

// The side view of the barrel for the drawing: x along the axis from the
// breech face, y across it, in inches.
// `fluted` and `fluteEnd` as the figures took them.
WPictureContent barrelDrawingContent(const calc::Barrel &barrel, bool fluted, double fluteEnd,
                                     const calc::DetailsFigures &figures);
