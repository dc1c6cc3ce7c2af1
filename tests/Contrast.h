// The tests' own statement of the accessibility guidelines' contrast ratio,
// 1 to 21 (relative luminance of sRGB, of the 8 bits a channel the screen
// shows), written apart from the program's so that it can judge it. The
// level for normal text is 4.5.
#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

inline double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](QColor c) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        c = c.toRgb();
        return 0.2126 * linear(c.red() / 255.0) + 0.7152 * linear(c.green() / 255.0) +
               0.0722 * linear(c.blue() / 255.0);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
