// Start-up and shut-down of the plugin, in the order the shell relies on.
#include "plugin/plugin_exports.h"

#include <gdiplus.h>

#include "common/fixed_text.h"
#include "icons/icon_set_win.h"
#include "icons/settings_win.h"
#include "icons/style_win.h"
#include "menu/icon_menu_win.h"
#include "plugin/autosave_win.h"
#include "plugin/controller_win.h"
#include "plugin/host_api.h"
#include "plugin/plugin_info.h"
#include "plugin/plugin_state.h"
#include "window/icon_window_win.h"

PluginState g_plugin;
GlobalSettings g_settings;
StyleMetrics g_style;
IconSet g_icons;

// The zero ends the list. The same array goes out with the register and the unregister message, so
// shut-down gives back exactly what start-up asked for.
const UINT kHostMessages[4] = {HOST_RECONFIGURE, HOST_BROADCAST, HOST_DESKTOP_DROP, 0};
const char kControllerClassName[] = "QuilletController";
const char kIconClassName[] = "Quillet";

namespace {

// Reads g_plugin.instance, which must be set first. RegisterClassA also returns 0 for a name this
// module still has registered, so a second start without endPlugin between them fails here.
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

}  // namespace

void ResetPluginGlobals() {
    g_plugin = PluginState{};
    g_settings = GlobalSettings{};
    g_style = StyleMetrics{};
    IconSet().swap(g_icons);
    ForgetIconMenu();
}

extern "C" int __cdecl beginPlugin(HINSTANCE instance) {
    // A menu kept from an earlier run may be gone with the shell's menus by
    // now: the first build of this run hands nothing to DelMenu.
    ForgetIconMenu();
    // Both fields come first: RegisterPluginClass needs the instance, and FailRegistration needs
    // the host window as owner of its message box.
    g_plugin.instance = instance;
    g_plugin.hostWindow = GetKVWnd();

    Gdiplus::GdiplusStartupInput startupInput;  // version 1, no callback, thread and codecs on
    Gdiplus::GdiplusStartup(&g_plugin.gdiplusToken, &startupInput, nullptr);

    if (!RegisterPluginClass(kControllerClassName, ControllerWindowProc)) return FailRegistration();
    g_plugin.controllerWindow =
        CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kControllerClassName, nullptr,
                        WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 0, 0, nullptr, nullptr,
                        instance, nullptr);
    if (!RegisterPluginClass(kIconClassName, IconWindowProc)) return FailRegistration();

    SendMessageA(g_plugin.hostWindow, HOST_REGISTER_MESSAGES,
                 reinterpret_cast<WPARAM>(g_plugin.controllerWindow),
                 reinterpret_cast<LPARAM>(kHostMessages));

    HMODULE user32 = GetModuleHandleA("USER32");
    g_plugin.layeredSupported =
        user32 && GetProcAddress(user32, "SetLayeredWindowAttributes") != nullptr;

    // The style is read before the icons are loaded, because the edge of an icon's window is
    // computed from g_style.
    ReadStyle();
    LoadSettings();
    StartSettingsWatch();
    return 0;
}

extern "C" int __cdecl beginSlitPlugin(HINSTANCE instance, HWND slit) {
    // Stored before beginPlugin, which leaves the field alone: IsDocked answers false without a
    // slit, and icons flagged for it are loaded during that call.
    g_plugin.slitWindow = slit;
    return beginPlugin(instance);
}

extern "C" void __cdecl endPlugin(HINSTANCE) {
    // Saving comes first, while the icon set still exists; DestroyIcons runs further down.
    SaveAtUnload();
    ReleaseStyleTexture();
    // Sent while the controller still exists, since the message names it by its handle.
    SendMessageA(g_plugin.hostWindow, HOST_UNREGISTER_MESSAGES,
                 reinterpret_cast<WPARAM>(g_plugin.controllerWindow),
                 reinterpret_cast<LPARAM>(kHostMessages));
    DestroyWindow(g_plugin.controllerWindow);
    g_plugin.controllerWindow = nullptr;
    DestroyIcons();
    // GDI+ requires its objects to be gone before shutdown, so this follows the release of the
    // texture and the icons.
    Gdiplus::GdiplusShutdown(g_plugin.gdiplusToken);
    g_plugin.gdiplusToken = 0;
    // A class cannot be unregistered while a window of it exists, hence after both kinds are
    // destroyed.
    UnregisterClassA(kControllerClassName, g_plugin.instance);
    UnregisterClassA(kIconClassName, g_plugin.instance);
    // A later beginPlugin must not find the slit of an earlier beginSlitPlugin.
    g_plugin.slitWindow = nullptr;
}

extern "C" const char* __cdecl pluginInfo(int field) { return PluginInfoText(field); }
