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
#include "WPostedCall.h"
#include "WStatics.h"
#include "WTextBox.h"

class BarrelDetailsWindow : public WModelessDialog {
public:
    // The form's boxes the figures are read from.
    struct Sources {
        WTextBox *barrelLength, *boreSize, *threadLength, *cylLength, *taperLength, *threadDiameter, *cylDiameter,
            *muzDiameter, *numFlutes, *fluteWidth, *fluteDepth, *fluteLength;
        WCheckBox *fluted;
    };

    explicit BarrelDetailsWindow(const Sources &sources);
    ~BarrelDetailsWindow() override;

    // Builds the window beside `beside` and shows it with fresh figures.
    bool Open(WWindow *beside);
    // A refresh once the running action has returned; many requests, one refresh.
    void RequestRefresh();
    // Reads the boxes and shows the figures and the drawing now.
    void Refresh();
    // Writes the drawing as a PNG file, whole or not at all; a failure is
    // told to the user and gives false.
    bool SaveDrawingTo(const WString &name);

    // The controls, named as their objectName.
    WLabel firstFrequencyLabel, secondFrequencyLabel, tipDeflectionLabel, sagLabel, balancePointLabel,
        fluteEndLabel, lengthNote;
    WTextBox firstFrequencyText, secondFrequencyText, tipDeflectionText, sagText, balancePointText, fluteEndText;
    WPicture barrelDrawing;
    WCommandButton saveDrawing;

private:
    bool Details_Create(WObject *source, WEventData *event);
    bool Details_Destroy(WObject *source, WEventData *event);
    bool fluteEndText_Change(WObject *source, WEventData *event);
    bool saveDrawing_Click(WObject *source, WEventData *event);
    bool Refresh_Call(WObject *source, WEventData *event);
    calc::DetailsInput ReadInput() const;

    Sources m_sources;
    WPostedCall m_refresh;
    WFileDialog m_saveDialog;
};

// The side view of the barrel for the drawing: x along the axis from the
// breech face, y across it, in inches.
WPictureContent barrelDrawingContent(const calc::DetailsInput &in, const calc::DetailsFigures &figures);
