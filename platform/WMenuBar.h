// WMenuBar: a menu bar over a dialog's window (a QMenuBar), with menus,
// submenus and items the program names by numbers of its own. An item shows
// its mnemonic ("&Quit") and its keys; it is plain, checkable, or one of the
// radio items of its menu, of which one is checked. Choosing an item raises
// ClickEvent with its number, after a checkable item has changed its state;
// opening a menu raises OpenEvent first, so the owner can enable and check
// its items for the moment.
//
// The bar sits above the window's client area: attaching it moves the
// window's controls, unmoved among themselves, into a client area below the
// bar, and the window grows by the bar's height.
#pragma once

#include "WObject.h"
#include "WWindow.h"

#include <string_view>

// The record of a WMenuBar event: the item chosen, or the menu opened.
class WMenuEventData : public WEventData {
public:
    int item = 0;
    int menu = 0;
};

class WMenuBar : public WObject {
public:
    enum class Kind { Plain, Check, Radio };
    // Keys bound by the item, or keys another control binds that the item
    // only shows (so that one key press never means two commands).
    enum class Keys { Bound, ShownOnly };

    // A menu item was chosen (`item`), or its keys pressed.
    WEvent ClickEvent;
    // A menu is about to open (`menu`).
    WEvent OpenEvent;

    WMenuBar();
    ~WMenuBar() override;

    // Puts the bar on `window`, which must have a widget; false otherwise
    // or when a bar is there already.
    bool Attach(WWindow &window);
    bool IsAttached() const;

    // A menu on the bar, or with `parent` a submenu at the end of that
    // menu; the number it is known by (never 0), or 0 without a bar.
    int AddMenu(std::string_view text, int parent = 0);
    // Adds item `item` (a number of the owner's, unique in the bar) at the
    // end of `menu`. `keys` in the portable form ("Ctrl+Shift+C").
    void AddItem(int menu, int item, std::string_view text, std::string_view keys = {}, Kind kind = Kind::Plain,
                 Keys use = Keys::Bound);
    void AddSeparator(int menu);
    // Removes the items and separators of `menu` (not its submenus).
    void ClearItems(int menu);

    void EnableItem(int item, bool enabled);
    bool IsItemEnabled(int item) const;
    // Checking a radio item unchecks the other radio items of its menu.
    void CheckItem(int item, bool checked);
    bool IsItemChecked(int item) const;

private:
    struct Private;
    Private *d;
};
