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

// Leaves every icon to be painted again as it is now (after the system's
// icons changed, say): a docked one at its next paint, the icons on the
// desktop, hidden ones too, together at kPaintRestyledIconsMessage.
void RepaintEveryIcon();

// Posts kPaintRestyledIconsMessage to the controller unless one is waiting.
void PaintDesktopIconsSoon();

// kPaintRestyledIconsMessage: paints every icon on the desktop, shown or
// hidden, in one loop, without a round through WM_PAINT for each.
void PaintRestyledIcons();
