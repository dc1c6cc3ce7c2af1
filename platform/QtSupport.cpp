#include "QtSupport.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include <array>

namespace wqt {

namespace {

QString installedFace(const QString &face)
{
    // The old bitmap sans serif of the dialog templates has no Linux
    // counterpart. Dialog units scale with the font's average letter width,
    // so what matters is the width of capitals against that average: with
    // DejaVu Sans every caption of the templates fits its control, with the
    // Arial-metric faces the longest option caption is cut off.
    static const std::array<const char *, 5> sansSerif = {"Microsoft Sans Serif", "DejaVu Sans",
                                                          "Liberation Sans", "Arimo", "Arial"};
    const QStringList families = QFontDatabase::families();
    if (families.contains(face, Qt::CaseInsensitive))
        return face;
    if (face.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
        for (const char *candidate : sansSerif) {
            if (families.contains(QLatin1String(candidate), Qt::CaseInsensitive))
                return QLatin1String(candidate);
        }
    }
    return face;
}

} // namespace

QFont toQFont(const WFont &font)
{
    static QHash<QString, QString> cache;
    const QString wanted = QString::fromStdString(font.Face());
    auto found = cache.find(wanted);
    if (found == cache.end())
        found = cache.insert(wanted, installedFace(wanted));
    QFont result(*found);
    result.setPointSizeF(font.PointSize());
    result.setBold(font.Bold());
    result.setStyleHint(QFont::SansSerif);
    return result;
}

QColor toQColor(const WColor &color, const QWidget *widget)
{
    const QPalette palette = widget ? widget->palette() : QGuiApplication::palette();
    if (const auto &role = color.SystemRole()) {
        switch (*role) {
        case WColor::System::InfoBackground:
            return palette.color(QPalette::ToolTipBase);
        case WColor::System::Desktop:
            // There is no desktop colour in a toolkit palette; the selection
            // colour is the system's strong accent, which is what it looked like.
            return palette.color(QPalette::Highlight);
        case WColor::System::Highlight3D:
            return palette.color(QPalette::Light);
        }
    }
    return QColor::fromRgb(color.Rgb());
}

} // namespace wqt
