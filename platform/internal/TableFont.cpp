/*
 * Looks the face up in the font database at each call, with the system's fixed font as fallback.
 */
#include "TableFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace wfaces {

QFont tableNumberFont(double points)
{
    static const QString own = QStringLiteral("DejaVu Sans Mono");
    QFont font = QFontDatabase::families().contains(own) && QFontDatabase::isFixedPitch(own)
                     ? QFont(own)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Qt rejects sizes of zero or less.
    if (points > 0)
        font.setPointSizeF(points);
    return font;
}

} // namespace wfaces
