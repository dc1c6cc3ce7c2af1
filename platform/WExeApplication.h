// WExeApplication: the application object and its run routine. Run() drives a
// program through three events on the calling thread: StartEvent, then
// RunEvent unless a start handler set the abort flag, then EndEvent in every
// case, and returns the exit code the handlers left in the event record.
// Built on QApplication: the message loop is its exec(), the quit request a
// call of exit() posted to the application's thread. Closing the last window
// does not end the loop by itself; only a quit request does. When the toolkit
// cannot open a display, Run() does not return: the program says so in one
// line on stderr and exits with -1, the exit code of a failed start.
#pragma once

#include "WObject.h"

#include <string>
#include <utility>

// The record every application event carries; the run routine reads it back.
class WApplicationEventData : public WEventData {
public:
    bool abort = false; // set by a StartEvent handler to skip RunEvent
    int exitCode = 0;   // what Run() returns
};

class WExeApplication : public WObject {
public:
    WEvent StartEvent;
    WEvent RunEvent;
    WEvent EndEvent;

    WExeApplication() = default;
    ~WExeApplication() override = default;

    // The run routine. argc/argv go to the toolkit only (for its standard
    // options). When a QApplication already exists it is used as it is.
    int Run(int &argc, char **argv);

    // How the desktop presents the program: the name shown in task bars and
    // system dialogs, the desktop entry the windows belong to (its file name
    // without ".desktop") and the window icon: the resource path of one
    // image, or of a folder of images (its subfolders included), one per
    // size, such as ":/icons"; an image is PNG or, named ".argb", the raw
    // pixels desktop/icon_pixels.cpp makes. The toolkit's application does not
    // exist before Run(), so these are kept and applied there; empty leaves
    // the default.
    void SetDisplayName(std::string name) { m_displayName = std::move(name); }
    void SetDesktopFileName(std::string name) { m_desktopFileName = std::move(name); }
    void SetIconResource(std::string path) { m_iconResource = std::move(path); }

    // Fetches and dispatches messages until a quit request arrives; returns
    // the code given with it.
    static int RunMessageLoop();
    // The version of the toolkit the program runs on ("6.4.2").
    static std::string ToolkitVersion();
    // Asks the application's thread to leave its message loop with `code`.
    // Posted, so it takes effect when the loop next looks for messages.
    static void Quit(int code = 0);

    // When the environment's character type is not UTF-8 (LANG=C, LC_ALL=C),
    // puts this process's LC_CTYPE on C.UTF-8 in its environment, where the
    // toolkit reads the locale from; every other category keeps the locale
    // the environment gave it. Run() does this before the toolkit starts.
    static void UseUtf8CharacterType();

    // The faces that travel with the program in a "fonts" folder beside it
    // (the Windows zip's), made known to the toolkit; on Windows the window's
    // menus, message boxes and the toolkit's own dialogs are then drawn in
    // the same face as the form, the one its layout was measured with. Run()
    // does this once the toolkit has started; once per process.
    static void UseOwnFaces();

private:
    void ApplyDesktopIdentity() const;
    std::string m_displayName;
    std::string m_desktopFileName;
    std::string m_iconResource;
};
