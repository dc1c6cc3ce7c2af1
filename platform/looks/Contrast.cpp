#include "Contrast.h"

#include <algorithm>
#include <cmath>

namespace wlooks {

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

} // namespace wlooks
