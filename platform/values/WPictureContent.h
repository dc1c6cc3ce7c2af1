// What a WPicture draws: shapes and labels in the program's own units, x to
// the right and y up, each shape naming an ink, never a colour. Plain values.
#pragma once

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
