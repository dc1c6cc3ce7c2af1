// WPicture: a drawing surface (a plain QWidget) that paints a list of shapes
// given in the program's own units, x to the right and y up, scaled to fit
// with both axes alike, so that what is drawn keeps its proportions. The
// shapes name an ink, never a colour: each ink is made from the look's own
// text and background colours, so the drawing reads in every look. The same
// drawing can be had as a PNG image.
#pragma once

#include "WPictureContent.h"
#include "WWindow.h"

#include <string>

class WPicture : public WWindow {
public:
    ~WPicture() override;

    void SetContent(WPictureContent content);
    const WPictureContent &Content() const { return m_content; }
    // The drawing as a PNG file's bytes, `scale` times the widget's size, in
    // the widget's look; empty when there is no widget.
    std::string PngBytes(double scale = 2.0) const;

protected:
    bool Accepts(QWidget *widget) const override;
    void Attached() override;

private:
    WPictureContent m_content;
};
