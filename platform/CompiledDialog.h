// A form template turned into a table at build time
// (cmake/DialogTemplate.cmake), in plain C++ so that the generated table
// compiles wherever the platform's headers are seen.
#pragma once

#include "DialogUnits.h"

#include <cstddef>

// A template turned into a table at build time (cmake/DialogTemplate.cmake),
// with the size and MD5 (hex) of the JSON it was made from. Texts are UTF-8.
struct CompiledDialogItem {
    int id;
    const char *kind;
    const char *text;
    WRect rect;
    bool tabStop;
    bool centre;
    bool border;
};
struct CompiledDialog {
    const char *name;
    const char *caption;
    const char *font;
    WRect rect;
    const CompiledDialogItem *items;
    std::size_t count;
    std::size_t sourceSize;
    const char *sourceMd5;
};

// Makes a compiled template known; LoadDialogTemplate takes it instead of
// parsing the resource while the resource is the JSON it was made from.
// Called during static initialisation; the table must outlive the program.
bool RegisterDialogTemplate(const CompiledDialog &dialog);
