#include "plugin/relayout_win.h"

#include "common/fixed_text.h"
#include "icons/icon_set_win.h"
#include "icons/style_win.h"
#include "plugin/host_api.h"
#include "plugin/autosave_win.h"
#include "plugin/plugin_state.h"
#include "window/icon_window_win.h"
#include "window/placement_win.h"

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
        {
            PluginPlacementScope placing(window, place.x == icon.x && place.y == icon.y);
            MoveWindow(window, place.x, place.y, edge, edge, TRUE);
        }
        InvalidateRect(window, nullptr, TRUE);
        if (docked) SendMessageA(g_plugin.slitWindow, SLIT_UPDATE, 0, 0);
    }
}

void TakeDroppedFile(const char* path) {
    // A path that does not fit the record of the last drop could not become an
    // icon's command either.
    if (!path || !FitsBuffer(path, sizeof g_plugin.lastDroppedPath)) return;
    // The key state is asked only for a new path: asking clears the "pressed
    // since the last query" bit.
    if (EqualsIgnoreCase(path, g_plugin.lastDroppedPath)) return;
    if (GetAsyncKeyState(VK_RETURN) == 0) return;

    CopyText(g_plugin.lastDroppedPath, path);
    POINT cursor = {};
    GetCursorPos(&cursor);
    if (AddIconForPath(path, cursor.x, cursor.y)) NoteSettingsChanged();
}
