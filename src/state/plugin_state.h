// The plugin's process-wide objects. They live from beginPlugin to endPlugin
// and are touched only on the shell's GUI thread.
#pragma once

#include <windows.h>

#include "state/global_settings.h"
#include "state/icon_entry.h"
#include "state/style_metrics.h"

struct PluginState {
    HINSTANCE instance;
    HWND hostWindow;
    HWND controllerWindow;
    HWND slitWindow;
    bool layeredSupported;
    ULONG_PTR gdiplusToken;
    char lastDroppedPath[2048];
    COLORREF captionCustomColors[16];
    COLORREF rectCustomColors[16];
    // Dialogs and menus of the plugin open now: no load destroys the icons
    // under them.
    int openDialogs;
};

extern PluginState g_plugin;
extern GlobalSettings g_settings;
extern StyleMetrics g_style;
extern IconSet g_icons;

// The shell's messages the controller window is registered for, ended by 0.
extern const UINT kHostMessages[4];

extern const char kControllerClassName[];  // "QuilletController"
extern const char kIconClassName[];        // "Quillet"

// Docked in the plugin's own slit (see IsDocked in icon_entry.h).
inline bool IsDocked(const IconEntry& entry) { return IsDocked(entry, g_plugin.slitWindow != nullptr); }

// Gives the icon's window its name (state/icon_name.h) as its window text,
// when the text differs from it.
void ShowIconName(const IconEntry& entry);

// Invalidates the whole window with erasing; the window repaints itself. The
// window's name follows whatever changed.
inline void RepaintIcon(const IconEntry& entry) {
    ShowIconName(entry);
    InvalidateRect(entry.hwnd, nullptr, TRUE);
}

constexpr UINT_PTR kAutosaveTimer = 0x5153;  // one-shot, restarted by each change
constexpr UINT kAutosaveDelayMs = 1000;

// Every change that the next save would write calls this: it (re)starts the
// autosave timer on the controller window, which saves when it runs out.
inline void NoteSettingsChanged() {
    if (g_plugin.controllerWindow) {
        SetTimer(g_plugin.controllerWindow, kAutosaveTimer, kAutosaveDelayMs, nullptr);
    }
}

// Marks a dialog or a menu of the plugin as open for as long as it lives.
class DialogScope {
public:
    DialogScope() { ++g_plugin.openDialogs; }
    ~DialogScope() { --g_plugin.openDialogs; }
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;
};

// Counts the reads of the style; what is kept from one style (its plates) is
// dropped when the count moves on.
extern unsigned g_styleReads;
