// The shell's style-change message: every icon fitted to the new style.
#pragma once

#include <windows.h>

// Posted to the controller by a style change: the icons it left waiting for
// their paint are painted then, one after another.
constexpr UINT kPaintRestyledIconsMessage = WM_APP + 0x53;

// Reads the style, fits each icon window to it and leaves each to be painted
// in the new style: a docked one at its next paint, the icons on the desktop
// together at kPaintRestyledIconsMessage.
void RelayoutIcons();

// kPaintRestyledIconsMessage: paints every icon on the desktop, shown or
// hidden, in one loop, without a round through WM_PAINT for each.
void PaintRestyledIcons();
