// The per-icon context menu, built with the shell's menu functions.
#pragma once

struct Menu;

// Builds the menu of the icon at this index afresh and asks the shell to show it.
// The root of the previous build is handed to DelMenu first.
void ShowIconMenu(unsigned index);

// The root of the last build (g_iconMenu), or null before the first.
Menu* CurrentIconMenu();

// Drops the record of the last root without deleting it, for a shell that has
// already deleted every menu (a fresh start).
void ForgetIconMenu();

// A command for the icon at this index may be the answer to the last menu,
// built before a reload or a removal moved other icons there (the shell's
// boxes answer later). False when it is, and the icon at the index is no
// longer the one the menu was built for: the same window running the same
// command. The menu's first command for its index ends the check.
bool IconCommandStillMeant(unsigned index);
