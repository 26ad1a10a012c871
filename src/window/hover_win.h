// The icon under the pointer: drawn highlighted while the pointer rests on it,
// with its tooltip after the system's hover delay. Run-time state only; one
// icon at a time.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include <cstdint>

#include "state/icon_entry.h"

// The icon window drawn highlighted, or null.
HWND HoveredIcon();
bool IsHoveredIcon(HWND window);

// Makes the window the highlighted one (null: none), repainting the windows
// whose look changes.
void SetHoveredIcon(HWND window);

// WM_NCMOUSEMOVE: the pointer is over the window.
void HoverOnPointerMove(HWND window);
// WM_NCMOUSELEAVE: the pointer has left the window.
void HoverOnPointerLeave(HWND window);
// WM_NCMOUSEHOVER: the pointer has rested on the window for the hover delay;
// the tooltip shows unless another window now stands over it under the
// pointer.
void HoverOnPointerRest(HWND window, const IconEntry& entry);
// A button press on the window: the tooltip gives way.
void HoverOnPress(HWND window);
// A move or the icon's menu starts: no highlight until the pointer has left
// the window.
void SuspendHover(HWND window);
// WM_DESTROY: the window and its tooltip go.
void ForgetHover(HWND window);

// A quiet light-blue wash over the plate, under the picture, and a thin light
// outline over everything: visible on light and dark plates alike, and the
// picture keeps its colours. Straight ARGB.
constexpr uint32_t kHoverWashArgb = 0x60CCE8FFu;
constexpr uint32_t kHoverOutlineArgb = 0xFF99D1FFu;

// The highlight in two layers over a canvas of the given edge: the wash goes
// over the plate (or where it would be) before the picture, the outline over
// everything at the end.
void DrawHoverWash(Gdiplus::GpGraphics* canvas, int edge);
void DrawHoverOutline(Gdiplus::GpGraphics* canvas, int edge);
