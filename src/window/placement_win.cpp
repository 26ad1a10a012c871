/*
 * Places undocked icon windows on the screen. PlaceIconsOnScreen asks ShownPlaceOf for each one's
 * position, which is worked out from the stored x and y, the window's edge under g_style and the
 * rectangle g_screenRect returns.
 */
#include "window/placement_win.h"

#include "plugin/plugin_state.h"

ScreenRect SystemScreenRect() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    // The origin can be negative: a left of -1920 with a width of 3840 gives a right of 1920.
    return ScreenRect{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

ScreenRect (*g_screenRect)() = SystemScreenRect;

ShownPlace ShownPlaceOf(const IconEntry& entry) {
    return ShownPlaceFor(entry.x, entry.y, IconWindowEdge(entry.size, g_style), g_screenRect());
}

void PlaceIconsOnScreen() {
    for (size_t i = 0; i < g_icons.size(); ++i) {
        const IconEntry& icon = g_icons[i];
        if (IsDocked(icon)) continue;
        const ShownPlace place = ShownPlaceOf(icon);
        SetWindowPos(icon.hwnd, nullptr, place.x, place.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}
