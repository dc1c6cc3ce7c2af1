// Painting a WPicture's content onto any painter: the widget, an image, a
// printed page (defined in WPicture.cpp). Inside the platform layer only.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QRectF>

struct WPictureContent;

// `unit` is the device's units per screen pixel: pens, margins and gaps grow
// with it, so a page at printer resolution looks as the window does.
void paintPicture(QPainter &painter, const QRectF &area, const QPalette &palette, const QFont &font,
                  const WPictureContent &content, double unit = 1.0);
