// WPicture: a drawing surface (a plain QWidget) that paints a list of shapes
// given in the program's own units, x to the right and y up, scaled to fit
// with both axes alike, so that what is drawn keeps its proportions. The
// shapes name an ink, never a colour: each ink is made from the look's own
// text and background colours, so the drawing reads in every look. The same
// drawing can be had as a PNG image.
#pragma once

#include "WWindow.h"

#include <string>
#include <vector>

struct WPicturePoint {
    double x, y;
};

struct WPictureShape {
    enum class Ink {
        Solid,  // a body: lightly filled, outlined
        Band,   // a region on a body: filled darker, no outline
        Line,   // a plain line
        Dashed, // a hidden edge
        Mark,   // a mark the eye should find: heavier, in the look's accent where it reads
        Faint,  // drawn lightly over the rest
    };
    Ink ink = Ink::Line;
    bool closed = false; // a polygon, else an open line through the points
    std::vector<WPicturePoint> points;
};

struct WPictureLabel {
    WPicturePoint at;
    std::string text;
    bool above = true; // the text's baseline above the point, else its top below it
};

struct WPictureContent {
    std::vector<WPictureShape> shapes;
    std::vector<WPictureLabel> labels;
};

class WPicture : public WWindow {
public:
    ~WPicture() override;
    // The widget of a template item of this kind.
    static QWidget *MakeWidget(const DialogItem &item, QWidget *parent);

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
