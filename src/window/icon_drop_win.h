// Files dropped onto an icon window from another program.
#pragma once

#include <windows.h>

#include "icons/icon_entry.h"

// Makes the icon's window accept dropped files exactly while its command is a
// program; this sets or clears WS_EX_ACCEPTFILES and nothing else of the style.
void UpdateDropAcceptance(const IconEntry& entry);

// The extended style an icon window should have for the given base style:
// the base with WS_EX_ACCEPTFILES while the icon accepts drops.
LONG WithDropAcceptance(const IconEntry& entry, LONG baseExtendedStyle);

// Handles WM_DROPFILES: runs the icon's program with its own arguments and the
// dropped paths, or refuses the drop whole. Always releases the drop.
void TakeFilesDroppedOnIcon(HWND window, HDROP drop);
