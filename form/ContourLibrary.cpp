/*
 * Keeps the contours in memory as a mirror of a folder: the built-in ones first, then the files
 * that read and whose names are free. Save, Rename, Delete, Duplicate and Import change the disk
 * and then call Load instead of patching the list, so an index or reference into the entries must
 * not be relied on after them. Find compares names without regard to case, while fileFor turns a
 * name into a path and can give two names the same one, so a new name is checked both ways. A
 * fault comes back as text, and an empty string means success.
 */
#include "ContourLibrary.h"

#include "WDataFiles.h"
#include "WSaveFile.h"

#include "contourfile.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

constexpr std::string_view suffix = ".contour";
// Beside the kept table, in the program's own folder of the data folder.
constexpr std::string_view folderName = "barrel-weight-calculator/contours";

// A file name of the contour's name: the characters every system takes.
WString fileFor(const std::string &name)
{
    // "6.5/284" becomes "6.5_284.contour". "A/B" and "A_B" share one file, which is why callers
    // also ask whether the file exists. The cast to unsigned char is needed because isalnum is
    // undefined for negative values.
    std::string stem;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        stem += std::isalnum(u) || c == ' ' || c == '-' || c == '_' || c == '.' ? c : '_';
    }
    return wfiles::DataPath(WString(std::string(folderName) + "/" + stem + std::string(suffix)));
}

std::string lowered(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The file's base name, for a message.
std::string baseName(const WString &file)
{
    const std::string &path = file.str();
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

ContourLibrary::ContourLibrary(std::vector<calc::ShopContour> builtIn) : m_builtIn(std::move(builtIn)) { Load(); }

WString ContourLibrary::Folder() { return wfiles::DataPath(WString(std::string(folderName))); }

void ContourLibrary::Load()
{
    m_entries.clear();
    m_refused.clear();
    // The built-in ones go in first, so a file that carries one of their names is refused by the
    // Find below.
    for (const calc::ShopContour &c : m_builtIn)
        m_entries.push_back({c, true, {}});
    const WString folder = Folder();
    // Without a data folder the built-in contours are the whole list.
    if (folder.IsEmpty())
        return;
    for (const WString &file : wfiles::FilesIn(folder, suffix)) {
        std::string text;
        WString error;
        if (wfiles::ReadAll(file, text, error) != wfiles::ReadResult::read) {
            m_refused.push_back(baseName(file) + ": " + error.str());
            continue;
        }
        const calc::ContourRead read = calc::readContour(text);
        if (!read.contour) {
            m_refused.push_back(baseName(file) + ", line " + std::to_string(read.line) + ": " + read.reason);
            continue;
        }
        // Of two files with the same name inside, the first one listed is kept, whatever the files
        // themselves are called.
        if (Find(read.contour->name) >= 0) {
            m_refused.push_back(baseName(file) + ": another contour is named \"" + read.contour->name + "\"");
            continue;
        }
        m_entries.push_back({*read.contour, false, file});
    }
}

// "Heavy" and "HEAVY" are one name here.
int ContourLibrary::Find(const std::string &name) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (lowered(m_entries[i].contour.name) == lowered(name))
            return static_cast<int>(i);
    return -1;
}

// The entry numbered `except` does not count as taken, so a contour can keep its own name or
// change just its capitals. With the default of -1 no entry is passed over.
std::string ContourLibrary::NameReason(const std::string &name, int except) const
{
    if (name.empty() || name.find_first_not_of(' ') == std::string::npos)
        return "Give the contour a name.";
    if (name.find_first_of("\r\n\t") != std::string::npos)
        return "A name is one line.";
    const int taken = Find(name);
    if (taken >= 0 && taken != except && m_entries[static_cast<std::size_t>(taken)].builtIn)
        return "\"" + name + "\" is built in; give the contour a name of its own.";
    if (taken >= 0 && taken != except)
        return "Another contour is named \"" + name + "\".";
    return {};
}

// The steps stop at the first that fails, and ErrorText is asked after that one. Export comes here
// too, with a path the user picked, so nothing here depends on the contours folder.
std::string ContourLibrary::Write(WWindow *owner, const WString &file, const calc::ShopContour &contour)
{
    if (file.IsEmpty())
        return "there is no data folder to keep it in";
    if (!wfiles::MakeFolderFor(file))
        return "its folder could not be made";
    WSaveFile out;
    out.SetOwner(owner, WString("Save Contour"));
    if (!out.Open(file) || !out.Write(calc::contourText(contour)) || !out.Commit())
        return out.ErrorText().str();
    return {};
}

std::string ContourLibrary::Save(WWindow *owner, const calc::ShopContour &contour)
{
    const int at = Find(contour.name);
    if (at >= 0 && m_entries[static_cast<std::size_t>(at)].builtIn)
        return "\"" + contour.name + "\" is built in; give the contour a name of its own.";
    if (std::string reason = NameReason(contour.name, at); !reason.empty())
        return reason;
    // A known contour goes back to the file it was loaded from, even if that file is named
    // differently. A new one must not land on an existing file, which may be one that Load refused
    // or one whose name differs in a replaced character.
    const WString file = at >= 0 ? m_entries[static_cast<std::size_t>(at)].file : fileFor(contour.name);
    if (at < 0 && wfiles::Exists(file))
        return "a file of that name is in the folder already";
    std::string fault = Write(owner, file, contour);
    Load();
    return fault;
}

std::string ContourLibrary::Rename(WWindow *owner, int entry, const std::string &name)
{
    if (entry < 0 || static_cast<std::size_t>(entry) >= m_entries.size())
        return "there is no such contour";
    const Entry old = m_entries[static_cast<std::size_t>(entry)];
    if (old.builtIn)
        return "a built-in contour keeps its name; duplicate it";
    if (std::string reason = NameReason(name, entry); !reason.empty())
        return reason;
    calc::ShopContour renamed = old.contour;
    renamed.name = name;
    const WString file = fileFor(name);
    // The path stays the same when just a replaced character changes, as from "A/B" to "A_B"; the
    // file is then overwritten in place and must not be removed afterwards.
    if (file != old.file && wfiles::Exists(file))
        return "a file of that name is in the folder already";
    // The new file is written before the old one goes, so a failed write leaves the contour under
    // its old name.
    if (std::string fault = Write(owner, file, renamed); !fault.empty())
        return fault;
    if (file != old.file)
        wfiles::Remove(old.file);
    Load();
    return {};
}

std::string ContourLibrary::Delete(int entry)
{
    if (entry < 0 || static_cast<std::size_t>(entry) >= m_entries.size())
        return "there is no such contour";
    const Entry &e = m_entries[static_cast<std::size_t>(entry)];
    if (e.builtIn)
        return "a built-in contour cannot be deleted";
    // The file goes before Load, because `e` refers into the list that Load clears.
    const bool removed = wfiles::Remove(e.file);
    Load();
    return removed ? std::string() : "its file could not be removed";
}

// Tries the stem itself, then "stem 2", "stem 3" and so on, until neither an entry nor a file has
// the name.
std::string ContourLibrary::FreeName(const std::string &stem) const
{
    if (Find(stem) < 0 && !wfiles::Exists(fileFor(stem)))
        return stem;
    for (int n = 2;; ++n) {
        const std::string name = stem + " " + std::to_string(n);
        if (Find(name) < 0 && !wfiles::Exists(fileFor(name)))
            return name;
    }
}

std::string ContourLibrary::Duplicate(WWindow *owner, int entry, std::string &made)
{
    if (entry < 0 || static_cast<std::size_t>(entry) >= m_entries.size())
        return "there is no such contour";
    calc::ShopContour copy = m_entries[static_cast<std::size_t>(entry)].contour;
    copy.name = FreeName(copy.name + " copy");
    made = copy.name;
    std::string fault = Write(owner, fileFor(copy.name), copy);
    Load();
    return fault;
}

std::string ContourLibrary::Import(WWindow *owner, const WString &file, std::string &made)
{
    std::string text;
    WString error;
    if (wfiles::ReadAll(file, text, error) != wfiles::ReadResult::read)
        return error.str();
    const calc::ContourRead read = calc::readContour(text);
    if (!read.contour)
        return "line " + std::to_string(read.line) + ": " + read.reason;
    calc::ShopContour c = *read.contour;
    // Import renames instead of refusing: a second "Heavy" comes in as "Heavy 2", and `made` tells
    // the caller which name to select.
    c.name = FreeName(c.name);
    made = c.name;
    std::string fault = Write(owner, fileFor(c.name), c);
    Load();
    return fault;
}

std::string ContourLibrary::Export(WWindow *owner, const calc::ShopContour &contour, const WString &file)
{
    return Write(owner, file, contour);
}
