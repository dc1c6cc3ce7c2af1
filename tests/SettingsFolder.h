// Settings of the test's own: a new folder for each test, which
// XDG_CONFIG_HOME names, and the settings file written there before a form
// starts on it.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class SettingsFolder {
public:
    // False when no folder could be made.
    bool make()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid())
            return false;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->path()));
        return true;
    }
    void drop() { m_dir.reset(); }
    QString path() const { return m_dir ? m_dir->path() : QString(); }
    QString file() const { return path() + QStringLiteral("/quellmark/barrel-weight-calculator.ini"); }
    // Writes `settings`, lines of the [General] group; none writes no file.
    bool write(const QByteArray &settings) const
    {
        if (settings.isEmpty())
            return true;
        QFile out(file());
        return QDir().mkpath(path() + QStringLiteral("/quellmark")) && out.open(QIODevice::WriteOnly)
               && out.write("[General]\n" + settings) > 0;
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};
