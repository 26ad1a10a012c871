// The per-icon context menu, built with the shell's menu functions.
#pragma once

// Builds the menu of the icon at this index afresh and asks the shell to show it.
void ShowIconMenu(unsigned index);
