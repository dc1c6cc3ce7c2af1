// The form templates in the program's resources (":/dialogs/<name>.json",
// compiled in with the resource system): the window's caption, font and size
// and one item per control, sizes and places in dialog units. Read here and
// nowhere else; what a kind of item becomes is the business of the W class
// that wraps it.
#pragma once

#include "DialogUnits.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

struct DialogItem {
    int id = 0;
    QString kind; // "Edit", "Label", "PushButton", ...
    QString text;
    WRect rect;   // dialog units
    bool tabStop = false;
    bool centre = false; // labels: centred text
    bool border = false; // labels: a box round the text
};

struct DialogTemplate {
    QString caption;
    QString font; // a font description, "8.MS Sans Serif"
    WRect rect;   // the client area, dialog units
    std::vector<DialogItem> items;
};

// The template of that name, or nothing when the program has none.
std::optional<DialogTemplate> LoadDialogTemplate(const std::string &name);
