#include "plugin/start_slices_win.h"

#include "common/entry_guard_win.h"
#include "icons/icon_geometry.h"
#include "icons/settings_win.h"
#include "plugin/autosave_win.h"
#include "state/plugin_state.h"
#include "window/image_decode_win.h"
#include "window/picture_cache_win.h"
#include "window/render_win.h"

namespace {

bool g_inProgress = false;
bool g_slicing = false;
DWORD g_sliceStarted = 0;
LoadedFile g_loaded{};

bool DrawnLarge(const IconEntry& entry) {
    return IconWindowEdge(entry.size, g_style) > static_cast<int>(kLargestPictureDecodedAtOnce);
}

// The slices begin once a picture has been handed to the worker: the icons
// after it may well show large pictures too. The start's own slice ends
// there, as the shell's own start has run before it.
bool StopBeforeSliceEnd(const IconEntry&) {
    if (!g_slicing) {
        if (PicturesBeingDrawnElsewhere() == 0) return false;
        g_slicing = true;
        return true;
    }
    return GetTickCount() - g_sliceStarted >= kIconSliceMs;
}

void Complete() {
    g_inProgress = false;
    g_slicing = false;
    KillTimer(g_plugin.controllerWindow, kMakeIconsTimer);
    StartSettingsWatch(g_loaded);
}

}  // namespace

bool PresentNewIconAtOnce(const IconEntry& entry) {
    if (IsDocked(entry) || DrawnAsDocked(entry) || DrawnLarge(entry)) return false;
    // A drawing that fails leaves the window to its paint, as any paint's would.
    return RunGuarded([&entry] { DrawAndPresentIcon(entry.hwnd, entry); });
}

void LoadAtStart() {
    g_inProgress = false;
    g_slicing = false;
    g_sliceStarted = GetTickCount();
    g_loaded = LoadSettings(StopBeforeSliceEnd);
    if (!IconsLeftToLoad()) {
        Complete();
        return;
    }
    g_inProgress = true;
    // A timer rather than a posted message: the shell's input and paints go
    // first between two slices.
    if (!SetTimer(g_plugin.controllerWindow, kMakeIconsTimer, USER_TIMER_MINIMUM, nullptr)) FinishStart();
}

bool HandleMakeIconsTimer(UINT_PTR timer) {
    if (timer != kMakeIconsTimer) return false;
    if (!g_inProgress) {
        KillTimer(g_plugin.controllerWindow, kMakeIconsTimer);
        return true;
    }
    g_sliceStarted = GetTickCount();
    if (!LoadMoreIcons(StopBeforeSliceEnd)) Complete();
    return true;
}

bool StartInProgress() { return g_inProgress; }

void FinishStart() {
    if (!g_inProgress) return;
    g_inProgress = false;
    LoadMoreIcons();
    Complete();
}

void ForgetStart() {
    if (g_inProgress && g_plugin.controllerWindow) KillTimer(g_plugin.controllerWindow, kMakeIconsTimer);
    g_inProgress = false;
    g_slicing = false;
}
