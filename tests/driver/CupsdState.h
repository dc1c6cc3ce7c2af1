// What tests/cupsd/start.sh wrote about the private print server it started:
// its KEY=VALUE lines (DIR, SOCKET, PID, SPOOL, or UNAVAILABLE=<reason>).
#pragma once

#include <QFile>
#include <QString>

#include <map>

inline std::map<QString, QString> cupsdState(const QString &stateFile)
{
    std::map<QString, QString> state;
    QFile file(stateFile);
    if (!file.open(QIODevice::ReadOnly))
        return state;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            state[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
    }
    return state;
}
