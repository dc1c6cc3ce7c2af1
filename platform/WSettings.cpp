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
    m_owned.clear();
    m_writeWhole = false;
    const QString name = QString::fromStdString(m_fileName);
    if (name.isEmpty() || !QFileInfo::exists(name))
        return Loaded::Missing;
    // Settings take a few hundred bytes; a file far larger is damage, and
    // reading it would hold up the start for seconds.
    if (QFileInfo(name).size() > maxFileSize) {
        m_writeWhole = true;
        return Loaded::TooLarge;
    }
    QFile file(name);
    if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly) || !isText(file.readAll())) {
        m_writeWhole = true;
        return Loaded::Unreadable;
    }
    file.close();
    const QSettings settings(name, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        m_writeWhole = true;
        return Loaded::Unreadable;
    }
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
    return Write({std::string(key)});
}

bool WSettings::Remove(std::string_view key)
{
    const std::string exact(key);
    const std::string under = exact + '/';
    std::vector<std::string> changed;
    for (auto it = m_values.begin(); it != m_values.end();) {
        if (it->first == exact || it->first.compare(0, under.size(), under) == 0) {
            changed.push_back(it->first);
            it = m_values.erase(it);
        } else {
            ++it;
        }
    }
    return Write(changed);
}

void WSettings::Assume(std::map<std::string, std::string> values) { m_owned = std::move(values); }

bool WSettings::Replace(std::map<std::string, std::string> values)
{
    std::vector<std::string> changed;
    for (const auto &[key, value] : values)
        if (const auto was = m_owned.find(key); was == m_owned.end() || was->second != value) {
            changed.push_back(key);
            m_values[key] = value;
        }
    for (const auto &[key, value] : m_owned)
        if (!values.contains(key)) {
            changed.push_back(key);
            m_values.erase(key);
        }
    m_owned = std::move(values);
    return Write(changed);
}

bool WSettings::Write(const std::vector<std::string> &changed)
{
    const QString name = QString::fromStdString(m_fileName);
    if (name.isEmpty())
        return false;
    if (!QDir().mkpath(QFileInfo(name).absolutePath()))
        return false;
    // The file as another copy may have left it is read afresh, and only
    // these keys change in it; the toolkit writes it under a lock of its
    // own, so two copies writing at once each keep their keys.
    QSettings settings(name, QSettings::IniFormat);
    if (m_writeWhole) {
        // A damaged file's remains give way to the settings in force.
        settings.clear();
        for (const auto &[key, value] : m_values)
            settings.setValue(QString::fromStdString(key), QString::fromStdString(value));
    } else {
        for (const std::string &key : changed) {
            const auto now = m_values.find(key);
            if (now == m_values.end())
                settings.remove(QString::fromStdString(key));
            else
                settings.setValue(QString::fromStdString(key), QString::fromStdString(now->second));
        }
    }
    settings.sync();
    const bool written = settings.status() == QSettings::NoError;
    if (written)
        m_writeWhole = false;
    return written;
}
