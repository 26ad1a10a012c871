// Painting an icon window: the plate, the picture with its effects, the
// caption, presented as a layered window with per-pixel alpha.
#pragma once

#include <windows.h>

#include "icons/icon_entry.h"

// Paints the window for its entry; calls BeginPaint and EndPaint itself.
void PaintIcon(HWND window, const IconEntry& entry);
