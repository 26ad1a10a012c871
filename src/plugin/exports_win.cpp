// Start-up and shut-down of the plugin, in the order the shell relies on.
#include "plugin/plugin_exports.h"

#include <gdiplus.h>

#include "common/entry_guard_win.h"
#include "common/fixed_text.h"
#include "drive/media_check_win.h"
#include "host/host_api.h"
#include "icons/icon_set_win.h"
#include "icons/placement_win.h"
#include "icons/settings_win.h"
#include "icons/style_win.h"
#include "menu/icon_menu_win.h"
#include "plugin/autosave_win.h"
#include "plugin/controller_win.h"
#include "plugin/plugin_info.h"
#include "plugin/start_slices_win.h"
#include "state/plugin_state.h"
#include "window/caption_win.h"
#include "window/icon_window_win.h"
#include "window/image_decode_win.h"
#include "window/picture_cache_win.h"
#include "window/render_win.h"
#include "window/tooltip_win.h"

namespace {

bool RegisterPluginClass(const char* name, WNDPROC procedure) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = g_plugin.instance;
    windowClass.lpszClassName = name;
    return RegisterClassA(&windowClass) != 0;
}

int FailRegistration() {
    MessageBoxA(g_plugin.hostWindow, "Error registering window class", kPluginName,
                MB_TOPMOST | MB_ICONERROR);
    return 1;
}

// True from a start that ran to its end until the next shut-down. Only then
// does the set hold the whole settings file: a start that failed half way may
// have read part of it, and saving that part would lose the rest.
bool g_startCompleted = false;

}  // namespace

void ResetPluginRecords() {
    g_plugin = PluginState{};
    g_settings = GlobalSettings{};
    g_style = StyleMetrics{};
    IconSet().swap(g_icons);
    g_styleReads = 0;
    ReleasePictureCache();
    ReleaseKeptImagingFactory();
    ReleaseCaptionFonts();
    ReleaseWindowSurfaces();
    ForgetIconMenu();
    ForgetStart();
    g_presentLoadedIcon = nullptr;
    g_beforeIconMenu = nullptr;
    g_startCompleted = false;
}

namespace {

// Before an icon's menu is built: the whole set made, as for whatever reaches
// the controller, then a change still waiting for its save saved.
void SaveBeforeIconMenu() {
    FinishStart();
    SavePendingChanges();
}

int StartPlugin(HINSTANCE instance) {
    // A menu kept from an earlier run may be gone with the shell's menus by
    // now: the first build of this run hands nothing to DelMenu.
    ForgetIconMenu();
    // The screen may have changed since an earlier run of this process.
    ForgetScreenRect();
    g_plugin.instance = instance;
    g_plugin.hostWindow = GetKVWnd();

    Gdiplus::GdiplusStartupInput startupInput;  // version 1, no callback, thread and codecs on
    Gdiplus::GdiplusStartup(&g_plugin.gdiplusToken, &startupInput, nullptr);
    KeepImagingFactoryOnThisThread();

    if (!RegisterPluginClass(kControllerClassName, GuardedWindowProc<ControllerWindowProc>)) {
        return FailRegistration();
    }
    g_plugin.controllerWindow =
        CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kControllerClassName, nullptr,
                        WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, nullptr, nullptr,
                        instance, nullptr);
    if (!RegisterPluginClass(kIconClassName, GuardedWindowProc<IconWindowProc>)) {
        return FailRegistration();
    }

    SendMessageA(g_plugin.hostWindow, HOST_REGISTER_MESSAGES,
                 reinterpret_cast<WPARAM>(g_plugin.controllerWindow),
                 reinterpret_cast<LPARAM>(kHostMessages));

    HMODULE user32 = GetModuleHandleA("USER32");
    g_plugin.layeredSupported =
        user32 && GetProcAddress(user32, "SetLayeredWindowAttributes") != nullptr;

    ReadStyle();
    g_presentLoadedIcon = PresentNewIconAtOnce;
    g_beforeIconMenu = SaveBeforeIconMenu;
    LoadAtStart();
    g_startCompleted = true;
    return 0;
}

// The shut-down. The steps that run the plugin's own code (the save, the
// icons' release) have barriers of their own, so that one that throws leaves
// the others to run: as much as can be torn down is. The settings are written
// first, while every icon still exists, and only after a complete start.
void StopPlugin() {
    // The save writes every icon of the file, so those a start in slices has
    // left are made first.
    if (g_startCompleted) RunGuarded([] {
            FinishStart();
            SaveAtUnload();
        });
    ForgetStart();
    g_startCompleted = false;
    g_presentLoadedIcon = nullptr;
    g_beforeIconMenu = nullptr;
    // The threads of the watch and of the drive checks post to the plugin's
    // windows: they end first.
    StopSettingsWatch();
    StopMediaChecks();
    ReleaseStyleTexture();
    SendMessageA(g_plugin.hostWindow, HOST_UNREGISTER_MESSAGES,
                 reinterpret_cast<WPARAM>(g_plugin.controllerWindow),
                 reinterpret_cast<LPARAM>(kHostMessages));
    DestroyWindow(g_plugin.controllerWindow);
    g_plugin.controllerWindow = nullptr;
    RunGuarded([] { DestroyIcons(); });
    DestroyIconTooltip();
    ReleasePictureCache();
    ReleaseKeptImagingFactory();
    ReleaseCaptionFonts();
    ReleaseWindowSurfaces();
    Gdiplus::GdiplusShutdown(g_plugin.gdiplusToken);
    g_plugin.gdiplusToken = 0;
    UnregisterClassA(kControllerClassName, g_plugin.instance);
    UnregisterClassA(kIconClassName, g_plugin.instance);
    // A later beginPlugin must not find the slit of an earlier beginSlitPlugin.
    g_plugin.slitWindow = nullptr;
}

}  // namespace

// A start that throws half way (an allocation that fails while the settings
// are read, say) is undone as far as it got, without saving, and reports the
// failure: the shell goes on without the plugin, and the settings file stays
// as the user left it.
extern "C" int __cdecl beginPlugin(HINSTANCE instance) {
    try {
        return StartPlugin(instance);
    } catch (...) {
    }
    g_startCompleted = false;
    if (g_plugin.controllerWindow || g_plugin.gdiplusToken) StopPlugin();
    ReleaseKeptImagingFactory();
    return 1;
}

extern "C" int __cdecl beginSlitPlugin(HINSTANCE instance, HWND slit) {
    g_plugin.slitWindow = slit;
    return beginPlugin(instance);
}

extern "C" void __cdecl endPlugin(HINSTANCE) {
    try {
        StopPlugin();
    } catch (...) {
    }
}

extern "C" const char* __cdecl pluginInfo(int field) {
    try {
        return PluginInfoText(field);
    } catch (...) {
        return kPluginNameVersion;
    }
}
