/*
 * Lends the attached widget a pointer to the shapes held here, and draws PNG images from those
 * same shapes.
 */
#include "WPicture.h"

#include "PictureWidget.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

bool WPicture::Accepts(QWidget *widget) const { return dynamic_cast<PictureWidget *>(widget) != nullptr; }

WPicture::~WPicture()
{
    // The widget may outlive this object: it must not paint what is gone.
    if (auto *w = static_cast<PictureWidget *>(GetWidget()))
        w->content = nullptr;
}

void WPicture::Attached()
{
    auto *w = static_cast<PictureWidget *>(GetWidget());
    // Borrowed, not copied: SetContent assigns into the same m_content, so the pointer stays good
    // until the destructor clears it.
    w->content = &m_content;
    w->update();
}

void WPicture::SetContent(WPictureContent content)
{
    m_content = std::move(content);
    if (QWidget *w = GetWidget())
        w->update();
}

std::string WPicture::PngBytes(double scale) const
{
    const QWidget *w = GetWidget();
    if (!w)
        return {};
    // At scale 2 a 300 by 200 widget gives 600 by 400 pixels; the ratio keeps painting in widget
    // units.
    QImage image((QSizeF(w->size()) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    {
        QPainter p(&image);
        paintPicture(p, QRectF(QPointF(0, 0), QSizeF(w->size())), w->palette(), w->font(), m_content);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}
