#include "FocusFrame.h"

#include "Contrast.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace wlooks {

namespace {

constexpr double boundaryContrast = 3.0;

// Follows the focus: the focused control is watched for its paints, and
// after each the frame is drawn over what the control drew. Only the one
// control is watched at a time, and it is repainted when it gains or
// loses the frame.
class FocusFramePainter final : public QObject {
public:
    explicit FocusFramePainter(QObject *parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
        follow(QApplication::focusWidget());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_control.data())
            return false;
        if (event->type() == QEvent::DynamicPropertyChange
            && static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == focusFrameInsetProperty) {
            m_control->update();
        } else if (event->type() == QEvent::Paint) {
            // The control paints itself as always, then the frame goes on top;
            // its children (a list's rows) paint after, inside the frame.
            watched->event(event);
            paintFrame(*m_control);
            return true;
        }
        return false;
    }

private:
    void follow(QWidget *now)
    {
        // A window focused as a whole has no control to frame.
        if (now && now->isWindow())
            now = nullptr;
        if (now == m_control.data())
            return;
        if (QWidget *was = m_control.data()) {
            was->removeEventFilter(this);
            was->update();
        }
        m_control = now;
        if (now) {
            now->installEventFilter(this);
            now->update();
        }
    }

    static void paintFrame(QWidget &control)
    {
        const FocusFrameColours colours = focusFrameColours(control.palette());
        const int inset = std::max(0, control.property(focusFrameInsetProperty).toInt());
        const QRect outer = control.rect().adjusted(inset, inset, -inset, -inset);
        if (outer.width() < 6 || outer.height() < 6)
            return;
        QPainter painter(&control);
        const auto ring = [&painter](const QRect &r, const QColor &colour) {
            painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), colour);
            painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colour);
            painter.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), colour);
            painter.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), colour);
        };
        ring(outer, colours.outer);
        ring(outer.adjusted(1, 1, -1, -1), colours.outer);
        ring(outer.adjusted(2, 2, -2, -2), colours.inner);
    }

    QPointer<QWidget> m_control;
};

} // namespace

FocusFrameColours focusFrameColours(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor highlight = palette.color(QPalette::Highlight);
    FocusFrameColours colours;
    colours.outer = contrastRatio(highlight, window) >= boundaryContrast ? highlight
                                                                         : palette.color(QPalette::WindowText);
    // Of the colours made to be read on the outer one, the one that stands
    // out most from it.
    const QColor onOuter = colours.outer == highlight ? palette.color(QPalette::HighlightedText) : window;
    colours.inner = contrastRatio(onOuter, colours.outer) >= contrastRatio(window, colours.outer) ? onOuter : window;
    return colours;
}

void ShowFocusFrames()
{
    static QPointer<QObject> painter;
    if (painter || !qApp)
        return;
    painter = new FocusFramePainter(qApp);
}

} // namespace wlooks
