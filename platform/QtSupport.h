// Conversions between the W value types and the toolkit's; used inside the
// platform layer only.
#pragma once

#include "WFont.h"
#include "WString.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QWidget;

namespace wqt {

inline QString toQString(const WString &text) { return QString::fromUtf8(text.str()); }
inline WString fromQString(const QString &text) { return WString(text.toUtf8().toStdString()); }

// The toolkit font for a description. A face that is not installed is
// replaced by the first installed one of a short list of metric-compatible
// equivalents, so the dialog-unit layout comes out the same everywhere.
QFont toQFont(const WFont &font);
QColor toQColor(const WColor &color, const QWidget *widget);
// The same against a given palette, which supplies the system colours.
QColor toQColor(const WColor &color, const QPalette &palette);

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

} // namespace wqt
