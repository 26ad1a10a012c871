// The menus plugins build through the shell's menu functions: a plain tree
// that the Win32 side turns into a popup menu when it is shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace korvane {

struct PopupMenu;

struct PopupItem {
    enum class Kind { kCommand, kInteger, kText, kSubmenu, kNothing, kSeparator };
    Kind kind = Kind::kCommand;
    std::string label;
    std::string command;  // what picking the item broadcasts (before any answer)
    bool checked = false;
    int value = 0, minimum = 0, maximum = 0;  // kInteger
    std::string text;                         // kText: the current text
    PopupMenu* submenu = nullptr;             // kSubmenu: owned by this item
};

struct PopupMenu {
    std::string title;
    // Items are held by pointer: the shell hands them out and they must not
    // move when more are added.
    std::vector<std::unique_ptr<PopupItem>> items;
};

PopupMenu* NewPopupMenu(const char* title);
PopupItem* AddCommandItem(PopupMenu* menu, const char* label, const char* command, bool checked);
PopupItem* AddIntegerItem(PopupMenu* menu, const char* label, const char* command, int value,
                          int minimum, int maximum);
PopupItem* AddTextItem(PopupMenu* menu, const char* label, const char* command, const char* text);
// The child becomes part of the parent's tree and is freed with it. A child
// that is already part of the parent's tree (or is the parent) is refused.
PopupItem* AddSubmenu(PopupMenu* parent, PopupMenu* child, const char* title);
// A separator for an empty label; otherwise a line of text that does nothing.
PopupItem* AddNothingItem(PopupMenu* menu, const char* label);
// Frees the menu and every submenu under it.
void DeletePopupMenu(PopupMenu* menu);

// How many menus are alive (made and not yet freed); for leak checks.
int LivePopupMenus();

// What picking an item with the given answer broadcasts: the command alone for
// a plain item, the command, a blank and the answer for a question.
std::string PickedCommand(const PopupItem& item, const std::string& answer);

// An answer to an integer question: optional blanks and sign, decimal digits,
// optional blanks, nothing else, and within [minimum, maximum].
bool ParseIntegerAnswer(const std::string& answer, int minimum, int maximum, int* value);

}  // namespace korvane
