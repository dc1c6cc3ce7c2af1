// Barrel > Contour...: a barrel as the shop turns it, in a modeless window
// beside the form: its sections from the breech face, the tenon, the bore,
// flutes along it whose depth may taper and a muzzle device; its weight,
// flute weight and every Barrel Details figure; the shop's library of
// contours. "From the Form" links it to the form's boxes, which it then
// follows; an edit in the window unlinks it, and while it is unlinked the
// Class Check checks it in place of the boxes. "To the Form" writes it into
// the boxes where they can hold it.
#pragma once

#include "ContourLibrary.h"
#include "WButtons.h"
#include "WComboBox.h"
#include "WEditGrid.h"
#include "WFileDialog.h"
#include "WModelessDialog.h"
#include "WPicture.h"
#include "WPostedCall.h"
#include "WPrintDialog.h"
#include "WStatics.h"
#include "WTextBox.h"

#include "BarrelDetails.h"
#include "shopcontour.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ContourWindow : public WModelessDialog {
public:
    struct Sources {
        // The barrel of the form's boxes, as a Compute click reads them.
        std::function<calc::DetailsInput()> boxes;
        std::function<bool()> metric;
        std::function<bool()> decimalComma;
        // Writes the contour into the form's boxes (why not, or empty).
        std::function<std::string(const calc::ShopContour &)> toForm;
        // The contour in use changed: whoever checks it reads it again.
        std::function<void()> changed;
        // Adds the contour's row to the form's table (why not, or empty).
        std::function<std::string(const calc::ShopContour &)> addRow;
        // The built-in contours, first in the library.
        std::vector<calc::ShopContour> builtIn;
        WPrintDialog *printDialog = nullptr;
    };

    explicit ContourWindow(Sources sources);
    ~ContourWindow() override;

    bool Open(WWindow *beside);
    // The form's boxes changed: followed while linked, once the action returns.
    void RequestRefresh();
    void Refresh();
    bool Linked() const { return m_linked; }
    // The contour as the window holds it now (in inches and pounds).
    const calc::ShopContour &Contour() const { return m_contour; }
    // The contour the Class Check takes in place of the boxes: this one
    // while unlinked, else none.
    const calc::ShopContour *ContourInUse() const { return m_linked ? nullptr : &m_contour; }
    const calc::ContourFigures &Figures() const { return m_figures; }
    // The lines Copy and Print give.
    std::vector<std::pair<std::string, std::string>> Lines() const;

    WLabel contourLibraryLabel, contourLibraryNote, contourNameLabel, contourSectionsLabel, contourLinkNote,
        contourTenonLengthLabel, contourTenonDiameterLabel, contourBoreLabel, contourFluteCountLabel,
        contourFluteWidthLabel, contourFluteFromLabel, contourFluteToLabel, contourFluteStartDepthLabel,
        contourFluteEndDepthLabel, contourDeviceWeightLabel, contourDeviceLengthLabel, contourDeviceFromLabel,
        contourWeightLabel, contourFluteWeightLabel, contourWithDeviceLabel, contourDeflectionLabel,
        contourFirstFrequencyLabel, contourSecondFrequencyLabel, contourSagLabel, contourBalanceLabel;
    WComboBox contourLibraryChoice;
    WTextBox contourNameText, contourTenonLengthText, contourTenonDiameterText, contourBoreText,
        contourFluteCountText, contourFluteWidthText, contourFluteFromText, contourFluteToText,
        contourFluteStartDepthText, contourFluteEndDepthText, contourDeviceWeightText, contourDeviceLengthText,
        contourDeviceFromText, contourWeightText, contourFluteWeightText, contourWithDeviceText,
        contourDeflectionText, contourFirstFrequencyText, contourSecondFrequencyText, contourSagText,
        contourBalanceText;
    WEditGrid contourSections;
    WPicture contourDrawing;
    WCommandButton contourAddSectionButton, contourInsertSectionButton, contourRemoveSectionButton,
        contourFromFormButton, contourToFormButton, contourFindButton, contourSaveButton, contourRenameButton,
        contourDeleteButton, contourDuplicateButton, contourImportButton, contourExportButton, contourPrintButton,
        contourCopyButton, contourComputeButton;

private:
    enum class Measure { length, weight, count };
    struct Field {
        WTextBox *box;
        WLabel *label;
        const char *caption; // "%s" is the unit
        Measure measure;
    };

    bool Contour_Create(WObject *source, WEventData *event);
    bool Contour_Destroy(WObject *source, WEventData *event);
    bool Refresh_Call(WObject *source, WEventData *event);
    bool Edit_Change(WObject *source, WEventData *event);
    bool Library_Change(WObject *source, WEventData *event);
    bool Button_Click(WObject *source, WEventData *event);

    bool Metric() const { return m_sources.metric && m_sources.metric(); }
    bool Comma() const { return m_sources.decimalComma && m_sources.decimalComma(); }
    // A number as the window shows it, and read back: a text shown for a
    // value reads as that value to the bit.
    std::string Shown(const std::string &key, double value, Measure measure);
    std::optional<double> Read(const std::string &key, const std::string &text, Measure measure) const;
    // Shows m_contour in every box and cell, in the units in force.
    void ShowContour();
    // Reads every box and cell into m_contour; why not, or empty.
    std::string ReadContour();
    void ShowFigures();
    void ShowLabels();
    void FillLibrary(const std::string &choose);
    void Tell(const std::string &caption, const std::string &text);
    void SetLinked(bool linked);
    void AfterEdit();
    // Find Dimension for Weight on the contour: asks, then puts the answer in.
    void FindDimension();

    Sources m_sources;
    std::vector<Field> m_fields;
    calc::ShopContour m_contour;
    calc::ContourFigures m_figures;
    std::string m_readFault;
    bool m_linked = true;
    bool m_metric = false;
    int m_showing = 0;
    // Each box's and cell's text as last shown, and the value it stands for.
    std::map<std::string, std::pair<std::string, double>> m_shown;
    std::unique_ptr<ContourLibrary> m_library;
    WFileDialog m_fileDialog;
    WPostedCall m_refresh;
};
