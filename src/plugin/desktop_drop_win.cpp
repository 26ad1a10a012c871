#include "plugin/desktop_drop_win.h"

#include <windows.h>

#include "common/fixed_text.h"
#include "icons/icon_set_win.h"
#include "state/plugin_state.h"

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
