/*
 * Turns the menu tree of one icon into shell menu objects and shows it, then remembers which icon
 * it was for so that a late answer cannot hit another one. ShowIconMenu gathers the inputs, has
 * the tree built, replaces the previous shell menu and records the target before the menu is
 * shown. IconCommandStillMeant later holds an incoming command against that record. The record is
 * used up by the first matching answer or dropped by ForgetIconMenu.
 */
#include "menu/icon_menu_win.h"

#include <windows.h>

#include <cstring>

#include "common/fixed_text.h"

#include "host/host_api.h"
#include "icons/icon_set_win.h"
#include "icons/settings_history_win.h"
#include "icons/settings_win.h"
#include "menu/menu_tree.h"
#include "state/plugin_state.h"

namespace {

// The only menu handle kept between builds; submenus live only in the build.
Menu* g_iconMenu = nullptr;

// The icon the last menu was built for.
struct MenuTarget {
    // True from ShowIconMenu until the first answer or ForgetIconMenu; the other fields count only
    // while it is.
    bool open;
    unsigned index;
    HWND window;
    char cmd[kPathBytes];
    MenuNode tree;  // what its answers can be
};
MenuTarget g_menuTarget;

// Children are emitted in vector order, which is the order of the menu; a submenu is filled
// recursively before it is attached to its parent.
void EmitItems(Menu* menu, const std::vector<MenuNode>& nodes) {
    using Kind = MenuNode::Kind;
    for (const MenuNode& node : nodes) {
        switch (node.kind) {
            case Kind::kItem:
                MakeMenuItem(menu, node.label.c_str(), node.command.c_str(), node.checked);
                break;
            case Kind::kInteger:
                MakeMenuItemInt(menu, node.label.c_str(), node.command.c_str(), node.value,
                                node.minimum, node.maximum);
                break;
            case Kind::kText:
                MakeMenuItemString(menu, node.label.c_str(), node.command.c_str(),
                                   node.text.c_str());
                break;
            case Kind::kSubmenu: {
                Menu* submenu = MakeMenu(node.label.c_str());
                EmitItems(submenu, node.children);
                MakeSubmenu(menu, submenu, node.label.c_str());
                break;
            }
            case Kind::kSeparator:
                MakeMenuNOP(menu, "");
                break;
        }
    }
}

MenuInputs InputsFor(const IconEntry& entry, unsigned index) {
    MenuInputs inputs;
    inputs.index = index;
    inputs.slitPresent = g_plugin.slitWindow != nullptr;
    inputs.layeredSupported = g_plugin.layeredSupported;
    inputs.snapIcons = g_settings.snapIcons != 0;
    inputs.transparencyEnabled = g_settings.transparencyEnabled != 0;
    inputs.transparencyLevel = g_settings.transparencyLevel;
    // Only a bare root such as "D:\" is asked for its drive type; other commands pass as unknown
    // and get no drive submenu.
    inputs.driveType = IsDriveRoot(entry.cmd) ? GetDriveTypeA(entry.cmd) : DRIVE_UNKNOWN;
    const std::wstring settingsFile = SettingsFileWidePath();
    inputs.undoAvailable = UndoAvailable(settingsFile);
    inputs.redoAvailable = RedoAvailable(settingsFile);
    return inputs;
}

}  // namespace

void (*g_beforeIconMenu)() = nullptr;

void ShowIconMenu(unsigned index) {
    if (index >= g_icons.size()) return;
    if (g_beforeIconMenu) {
        // The window is noted first because the hook may move icons: one at index 3 may come back
        // at 2, and is found again by its handle.
        const HWND window = g_icons[index].hwnd;
        g_beforeIconMenu();
        const int found = FindIconIndex(window);
        if (found < 0) return;
        index = static_cast<unsigned>(found);
    }
    // The tree is a copy of everything the menu shows, so nothing refers to the
    // entry once the shell has the menu (showing it may broadcast a command
    // that adds or removes icons).
    const IconEntry& entry = g_icons[index];
    const MenuNode root = BuildIconMenuTree(entry, InputsFor(entry, index));

    if (g_iconMenu) DelMenu(g_iconMenu);
    g_iconMenu = MakeMenu(root.label.c_str());
    EmitItems(g_iconMenu, root.children);
    g_menuTarget.open = true;
    g_menuTarget.index = index;
    g_menuTarget.window = entry.hwnd;
    CopyText(g_menuTarget.cmd, entry.cmd);
    g_menuTarget.tree = root;
    DialogScope open;
    ShowMenu(g_iconMenu);
}

Menu* CurrentIconMenu() { return g_iconMenu; }

void ForgetIconMenu() {
    g_iconMenu = nullptr;
    g_menuTarget.open = false;
}

bool IconCommandStillMeant(const char* text, bool addressesIcon, unsigned index) {
    if (!g_menuTarget.open || !text || !IsAnswerOfMenu(g_menuTarget.tree, text)) return true;
    // Closed before the index is compared, so an answer that addresses another icon ends the check
    // too.
    g_menuTarget.open = false;
    if (!addressesIcon || index != g_menuTarget.index) return true;
    // The range test comes first, since icons may have been removed since the menu was built.
    return index < g_icons.size() && g_icons[index].hwnd == g_menuTarget.window &&
           std::strcmp(g_icons[index].cmd, g_menuTarget.cmd) == 0;
}
