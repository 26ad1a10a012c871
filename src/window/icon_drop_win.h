// Files dropped onto an icon window from another program.
#pragma once

#include <windows.h>

#include "state/icon_entry.h"

// Handles WM_DROPFILES: runs the icon's program with its own arguments and the
// dropped paths, or refuses the drop whole. Always releases the drop.
void TakeFilesDroppedOnIcon(HWND window, HDROP drop);
