/*
 * Updates an icon window's text only when it differs from the computed name, using static buffers
 * that each call overwrites.
 */
#include <windows.h>

#include <cstring>

#include "common/fixed_text.h"
#include "state/icon_name.h"
#include "state/plugin_state.h"

void ShowIconName(const IconEntry& entry) {
    if (!entry.hwnd) return;
    // Kept off the shell's stack: a caption may be 4 KB.
    static char name[kLongTextBytes];
    static char shown[kLongTextBytes];
    IconWindowName(entry, name);
    // If the read fails, the comparison sees an empty text.
    shown[0] = '\0';
    GetWindowTextA(entry.hwnd, shown, static_cast<int>(sizeof shown));
    shown[sizeof shown - 1] = '\0';
    if (std::strcmp(name, shown) != 0) SetWindowTextA(entry.hwnd, name);
}
