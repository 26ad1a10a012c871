// The per-icon context menu, built with the shell's menu functions.
#pragma once

struct Menu;

// Builds the menu of the icon at this index afresh and asks the shell to show it.
// The root of the previous build is handed to DelMenu first.
void ShowIconMenu(unsigned index);

// Runs before a menu is built: the plugin makes there the icons a start has
// left and saves a change still waiting for its save, so that the menu offers
// to undo it. What it runs may load an edit of the file; the menu is then
// built for the same window, if it is still an icon's. Null while the plugin
// is not running.
extern void (*g_beforeIconMenu)();

// The root of the last build (g_iconMenu), or null before the first.
Menu* CurrentIconMenu();

// Drops the record of the last root without deleting it, for a shell that has
// already deleted every menu (a fresh start).
void ForgetIconMenu();

// A command may be the answer to the last menu, built before a reload or a
// removal moved other icons to its icon's index (the shell's boxes answer
// later). The first command that is one of the menu's answers ends the
// check; it is false when that command addresses the menu's index and the
// icon there is no longer the one the menu was built for (the same window
// running the same command). Commands that are none of the menu's answers,
// such as broadcasts from elsewhere, are always meant.
bool IconCommandStillMeant(const char* text, bool addressesIcon, unsigned index);
