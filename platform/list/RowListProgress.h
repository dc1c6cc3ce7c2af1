// The progress of rows coming into a list, shown along the list's bottom
// edge, inside its frame, while they come: what comes in, the rows so far
// and of how many, and a Cancel button when the rows can be taken back. A
// window whose layout is fixed has no other room for it. It is a sibling
// of the list in the window, so that a screen reader finds it beside the
// list and is told each change of its value. Inside the platform layer
// only.
#pragma once

#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class QProgressBar;
class QToolButton;

class RowListProgress final : public QWidget {
public:
    // Follows `list` wherever it goes; `margins` gives the list room at its
    // bottom for the strip (its height, 0 when gone).
    RowListProgress(QAbstractScrollArea *list, std::function<void(int)> margins);

    void setProgress(const QString &label, int done, int total, bool cancellable);
    void finish();
    // Called when the user cancels.
    std::function<void()> cancelled;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QAbstractScrollArea *m_list;
    std::function<void(int)> m_margins;
    QProgressBar *m_bar;
    QToolButton *m_cancel;
};
