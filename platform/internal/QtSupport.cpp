#include "QtSupport.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include <string>
#include <vector>

namespace wqt {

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
    QFont result(QString::fromStdString(font.InstalledFace()));
    result.setPointSizeF(font.PointSize());
    result.setBold(font.Bold());
    result.setStyleHint(QFont::SansSerif);
    made.push_back({font.Face(), font.PointSize(), font.Bold(), result});
    return result;
}

QColor toQColor(const WColor &color, const QWidget *widget)
{
    return toQColor(color, widget ? widget->palette() : QGuiApplication::palette());
}

QColor toQColor(const WColor &color, const QPalette &palette)
{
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
