#include "window/hover_win.h"

#include "common/win32_guards_win.h"
#include "state/plugin_state.h"
#include "window/tooltip_win.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

HWND g_hovered = nullptr;
HWND g_suspended = nullptr;  // no highlight here until the pointer leaves

void Repaint(HWND window) {
    if (window) InvalidateRect(window, nullptr, TRUE);
}

// The pointer is over the window itself, not over a window that came above
// it since (a program the icon launched, say).
bool PointerIsOver(HWND window) {
    POINT cursor{};
    if (!GetCursorPos(&cursor)) return false;
    const HWND under = WindowFromPoint(cursor);
    return under == window || (under && IsChild(window, under));
}

void TrackPointer(HWND window, DWORD flags) {
    TRACKMOUSEEVENT track = {sizeof track, flags | TME_NONCLIENT, window, HOVER_DEFAULT};
    TrackMouseEvent(&track);
}

}  // namespace

HWND HoveredIcon() { return g_hovered; }

bool IsHoveredIcon(HWND window) { return window && window == g_hovered; }

void SetHoveredIcon(HWND window) {
    if (window == g_hovered) return;
    const HWND previous = g_hovered;
    g_hovered = window;
    HideIconTooltip(previous);
    Repaint(previous);
    Repaint(window);
}

void HoverOnPointerMove(HWND window) {
    if (window == g_suspended) {
        TrackPointer(window, TME_LEAVE);  // to learn when the suspension ends
        return;
    }
    if (window == g_hovered) return;
    SetHoveredIcon(window);
    TrackPointer(window, TME_LEAVE | TME_HOVER);
}

void HoverOnPointerLeave(HWND window) {
    if (window == g_suspended) g_suspended = nullptr;
    if (window == g_hovered) SetHoveredIcon(nullptr);
}

// Never over a window that has come above the icon, such as the program it
// has just launched.
void HoverOnPointerRest(HWND window, const IconEntry& entry) {
    if (window == g_hovered && PointerIsOver(window)) ShowIconTooltip(window, entry);
}

void HoverOnPress(HWND window) { HideIconTooltip(window); }

void SuspendHover(HWND window) {
    g_suspended = window;
    if (window != g_hovered) return;
    SetHoveredIcon(nullptr);
    // Painted now: the move loop or the menu about to run must not show the
    // highlight meanwhile.
    UpdateWindow(window);
}

void ForgetHover(HWND window) {
    ForgetIconTooltip(window);
    if (window == g_suspended) g_suspended = nullptr;
    if (window == g_hovered) g_hovered = nullptr;
}

void DrawHoverWash(GpGraphics* canvas, int edge) {
    if (!canvas || edge <= 0) return;
    GdipSolidBrush wash;
    GdipCreateSolidFill(kHoverWashArgb, wash.Put());
    GdipFillRectangleI(canvas, wash.Get(), 0, 0, edge, edge);
}

void DrawHoverOutline(GpGraphics* canvas, int edge) {
    if (!canvas || edge <= 0) return;
    GdipPen outline;
    GdipCreatePen1(kHoverOutlineArgb, 1.0f, UnitPixel, outline.Put());
    GdipDrawRectangleI(canvas, outline.Get(), 0, 0, edge - 1, edge - 1);
}
