// The current test row run again in a child process of the test program,
// with an environment (and, on POSIX, a user) of the row's own: its failures
// and skips are the row's. The child knows itself by what the environment
// tells it.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QTest>

#include <functional>

inline void rowInChild(const QProcessEnvironment &environment, const std::function<void()> &inChild = {})
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
#ifndef Q_OS_WIN
    if (inChild)
        child.setChildProcessModifier(inChild);
#else
    // Windows has no step between fork and exec to run it in.
    Q_UNUSED(inChild);
#endif
    const QString row = QString::fromLatin1(QTest::currentTestFunction()) + ':' + QTest::currentDataTag();
    child.start(QCoreApplication::applicationFilePath(), {"-nocrashhandler", row});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(120000));
    const QString said = QString::fromLocal8Bit(child.readAll());
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) {
        // The child's SKIP line names the row, then gives its reason; its
        // other lines (a warning) may name the row too.
        const QString skipped = QString("::%1(%2) ").arg(row.section(':', 0, 0), QTest::currentDataTag());
        for (const QString &line : said.split('\n')) {
            const qsizetype skip = line.indexOf(skipped);
            if (line.startsWith("SKIP") && skip >= 0)
                QSKIP(qPrintable(line.mid(skip + skipped.size()).simplified()));
        }
    }
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(said));
}
