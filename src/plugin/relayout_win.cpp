#include "plugin/relayout_win.h"

#include "host/host_api.h"
#include "icons/icon_geometry.h"
#include "icons/icon_set_win.h"
#include "icons/placement_win.h"
#include "icons/style_win.h"
#include "plugin/autosave_win.h"
#include "state/plugin_state.h"
#include "window/icon_window_win.h"

namespace {

// The controller a paint of the restyled icons is posted to and not yet
// taken by, or null: a burst of style changes paints them once.
HWND g_restyledPaintPostedTo = nullptr;

// A style change that leaves an icon's edge as it was leaves its window in
// place: moving a window costs a round of messages even when nothing moves.
// A docked window is placed in the slit's coordinates and is always moved.
bool StandsAt(HWND window, const ShownPlace& place, int edge, bool docked) {
    RECT shown{};
    return !docked && GetWindowRect(window, &shown) && shown.left == place.x &&
           shown.top == place.y && shown.right - shown.left == edge &&
           shown.bottom - shown.top == edge;
}

}  // namespace

void RelayoutIcons() {
    ReadStyle();
    // The count is read again each step: the slit's handling of SLIT_UPDATE
    // runs inside this loop and may change the set.
    for (size_t i = 0; i < g_icons.size(); ++i) {
        const IconEntry& icon = g_icons[i];
        const HWND window = icon.hwnd;
        const bool docked = IsDocked(icon);
        const int edge = IconWindowEdge(icon.size, g_style);
        const ShownPlace place = ShownPlaceOf(icon);
        // An icon on the desktop is neither repainted by the move nor
        // invalidated: the loop at kPaintRestyledIconsMessage presents it,
        // and each invalidation and its validation is a call to the server
        // under Wine.
        if (!StandsAt(window, place, edge, docked)) {
            PluginPlacementScope placing(window, place.x == icon.x && place.y == icon.y);
            MoveWindow(window, place.x, place.y, edge, edge, docked ? TRUE : FALSE);
        }
        if (docked) {
            InvalidateRect(window, nullptr, TRUE);
            SendMessageA(g_plugin.slitWindow, SLIT_UPDATE, 0, 0);
        }
    }
    PaintDesktopIconsSoon();
}

void RepaintEveryIcon() {
    for (const IconEntry& entry : g_icons) {
        if (IsDocked(entry)) {
            RepaintIcon(entry);
        } else {
            ShowIconName(entry);
        }
    }
    PaintDesktopIconsSoon();
}

void PaintDesktopIconsSoon() {
    const HWND controller = g_plugin.controllerWindow;
    if (g_icons.empty() || (controller && g_restyledPaintPostedTo == controller)) return;
    if (controller && PostMessageA(controller, kPaintRestyledIconsMessage, 0, 0)) {
        g_restyledPaintPostedTo = controller;
        return;
    }
    // No message to wait for (a full queue, no controller): each icon on the
    // desktop is painted at its own WM_PAINT instead.
    for (const IconEntry& icon : g_icons) {
        if (!IsDocked(icon)) InvalidateRect(icon.hwnd, nullptr, TRUE);
    }
}

void PaintRestyledIcons() {
    g_restyledPaintPostedTo = nullptr;
    // A paint may call into the system, which may send messages that change
    // the set: the count is read again each step.
    for (size_t i = 0; i < g_icons.size(); ++i) {
        const IconEntry& icon = g_icons[i];
        // A hidden icon too: under Wine, showing a layered window brings
        // no paint, and the invalidation of a hidden one is dropped.
        if (IsDocked(icon)) continue;
        g_iconWindowCalls.presentIcon(icon.hwnd, icon);
    }
}
