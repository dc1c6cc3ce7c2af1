// WModelessDialog: a top-level window built from a form template in the
// program's own resources (":/dialogs/<name>.json", compiled in with the
// resource system). LoadWindow makes the window and one widget per template
// item, placed in dialog units of the template font, then raises CreateEvent
// so that control objects can bind to the items; a create handler may refuse
// the window by setting the record's abort flag.
//
// Enter presses the focused push button, or else the default button
// (WCommandButton::SetDefault), as in a dialog.
//
// The close box raises CloseEvent; when no handler reports it handled, the
// window is destroyed. A window opened over a parent closes by Escape and
// Ctrl+W too, as by its close box. A close that comes while a modal run of the platform
// is on the stack (the print dialog) ends that run as if cancelled and is
// raised once the run has returned. Destroy() raises DestroyEvent while the window and its
// items still exist, then removes the window.
#pragma once

#include "WWindow.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class WResourceID {
public:
    explicit WResourceID(std::string name) : m_name(std::move(name)) {}
    const std::string &Name() const { return m_name; }

private:
    std::string m_name;
};

class WCreateEventData : public WEventData {
public:
    bool abort = false; // set by a create handler: the window is not kept
};

class WModelessDialog : public WWindow {
public:
    WEvent CreateEvent;
    WEvent CloseEvent;
    WEvent DestroyEvent;

    WModelessDialog();
    ~WModelessDialog() override;

    // False when the template is missing ("Unable to find dialog resource"
    // is reported) or a create handler refused the window.
    bool LoadWindow(const WResourceID &id, WWindow *parent = nullptr);
    // Raises DestroyEvent and removes the window; false when there is none.
    bool Destroy();
    // The caption (the window's title).
    void SetCaption(const WString &caption);
    WString GetCaption() const;
    // Closes the window as its close box does, once control is back in the
    // message loop (so that a menu item can close the window it is on).
    void RequestClose();

    // The widget the template made for item `id`, or null.
    QWidget *FindItem(int id) const override;

    // Centres the window on the work area of its screen (or of the parent's).
    void Centre();
    // Places the window beside `other`'s window, to its right where the work
    // area has room, else to its left, tops aligned; on a screen too narrow
    // for both, at the work area's right edge.
    void PlaceBeside(const WWindow &other);
    // The tab order: the windows' widgets in the order given.
    void ArrangeTabOrder(const std::vector<WWindow *> &windows);
    // Runs `then` once, from the message loop, after the window has first
    // been painted (at the next turn when it is already on the screen, or
    // after two seconds when it is not painted by then); not at all when the
    // window goes first.
    void AfterFirstPaint(std::function<void()> then);

protected:
    bool Accepts(QWidget *) const override { return false; }

private:
    class Widget;
    void CloseRequested(bool &accept);
    // The template's items by id, in template order; children of the
    // window, they go with it.
    std::vector<std::pair<int, QWidget *>> m_items;
    int m_closing = 0; // inside the window's own close handling
};
