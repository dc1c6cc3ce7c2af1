// Conversions between the W value types and the toolkit's; used inside the
// platform layer only.
#pragma once

#include "WFont.h"
#include "WString.h"

#include <QColor>
#include <QFont>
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

} // namespace wqt
