// Print Page while the print server takes connections but answers nothing
// (a private server, tests/cupsd/start.sh, paused with SIGSTOP by its pid):
// how long the event loop was ever kept from turning, from the click until
// the print dialog is up, and how long that took. The window must go on
// painting however long the server stays silent.
#include "CalcForm.h"
#include "CupsdState.h"
#include "FormDriver.h"
#include "harness.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>

#include <signal.h>

namespace {

void silentServer(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString stateFile = dir.filePath("cupsd.state");
    QProcess::execute("bash", {BWC_CUPSD_DIR "/start.sh", stateFile});
    auto server = cupsdState(stateFile);
    if (!server.count("PID")) {
        state.SkipWithError(qPrintable("no private print server: " + server["UNAVAILABLE"]));
        return;
    }
    const pid_t pid = static_cast<pid_t>(server["PID"].toLongLong());
    const QByteArray previousServer = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", server["SOCKET"].toUtf8());
    ::kill(pid, SIGSTOP);

    bench::form();
    QWidget *button = bench::child("buttonPrint");
    QElapsedTimer clock;
    double last = 0, longest = 0, untilDialog = 0;
    // Acknowledges the message, notes when the dialog is up and closes it.
    bool dialogUp = false;
    QTimer answer;
    answer.setInterval(1);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            box->accept();
        else if (auto *dialog = asPrintDialog(modal)) {
            dialogUp = true;
            untilDialog = clock.nsecsElapsed() / 1e6;
            dialog->reject();
        }
    });
    // The loop's heartbeat: the longest gap between two of its beats.
    QTimer beat;
    beat.setInterval(0);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const double at = clock.nsecsElapsed() / 1e6;
        longest = std::max(longest, at - last);
        last = at;
    });

    for (auto _ : state) {
        dialogUp = false;
        untilDialog = 0;
        answer.start();
        clock.start();
        last = 0;
        beat.start();
        bench::click(button);
        beat.stop();
        answer.stop();
    }
    ::kill(pid, SIGCONT);
    QProcess::execute("bash", {BWC_CUPSD_DIR "/stop.sh", stateFile});
    qputenv("CUPS_SERVER", previousServer);
    if (!dialogUp)
        state.SkipWithError("the print dialog never came up");
    state.counters["longestBlockMs"] = longest;
    state.counters["untilDialogMs"] = untilDialog;
}

} // namespace

void bench::registerServer()
{
    benchmark::RegisterBenchmark("print/silentServer", silentServer)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}
