// WSettings: the user's settings, plain strings under plain keys ("a/b"
// groups them), kept between runs in one INI file in the standard place for
// settings: <config>/<organisation>/<application>.ini, where <config> is
// $XDG_CONFIG_HOME (or ~/.config) on Linux and the local application data
// folder on Windows, unless XDG_CONFIG_HOME names a folder there too (so a
// test can give the program a folder of its own on either system); a
// relative XDG_CONFIG_HOME is ignored, and without a home folder there is
// no file (internal/UserFolders.h). The registry is never used. Load reads the file once.
// A change writes only the keys it changed into the file as it is on the
// disk then, so that another copy of the program running beside this one
// keeps the keys it wrote meanwhile; a file that could not be read is
// written whole with the settings in force. What the keys mean is the
// owner's business.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WSettings {
public:
    enum class Loaded {
        Missing,    // no file: nothing is set
        Read,       // the file's settings are in force
        Unreadable, // a file that is no settings file, or cannot be read: nothing is set
        TooLarge,   // a file over maxFileSize, not read: nothing is set
    };
    // 1 MiB: settings take a few hundred bytes.
    static constexpr long long maxFileSize = 1024 * 1024;

    WSettings(std::string_view organisation, std::string_view application);

    Loaded Load();
    std::string FileName() const { return m_fileName; }

    std::optional<std::string> Get(std::string_view key) const;
    // Every key in force with its value, in key order.
    std::map<std::string, std::string> Values() const { return m_values; }

    // Each writes the file; false when it could not be written (the change
    // still holds for this run).
    bool Set(std::string_view key, std::string_view value);
    // Removes `key` and every key under it ("custom" removes "custom/1/name").
    bool Remove(std::string_view key);
    // The owner's view of its keys once loaded, the defaults of those the
    // file lacks included; nothing is written. Replace compares with it.
    void Assume(std::map<std::string, std::string> values);
    // The owner's keys as `values`, in one write: only the keys that differ
    // from its view (Assume, or the last Replace) are written, those gone
    // from it removed; every other key stays as the file has it.
    bool Replace(std::map<std::string, std::string> values);

private:
    // Writes the keys `changed` (the value in force, or removed when none
    // is) into the file on the disk.
    bool Write(const std::vector<std::string> &changed);
    std::string m_fileName;
    std::map<std::string, std::string> m_values;
    std::map<std::string, std::string> m_owned;
    // The file's text could not be read: the next write replaces it whole.
    bool m_writeWhole = false;
};
