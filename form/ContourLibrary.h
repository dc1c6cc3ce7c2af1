// The shop's contours: the five barrel groups first, built in (they can be
// duplicated, never replaced or deleted), then one readable file a contour
// in the program's "contours" folder of the data folder, by name. A file that does not read
// is left out with its line and reason; the rest load.
#pragma once

#include "WString.h"
#include "WWindow.h"

#include "shopcontour.h"

#include <string>
#include <vector>

class ContourLibrary {
public:
    struct Entry {
        calc::ShopContour contour;
        bool builtIn = false;
        WString file; // empty for a built-in one
    };

    // `builtIn`: the group contours, first in the list.
    explicit ContourLibrary(std::vector<calc::ShopContour> builtIn);

    // Reads the folder again; what was refused in Refused().
    void Load();
    const std::vector<Entry> &Entries() const { return m_entries; }
    // "name.contour, line 3: why", one a file that did not load.
    const std::vector<std::string> &Refused() const { return m_refused; }
    // The entry of that name, or -1.
    int Find(const std::string &name) const;

    // Each returns what went wrong, or empty, and leaves the list read
    // again. `owner` is asked about a file only the user can replace.
    std::string Save(WWindow *owner, const calc::ShopContour &contour);
    std::string Rename(WWindow *owner, int entry, const std::string &name);
    std::string Delete(int entry);
    // The entry's contour as "<name> copy" (then "copy 2", ...); its name in `made`.
    std::string Duplicate(WWindow *owner, int entry, std::string &made);
    // A contour file from anywhere, taken in under its own name (a name
    // taken gets " 2", " 3", ...); its name in `made`.
    std::string Import(WWindow *owner, const WString &file, std::string &made);
    static std::string Export(WWindow *owner, const calc::ShopContour &contour, const WString &file);

    // Why `name` cannot name a contour of the shop's, or empty.
    std::string NameReason(const std::string &name, int except = -1) const;
    // The folder the files lie in.
    static WString Folder();

private:
    std::string FreeName(const std::string &stem) const;
    static std::string Write(WWindow *owner, const WString &file, const calc::ShopContour &contour);
    std::vector<calc::ShopContour> m_builtIn;
    std::vector<Entry> m_entries;
    std::vector<std::string> m_refused;
};
