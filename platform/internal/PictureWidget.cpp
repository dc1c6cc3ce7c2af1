/*
 * Fits a picture's shapes and labels into a rectangle and paints them in colours taken from a
 * palette. A first pass over the points finds their bounds, from which one scale for both axes and
 * the mapping to the device follow; shapes are then drawn in their order and the labels over them.
 * The widget passes its own rectangle, palette and font to the same routine that serves other
 * painters.
 */
#include "PictureWidget.h"

#include "Contrast.h"
#include "QtSupport.h"
#include "WPictureContent.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Goes from a at t = 0 to b at t = 1: black text over white at 0.15 gives a light grey of 0.85.
QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

void paintPicture(QPainter &p, const QRectF &area, const QPalette &palette, const QFont &font,
                  const WPictureContent &content, double unit)
{
    const QColor back = palette.color(QPalette::Base), text = palette.color(QPalette::Text);
    p.fillRect(area, back);
    // The bounds start inverted, so the first point sets all four, and a picture without points
    // fails the width check below.
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const auto &s : content.shapes)
        for (const auto &pt : s.points) {
            // std::min and std::max would pass over a NaN here, and it would then reach the
            // polygon; the area is left as plain background instead.
            if (!std::isfinite(pt.x) || !std::isfinite(pt.y))
                return;
            x0 = std::min(x0, pt.x);
            x1 = std::max(x1, pt.x);
            y0 = std::min(y0, pt.y);
            y1 = std::max(y1, pt.y);
        }
    // A zero width would divide by zero below; a zero height, as of a level line, is let through,
    // and the 1e-9 there leaves the width to decide the scale.
    if (!(x1 > x0) || !(y1 >= y0))
        return;
    const QFontMetricsF metrics(font, p.device());
    // Room round the drawing for the labels above and below it.
    const double margin = 6 * unit, textRoom = content.labels.empty() ? 0 : metrics.height() + 2 * unit;
    const QRectF inner = area.adjusted(margin, margin + textRoom, -margin, -margin - textRoom);
    // The tighter axis decides: 200 by 100 of room for a drawing of 10 by 2 gives min(20, 50) =
    // 20.
    const double scale = std::min(inner.width() / (x1 - x0), inner.height() / std::max(y1 - y0, 1e-9));
    // An area smaller than its margins has a negative inner size and stops here.
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    // The middle of the bounds lands on the middle of the inner area; y is subtracted because it
    // grows upward in the content and downward on the device.
    const double ox = inner.center().x() - (x0 + x1) / 2 * scale, oy = inner.center().y() + (y0 + y1) / 2 * scale;
    auto map = [&](const WPicturePoint &pt) { return QPointF(ox + pt.x * scale, oy - pt.y * scale); };

    // The accent where it stands out from the background as a control's
    // boundary must (3 : 1), else the text colour.
    const QColor accent = wlooks::contrastRatio(palette.color(QPalette::Highlight), back) >= 3.0
                              ? palette.color(QPalette::Highlight)
                              : text;
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto &s : content.shapes) {
        QPolygonF poly;
        for (const auto &pt : s.points)
            poly << map(pt);
        QPen pen(text, 1.0 * unit);
        QBrush brush(Qt::NoBrush);
        switch (s.ink) {
        case WPictureShape::Ink::Solid:
            brush = mix(back, text, 0.15);
            break;
        case WPictureShape::Ink::Band:
            pen = Qt::NoPen;
            brush = mix(back, text, 0.45);
            break;
        case WPictureShape::Ink::Line:
            break;
        case WPictureShape::Ink::Dashed:
            pen.setStyle(Qt::DashLine);
            break;
        case WPictureShape::Ink::Mark:
            pen = QPen(accent, 2.0 * unit);
            brush = s.closed ? QBrush(accent) : QBrush(Qt::NoBrush);
            break;
        case WPictureShape::Ink::Faint:
            pen = QPen(mix(back, text, 0.55), 1.5 * unit);
            break;
        }
        p.setPen(pen);
        p.setBrush(brush);
        if (s.closed)
            p.drawPolygon(poly);
        else
            p.drawPolyline(poly);
    }
    p.setFont(font);
    p.setPen(text);
    for (const auto &l : content.labels) {
        const QString t = wqt::toQString(WString(l.text));
        const QPointF at = map(l.at);
        const double w = metrics.horizontalAdvance(t);
        const double x = std::clamp(at.x() - w / 2, area.left() + 2 * unit, area.right() - 2 * unit - w);
        // drawText takes the baseline, so the descent or ascent is added to keep the text itself 3
        // units clear of its point.
        const double y = l.above ? at.y() - 3 * unit - metrics.descent() : at.y() + 3 * unit + metrics.ascent();
        p.drawText(QPointF(x, y), t);
    }
}

namespace {

} // namespace

PictureWidget::PictureWidget(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void PictureWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (content)
        paintPicture(p, rect(), palette(), font(), *content);
}

