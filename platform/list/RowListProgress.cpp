/*
 * Lays a strip with a bar and a Cancel button over the bottom of a scroll area. A progress report
 * that finds the strip hidden shows and places it; later ones change only its contents. While it
 * is visible, an event filter places it again when the list moves or is resized. Cancel only calls
 * the owner's callback: the strip stays until it is finished.
 */
#include "RowListProgress.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QToolButton>

#include <algorithm>

RowListProgress::RowListProgress(QAbstractScrollArea *list, std::function<void(int)> margins)
    : QWidget(list->parentWidget()), m_list(list), m_margins(std::move(margins)), m_bar(new QProgressBar(this)),
      m_cancel(new QToolButton(this))
{
    setObjectName(list->objectName() + QStringLiteral("Progress"));
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(2);
    m_bar->setTextVisible(true);
    m_bar->setObjectName(objectName() + QStringLiteral("Bar"));
    layout->addWidget(m_bar, 1);
    m_cancel->setText(QStringLiteral("Cancel"));
    m_cancel->setObjectName(objectName() + QStringLiteral("Cancel"));
    m_cancel->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(m_cancel);
    connect(m_cancel, &QToolButton::clicked, this, [this] {
        if (cancelled)
            cancelled();
    });
    hide();
    m_list->installEventFilter(this);
    // The strip is the list's sibling, not its child, so the list's end would not delete it.
    connect(m_list, &QObject::destroyed, this, &QObject::deleteLater);
}

void RowListProgress::setProgress(const QString &label, int done, int total, bool cancellable)
{
    const bool wasShown = isVisible();
    // A total not yet known: the file is being read.
    const QString name = total < 0 ? label + QStringLiteral(": reading the file")
                                   : label + QStringLiteral(": %1 of %2 rows").arg(done).arg(total);
    // The text as it stands, not the toolkit's percentage.
    QString format = name;
    format.replace(QLatin1Char('%'), QStringLiteral("%%"));
    m_bar->setFormat(format);
    // A range of 0 to 0 makes the bar a busy indicator, so a known total of 0 gets 0 to 1 instead.
    m_bar->setRange(0, total < 0 ? 0 : std::max(total, 1));
    m_bar->setValue(total < 0 ? 0 : std::min(done, std::max(total, 1)));
    if (m_bar->accessibleName() != label) {
        m_bar->setAccessibleName(label);
        QAccessibleEvent named(m_bar, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
    m_bar->setAccessibleDescription(name);
    m_cancel->setVisible(cancellable);
    if (!wasShown) {
        show();
        raise();
        // The event filter skips a hidden strip, so its place may be out of date by now.
        place();
    }
}

void RowListProgress::finish()
{
    if (!isVisible())
        return;
    hide();
    m_margins(0);
}

bool RowListProgress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && isVisible()
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        place();
    return QWidget::eventFilter(watched, event);
}

void RowListProgress::place()
{
    // Inside the list's frame, across its bottom; the rows end above it.
    const int frame = m_list->frameWidth();
    const int height = sizeHint().height();
    const QRect list = m_list->geometry();
    // bottom() is the last pixel inside, hence the + 1: with top 0, height 100, frame 1 and a
    // strip of 20, it covers 79 to 98 and leaves 99 to the frame.
    setGeometry(list.left() + frame, list.bottom() - frame - height + 1, list.width() - 2 * frame, height);
    m_margins(height);
}
