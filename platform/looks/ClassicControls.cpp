/*
 * Gives text boxes back the text room a style's padding takes, and makes check boxes paint over
 * what lies behind them. The widget's kind picks the path: a text box has its style asked for the
 * contents rectangle, from which new text margins are worked out and set, while a check box only
 * gets an opaque background.
 */
#include "ClassicControls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

namespace wlooks {

QMargins classicTextMargins(const QRect &contents, const QMargins &current, const QSize &size)
{
    constexpr int classicEdge = 2;
    constexpr int classicMargin = 1;
    // QLineEdit keeps this much between its contents and the text (its
    // private horizontal margin; checked on Qt 6.4).
    constexpr int innerMargin = 2;
    QMargins margins = current;
    // The present margins count here, so negative ones set by an earlier call add room and a
    // repeated call changes nothing.
    const int wide = contents.width() - margins.left() - margins.right() - 2 * innerMargin;
    const int high = contents.height() - margins.top() - margins.bottom();
    const int classicWide = size.width() - 2 * (classicEdge + classicMargin);
    const int classicHigh = size.height() - 2 * classicEdge;
    if (wide < classicWide) {
        // A box 100 wide wants 94; contents of 91 with no margins leave 87, so of the missing 7
        // the left margin gives 3 and the right 4.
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

void keepClassicTextRoom(QLineEdit *box)
{
    // Until it is polished, the style may not have made its own changes to the box, so
    // measurements could be out of date.
    if (!box->testAttribute(Qt::WA_WState_Polished))
        return;
    // The box's own style option, as it draws its frame with it.
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->contentsRect();
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (box->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    const QMargins margins = classicTextMargins(contents, box->textMargins(), box->size());
    if (margins != box->textMargins())
        box->setTextMargins(margins);
}

void keepClassicLook(QWidget *widget)
{
    if (auto *box = qobject_cast<QLineEdit *>(widget))
        keepClassicTextRoom(box);
    else if (auto *check = qobject_cast<QCheckBox *>(widget))
        hideCaptionLineBehind(check);
}

void hideCaptionLineBehind(QCheckBox *box)
{
    // It is the window's own colour, not the button face's.
    box->setBackgroundRole(QPalette::Window);
    // The role only picks the colour; without the fill, the parent's drawing would show through.
    box->setAutoFillBackground(true);
}

} // namespace wlooks
