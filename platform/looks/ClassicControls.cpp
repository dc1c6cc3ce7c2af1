#include "ClassicControls.h"

#include <QCheckBox>
#include <QPalette>

namespace wlooks {

QMargins classicTextMargins(const QRect &contents, const QMargins &current, const QSize &size)
{
    constexpr int classicEdge = 2;
    constexpr int classicMargin = 1;
    // QLineEdit keeps this much between its contents and the text (its
    // private horizontal margin; checked on Qt 6.4).
    constexpr int innerMargin = 2;
    QMargins margins = current;
    const int wide = contents.width() - margins.left() - margins.right() - 2 * innerMargin;
    const int high = contents.height() - margins.top() - margins.bottom();
    const int classicWide = size.width() - 2 * (classicEdge + classicMargin);
    const int classicHigh = size.height() - 2 * classicEdge;
    if (wide < classicWide) {
        const int more = classicWide - wide;
        margins.setLeft(margins.left() - more / 2);
        margins.setRight(margins.right() - (more - more / 2));
    }
    if (high < classicHigh) {
        const int more = classicHigh - high;
        margins.setTop(margins.top() - more / 2);
        margins.setBottom(margins.bottom() - (more - more / 2));
    }
    return margins;
}

void hideCaptionLineBehind(QCheckBox *box)
{
    // It is the window's own colour, not the button face's.
    box->setBackgroundRole(QPalette::Window);
    box->setAutoFillBackground(true);
}

} // namespace wlooks
