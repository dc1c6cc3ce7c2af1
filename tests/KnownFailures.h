// Failures a test shows that are the toolkit's and that the program cannot
// mend, kept as data in tests/known-failures.txt (built into the test as a
// resource) rather than as prose: each line names a test function, a data
// row, the run it fails in (an environment variable and its value, which
// the test registration sets) and the toolkit versions it was seen on, then
// why. A test asks before its comparison, which QEXPECT_FAIL then marks;
// should the comparison pass (the toolkit mended), QtTest fails the run, so
// that the line is taken out.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>
#include <QtGlobal>

namespace knownfailures {

struct Entry {
    QString function, row, variable, value;
    QByteArray why; // kept for the run: QEXPECT_FAIL holds on to its text
};

inline const QList<Entry> &entries()
{
    static const QList<Entry> all = [] {
        QList<Entry> read;
        QFile file(QStringLiteral(":/tests/known-failures.txt"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            qFatal("the list of known failures is not built into this test");
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList fields = line.split(u'|');
            const QStringList when = fields.value(2).trimmed().split(u'=');
            if (fields.size() != 5 || when.size() != 2)
                qFatal("a line of the known failures is not function | row | VARIABLE=value | versions | why: %s",
                       qPrintable(line));
            read.append({fields[0].trimmed(), fields[1].trimmed(), when[0], when[1],
                         (fields[4].trimmed() + QStringLiteral(" (seen on ") + fields[3].trimmed() + u')').toUtf8()});
        }
        return read;
    }();
    return all;
}

// The known failure of `function`'s data row `row` in this run, or null.
inline const Entry *find(const QString &function, const QString &row)
{
    for (const Entry &entry : entries())
        if (entry.function == function && entry.row == row && qEnvironmentVariable(qPrintable(entry.variable)) == entry.value)
            return &entry;
    return nullptr;
}

// The known failure of the running test function and data row, or null.
inline const Entry *current()
{
    return find(QString::fromLatin1(QTest::currentTestFunction()), QString::fromUtf8(QTest::currentDataTag()));
}

} // namespace knownfailures

// Marks the next comparison as a known failure where the list names this
// function, row and run.
#define EXPECT_KNOWN_FAILURE()                                                                                 \
    do {                                                                                                       \
        if (const knownfailures::Entry *known = knownfailures::current())                                      \
            QEXPECT_FAIL("", known->why.constData(), Continue);                                               \
    } while (false)
