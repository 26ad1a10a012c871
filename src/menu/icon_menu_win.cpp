#include "menu/icon_menu_win.h"

// Filled in with the menu builder.
void ShowIconMenu(unsigned) {}
