// The drawing surface of a WPicture, and the painting of its content onto
// any painter: the widget, an image, a printed page. Inside the platform
// layer only.
#pragma once

#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QRectF>
#include <QWidget>

struct WPictureContent;

class PictureWidget final : public QWidget {
public:
    explicit PictureWidget(QWidget *parent);
    // What it paints; null paints nothing (the W object is gone).
    const WPictureContent *content = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// `unit` is the device's units per screen pixel: pens, margins and gaps grow
// with it, so a page at printer resolution looks as the window does.
void paintPicture(QPainter &painter, const QRectF &area, const QPalette &palette, const QFont &font,
                  const WPictureContent &content, double unit = 1.0);
