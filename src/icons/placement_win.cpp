/*
 * Supplies the screen rectangle and style that the placement rules need, and moves the windows.
 * The rectangle is kept after the first query, so a display change shows only once
 * ForgetScreenRect has run.
 */
#include "icons/placement_win.h"

#include "icons/icon_geometry.h"
#include "state/plugin_state.h"

ScreenRect SystemScreenRect() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    // The origin can be negative: left -1920 with width 3840 gives right 1920.
    return ScreenRect{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

namespace {

// Asking the system costs four metrics queries, which under Wine is most of a
// repaint; the screen changes only with a display change.
bool g_screenKnown = false;
ScreenRect g_knownScreen{};

}  // namespace

ScreenRect KnownScreenRect() {
    if (!g_screenKnown) {
        g_knownScreen = SystemScreenRect();
        g_screenKnown = true;
    }
    return g_knownScreen;
}

void ForgetScreenRect() { g_screenKnown = false; }

ScreenRect (*g_screenRect)() = KnownScreenRect;

ShownPlace ShownPlaceOf(const IconEntry& entry) {
    return ShownPlaceOf(entry, g_screenRect(), g_style);
}

void PlaceIconsOnScreen() {
    // Must come before the loop, or every place would be worked out on the old screen.
    ForgetScreenRect();
    for (size_t i = 0; i < g_icons.size(); ++i) {
        const IconEntry& icon = g_icons[i];
        if (IsDocked(icon)) continue;
        const ShownPlace place = ShownPlaceOf(icon);
        // The zero width and height are ignored because of SWP_NOSIZE.
        SetWindowPos(icon.hwnd, nullptr, place.x, place.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
