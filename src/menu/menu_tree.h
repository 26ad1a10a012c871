// The per-icon context menu as a plain tree, built from an icon's values and a
// few plain facts about the plugin. The Win32 side hands the tree to the
// shell's menu functions node by node; nothing here talks to the shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/icon_entry.h"

struct MenuNode {
    enum class Kind { kItem, kInteger, kText, kSubmenu, kSeparator };
    Kind kind = Kind::kItem;
    std::string label;    // for a submenu, its title
    std::string command;  // empty for submenus and separators
    bool checked = false;
    int value = 0;        // integer items: current value and range
    int minimum = 0;
    int maximum = 0;
    std::string text;     // text items: the current text
    std::vector<MenuNode> children;  // submenus and the root only
};

// What the menu shows besides the icon's own values.
struct MenuInputs {
    unsigned index = 0;  // the icon's place in the icon set, from 0
    bool slitPresent = false;
    bool layeredSupported = false;
    bool snapIcons = false;
    bool transparencyEnabled = false;
    int transparencyLevel = 60;  // as stored; the menu shows it within 10..100
    // What GetDriveTypeA answers for the icon's command; only looked at when
    // the command is a drive root.
    unsigned driveType = 0;
    // The settings file's history has a version to go back to, or to go
    // forward to again after an undo.
    bool undoAvailable = false;
    bool redoAvailable = false;
};

// Drive types as GetDriveTypeA reports them.
constexpr unsigned kDriveTypeRemovable = 2;
constexpr unsigned kDriveTypeCdrom = 5;

// Three characters, a colon and a backslash after any first one: "E:\".
bool IsDriveRoot(const char* cmd);

// The root of the menu: its label is the menu title, its children the items.
MenuNode BuildIconMenuTree(const IconEntry& entry, const MenuInputs& inputs);

// Whether a broadcast is an answer of the menu built from this tree: the
// command of one of its items, or for a number or text item its command, a
// blank and what was typed.
bool IsAnswerOfMenu(const MenuNode& root, std::string_view text);
