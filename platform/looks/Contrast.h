// How readable a text colour is on a background colour, and the nearest
// readable background of the same hue. Inside the platform layer only.
#pragma once

#include <QColor>

namespace wlooks {

// The contrast ratio of two colours, 1 to 21, as accessibility guidelines
// measure it (relative luminance of sRGB).
double contrastRatio(const QColor &a, const QColor &b);
// The ratio below which a text is hard to read (the guidelines' level AA
// for normal text).
constexpr double minimumContrast = 4.5;
// `back` with its hue and saturation kept, darkened or lightened just so far
// that `text` on it reaches the minimum contrast; `back` itself when it
// already does.
QColor readableBackground(const QColor &back, const QColor &text);

} // namespace wlooks
