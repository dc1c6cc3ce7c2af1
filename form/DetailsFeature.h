// Barrel > Details... and Ctrl+D: the details window beside the form, and a
// refresh of it after each change of a box it reads. The form hands it what
// the window reads and tells it of a change of units, material or decimal
// point; the window's own figures are in BarrelDetailsWindow.
#pragma once

#include "BarrelDetailsWindow.h"
#include "WModelessDialog.h"
#include "WShortcut.h"

#include <functional>
#include <memory>

class DetailsFeature final {
public:
    // What the window is made from, asked at each opening, and whether the
    // form shows millimetres.
    struct From {
        std::function<BarrelDetailsWindow::Sources()> sources;
        std::function<bool()> metric;
        // Called with each window as it opens (the form's keys in it).
        std::function<void(WWindow &)> opened;
    };
    DetailsFeature(WModelessDialog &form, From from);
    ~DetailsFeature();
    DetailsFeature(const DetailsFeature &) = delete;
    DetailsFeature &operator=(const DetailsFeature &) = delete;

    // Binds Ctrl+D on the form, once its window exists.
    void AddKey();
    // Opens the window beside the form, or brings it back to the front.
    void Show();
    // The window while it is open, else null.
    BarrelDetailsWindow *Window() const;
    // Ctrl+D, for the form's other windows to take too.
    WShortcut &Key() { return m_key; }
    // Something the figures rest on changed: the material, the decimal point.
    void Refresh();
    void ShowUnits(bool metric);
    // Closes the window, as the form does before its boxes go.
    void Close();

private:
    bool key_Activate(WObject *source, WEventData *event);
    bool source_Change(WObject *source, WEventData *event);
    // Each event of the form the figures follow.
    void ForEachSource(const std::function<void(WEvent &)> &f);

    WModelessDialog &m_form;
    From m_from;
    BarrelDetailsWindow::Sources m_sources;
    std::unique_ptr<BarrelDetailsWindow> m_window;
    WShortcut m_key;
};
