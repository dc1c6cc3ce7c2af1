#include "QtSupport.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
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

namespace {

double relativeLuminance(const QColor &color)
{
    // Of the 8 bits a channel that the screen shows, not the finer value
    // the colour may hold.
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QRgb rgb = color.rgb();
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableBackground(const QColor &back, const QColor &text)
{
    if (contrastRatio(back, text) >= minimumContrast)
        return back;
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    float alpha = 1;
    back.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);
    const auto at = [&](float l) { return QColor::fromRgba(QColor::fromHslF(hue, saturation, l, alpha).rgba()); };
    // Luminance grows with lightness at a fixed hue and saturation, so the
    // contrast changes one way on each side; a light text wants a darker
    // background first. Black or white always reaches the minimum, so one
    // of the two directions does.
    const bool darken = relativeLuminance(text) > relativeLuminance(back);
    for (const bool down : {darken, !darken}) {
        const float end = down ? 0.0f : 1.0f;
        if (contrastRatio(at(end), text) < minimumContrast)
            continue;
        // The nearest lightness to the original one that is readable.
        float readable = end;
        float unreadable = lightness;
        for (int step = 0; step < 24; ++step) {
            const float middle = (readable + unreadable) / 2;
            (contrastRatio(at(middle), text) >= minimumContrast ? readable : unreadable) = middle;
        }
        return at(readable);
    }
    return back;
}

} // namespace wqt
