// WClipboard: the system clipboard, for text.
#pragma once

#include "WString.h"

class WClipboard {
public:
    static void SetText(const WString &text);
};
