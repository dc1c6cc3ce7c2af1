#include "WSettings.h"

#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

#include <utility>

namespace {

QString toQ(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// A settings file is text: a NUL or bytes that are not UTF-8 mean another
// kind of file (or a damaged one), however the INI reader would take it.
bool isText(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return false;
    if (bytes.isEmpty())
        return true;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError() && !decoded.isNull();
}

} // namespace

WSettings::WSettings(std::string_view organisation, std::string_view application)
{
    const QString config = wqt::userFolder(wqt::UserFolder::config);
    // Without a home folder nothing is read or written.
    if (!config.isEmpty())
        m_fileName = (config + QLatin1Char('/') + toQ(organisation) + QLatin1Char('/') + toQ(application) +
                      QStringLiteral(".ini"))
                         .toStdString();
}

WSettings::Loaded WSettings::Load()
{
    m_values.clear();
    const QString name = QString::fromStdString(m_fileName);
    if (name.isEmpty() || !QFileInfo::exists(name))
        return Loaded::Missing;
    // Settings take a few hundred bytes; a file far larger is damage, and
    // reading it would hold up the start for seconds.
    if (QFileInfo(name).size() > maxFileSize)
        return Loaded::TooLarge;
    QFile file(name);
    if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly) || !isText(file.readAll()))
        return Loaded::Unreadable;
    file.close();
    const QSettings settings(name, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return Loaded::Unreadable;
    for (const QString &key : settings.allKeys())
        m_values[key.toStdString()] = settings.value(key).toString().toStdString();
    return Loaded::Read;
}

std::optional<std::string> WSettings::Get(std::string_view key) const
{
    const auto found = m_values.find(std::string(key));
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

bool WSettings::Set(std::string_view key, std::string_view value)
{
    m_values[std::string(key)] = std::string(value);
    return Write();
}

bool WSettings::Remove(std::string_view key)
{
    const std::string exact(key);
    const std::string under = exact + '/';
    for (auto it = m_values.begin(); it != m_values.end();) {
        if (it->first == exact || it->first.compare(0, under.size(), under) == 0)
            it = m_values.erase(it);
        else
            ++it;
    }
    return Write();
}

bool WSettings::Replace(std::map<std::string, std::string> values)
{
    m_values = std::move(values);
    return Write();
}

bool WSettings::Write() const
{
    const QString name = QString::fromStdString(m_fileName);
    if (name.isEmpty())
        return false;
    if (!QDir().mkpath(QFileInfo(name).absolutePath()))
        return false;
    QSettings settings(name, QSettings::IniFormat);
    // Whatever the file held before (a damaged file's remains among it)
    // gives way to the settings in force.
    settings.clear();
    for (const auto &[key, value] : m_values)
        settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
    settings.sync();
    return settings.status() == QSettings::NoError;
}
