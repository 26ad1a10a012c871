// The one tooltip of the icons: the system's tooltip control, shown in
// tracking mode under the icon the pointer rests on.
#pragma once

#include <windows.h>

#include "state/icon_entry.h"

// Shows the entry's tooltip under its window, composed afresh from the entry.
void ShowIconTooltip(HWND window, const IconEntry& entry);

// Hides the tooltip when it belongs to this window.
void HideIconTooltip(HWND window);

// Hides the tooltip and forgets its tool when it belongs to this window (the
// window is going).
void ForgetIconTooltip(HWND window);

// Destroys the tooltip control; the next show makes it again.
void DestroyIconTooltip();

// The tooltip control, or null before the first show.
HWND IconTooltipWindow();
