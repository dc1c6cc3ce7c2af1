// The progress of a long print: it comes up with the program's name whole
// in its caption, and a task of one long step shows it all the same and sees
// Cancel while the step number has not moved.
#include "PrintedPages.h"
#include "WProgressDialog.h"

#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QStyle>

class TestPrintProgress : public QObject {
    Q_OBJECT

private slots:
    void init();
    void progressCaptionShownWhole();
    void progressOfOneLongStep();
};

void TestPrintProgress::init() { skipOnWindows(); }

// The progress of a long print comes up with its caption, the program's
// name, whole:
// the dialog is wide enough for it in a bold title font and the title bar's
// icon and buttons beside it.
void TestPrintProgress::progressCaptionShownWhole()
{
    // The name the program gives itself (as its application name, which
    // the display name falls back to).
    const QString testName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Barrel Weight Calculator");
    const auto restore = qScopeGuard([&testName] { QCoreApplication::setApplicationName(testName); });
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    // It comes up at the first step once its delay has passed; none here.
    WProgressDialog::SetShowDelay(0);
    const auto delay = qScopeGuard([] { WProgressDialog::SetShowDelay(WProgressDialog::defaultShowDelayMs); });
    WProgressDialog progress;
    progress.SetOwner(&form);
    progress.Start("Printing...", 3);
    QVERIFY(progress.Step(1));
    auto *dialog = form.GetWidget()->findChild<QProgressDialog *>();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    const QString caption = QGuiApplication::applicationDisplayName();
    QVERIFY(!caption.isEmpty());
    QCOMPARE(dialog->windowTitle(), caption);
    QFont bold = dialog->font();
    bold.setBold(true);
    const int titleBar = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog);
    QVERIFY2(dialog->width() >= QFontMetrics(bold).horizontalAdvance(caption) + 4 * titleBar,
             qPrintable(QString("%1 px wide for \"%2\"").arg(dialog->width()).arg(caption)));
    progress.Finish();
}

// A task of one step that takes long, as one page of long rows does: its
// progress comes up once its delay has passed all the same, though the step
// number never moves, and Cancel is seen while it has not moved (the print
// asks between rows).
void TestPrintProgress::progressOfOneLongStep()
{
    CalcForm form;
    QVERIFY(form.Create(nullptr));
    WProgressDialog::SetShowDelay(50);
    const auto delay = qScopeGuard([] { WProgressDialog::SetShowDelay(WProgressDialog::defaultShowDelayMs); });
    WProgressDialog progress;
    progress.SetOwner(&form);
    progress.Start("Printing...", 1);
    ProgressCanceller canceller;
    // Only a safeguard against a progress that never shows.
    const QDeadlineTimer giveUp(20000);
    bool going = true;
    while (going && !giveUp.hasExpired()) {
        QTest::qSleep(2); // a row being drawn
        going = progress.Step(0);
    }
    progress.Finish();
    QVERIFY(canceller.pressed());
    QVERIFY(!going);
}

QTEST_MAIN(TestPrintProgress)
#include "tst_print_progress.moc"
