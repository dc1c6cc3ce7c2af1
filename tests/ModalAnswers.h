// Answering what a step brings up modally, from inside its own event loop:
// any modal by a test's own rule, a message box read and acknowledged, a
// file dialog given a name.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

// Answers whatever comes up modally (or as a popup) while a step runs, from
// inside its event loop: `answer` returns true once it has dealt with the
// widget. A modal left unanswered at the deadline is closed, so a fault ends
// the test instead of hanging it.
class ModalAnswers {
public:
    explicit ModalAnswers(std::function<bool(QWidget *)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            // A popup first (a menu the step opened), then the modal under
            // it: a popup the answer does not take (a file dialog's name
            // completer, shown late on a loaded machine) does not hide the
            // dialog or the message behind it.
            QWidget *modal = nullptr;
            for (QWidget *shown : {QApplication::activePopupWidget(), QApplication::activeModalWidget()}) {
                if (!shown)
                    continue;
                modal = shown;
                if (m_answer(shown)) {
                    ++m_answered;
                    return;
                }
            }
            if (!modal)
                return;
            if (m_deadline.hasExpired()) {
                m_fault = QStringLiteral("left open: %1").arg(QLatin1String(modal->metaObject()->className()));
                modal->close();
            }
        });
        m_timer.start();
    }
    int answered() const { return m_answered; }
    const QString &fault() const { return m_fault; }

private:
    std::function<bool(QWidget *)> m_answer;
    QTimer m_timer;
    QDeadlineTimer m_deadline{20000};
    int m_answered = 0;
    QString m_fault;
};

// The message of a message box, once shown, acknowledged.
inline bool acknowledge(QWidget *modal, QString &message)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box || !box->isVisible())
        return false;
    message = box->text();
    box->accept();
    return true;
}

// Names the file in the save dialog and presses Save.
inline bool chooseFile(QWidget *modal, const QString &path)
{
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    if (!dialog || !dialog->isVisible())
        return false;
    // A file the dialog selected in its list (the one it was opened with,
    // once its folder has loaded) outranks a typed name when it accepts;
    // a user typing clears it by the time they press Open, the test at once.
    for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
        if (view->selectionModel())
            view->selectionModel()->clearSelection();
    // Typed into the dialog's name box, as a user types a whole path there;
    // selectFile() alone leaves Qt 6.8's dialog without a name to accept.
    if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
        name->setText(path);
    else
        dialog->selectFile(path);
    // The dialog's own accept, as its Save button runs it.
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    return true;
}
