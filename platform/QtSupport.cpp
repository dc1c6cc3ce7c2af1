#include "QtSupport.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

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
    // One font object per description, handed out as copies: the controls
    // that share a description share its data, and the face is looked up
    // once. A form has a handful of descriptions.
    struct Made {
        std::string face;
        double points;
        bool bold;
        QFont font;
    };
    static std::vector<Made> made;
    for (const Made &m : made) {
        if (m.points == font.PointSize() && m.bold == font.Bold() && m.face == font.Face())
            return m.font;
    }
    QFont result(installedFace(QString::fromStdString(font.Face())));
    result.setPointSizeF(font.PointSize());
    result.setBold(font.Bold());
    result.setStyleHint(QFont::SansSerif);
    made.push_back({font.Face(), font.PointSize(), font.Bold(), result});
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
