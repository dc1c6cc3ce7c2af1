// The menu bar: the commands of the buttons and of the table's context menu
// in one place, with their keys shown; the barrel's material and units; the
// About box. The keys stay bound where they were (the buttons, the list), the
// menu only shows them, so that a key press still means one command.
#include "CalcForm.h"

#include "AboutLicences.h"

#include "WClipboard.h"
#include "WExeApplication.h"
#include "WMessageBox.h"

#include <string>

void CalcForm::AddMenuBar()
{
    using Keys = WMenuBar::Keys;
    using Kind = WMenuBar::Kind;
    if (!menuBar.Attach(*this))
        return;
    const int file = menuBar.AddMenu("&File");
    menuBar.AddItem(file, menuOpenTable, "&Open Table\u2026", "Ctrl+O", Kind::Plain, Keys::ShownOnly);
    menuBar.AddItem(file, menuSaveTableAs, "&Save Table As\u2026", "Ctrl+Shift+S", Kind::Plain, Keys::ShownOnly);
    menuBar.AddItem(file, menuKeepTable, "&Keep Table Between Runs", {}, Kind::Check);
    menuBar.CheckItem(menuKeepTable, m_keepWanted);
    menuBar.AddItem(file, menuKeepBoxes, "Keep &Boxes Between Runs", {}, Kind::Check);
    menuBar.CheckItem(menuKeepBoxes, KeepsBoxes());
    menuBar.AddItem(file, menuPrintPage, "&Print Page\u2026", "Ctrl+P", Kind::Plain, Keys::ShownOnly);
    menuBar.AddSeparator(file);
    menuBar.AddItem(file, menuQuit, "&Quit", "Ctrl+Q");

    const int edit = menuBar.AddMenu("&Edit");
    menuBar.AddItem(edit, menuCopy, "&Copy", "Ctrl+C", Kind::Plain, Keys::ShownOnly);
    menuBar.AddItem(edit, menuCopyAllRows, "Copy &All Rows", "Ctrl+Shift+C", Kind::Plain, Keys::ShownOnly);
    menuBar.AddSeparator(edit);
    menuBar.AddItem(edit, menuUndoClearTable, "&Undo Clear Table", "Ctrl+Z", Kind::Plain, Keys::ShownOnly);
    menuBar.AddItem(edit, menuClearTable, "C&lear Table");
    menuBar.AddSeparator(edit);
    // Ctrl+Z is a box's own undo, and outside the boxes the table's.
    menuBar.AddItem(edit, menuUndoTyping, "Undo &Typing", "Ctrl+Alt+Z");
    menuBar.AddItem(edit, menuMakeLengthsAgree, "&Make Lengths Agree");

    AddBarrelMenu();

    const int help = menuBar.AddMenu("&Help");
    menuBar.AddItem(help, menuAbout, "&About");

    menuBar.ClickEvent.Connect(this, &CalcForm::menuBar_Click);
    menuBar.OpenEvent.Connect(this, &CalcForm::menuBar_Open);
}

bool CalcForm::menuBar_Open(WObject *, WEventData *)
{
    menuBar.EnableItem(menuCopy, BarrelList->GetSelectedIndex() >= 0);
    menuBar.EnableItem(menuUndoClearTable, m_undoOffered);
    for (const MenuItem item : {menuCopyAllRows, menuSaveTableAs, menuClearTable})
        menuBar.EnableItem(item, BarrelList->GetCount() > 0);
    menuBar.EnableItem(menuUndoTyping, CanUndoTyping());
    menuBar.EnableItem(menuMakeLengthsAgree, LengthsDisagree());
    return false;
}

bool CalcForm::menuBar_Click(WObject *source, WEventData *event)
{
    switch (static_cast<WMenuEventData *>(event)->item) {
    case menuOpenTable:
        OpenTable();
        break;
    case menuKeepTable:
    {
        const bool wanted = menuBar.IsItemChecked(menuKeepTable);
        if (!ChooseKeepTable(wanted)) {
            menuBar.CheckItem(menuKeepTable, !wanted);
            break;
        }
        // A copy that may not keep the table leaves the choice as it was.
        if (wanted && !m_keepRefused.IsEmpty()) {
            menuBar.CheckItem(menuKeepTable, false);
            break;
        }
        m_keepWanted = wanted;
        SaveSettings();
    }
        break;
    case menuSaveTableAs:
        SaveTable();
        break;
    case menuPrintPage:
        buttonPrint_Click(source, event);
        break;
    case menuQuit:
        // As the close box does, once the menu has let go.
        RequestClose();
        break;
    case menuCopy:
        // The row as it is, as the list's own Copy gives it.
        if (const int row = BarrelList->GetSelectedIndex(); row >= 0)
            WClipboard::SetText(BarrelList->GetString(row));
        break;
    case menuCopyAllRows: {
        WCommandEventData command;
        command.command = copyAllRows;
        BarrelList_Command(source, &command);
        break;
    }
    case menuUndoClearTable:
        UndoClearTable();
        break;
    case menuClearTable:
        clearTable_Click(source, event);
        break;
    case menuKeepBoxes:
        SetKeepBoxes(menuBar.IsItemChecked(menuKeepBoxes));
        break;
    case menuUndoTyping:
        UndoTyping();
        break;
    case menuMakeLengthsAgree:
        MakeLengthsAgree();
        break;
    case menuAbout:
        WMessageBox::Show(this, "About Barrel Weight Calculator", WString(AboutText()),
                          WMessageBox::Kind::Information);
        break;
    default:
        BarrelMenuItem(static_cast<WMenuEventData *>(event)->item);
        break;
    }
    return false;
}

std::string CalcForm::AboutText() const
{
    return std::string("Barrel Weight Calculator ") + BWC_VERSION + "\n" +
           "for the Quellmark barrel shop, running on Qt " + WExeApplication::ToolkitVersion() + ".\n\n" +
           aboutLicences();
}
