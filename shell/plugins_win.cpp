/*
 * Starts plugin libraries and ends them again. StartPlugin loads a library, looks up its entry
 * points, has its imports watched and calls beginPlugin or beginSlitPlugin; a library that answers
 * 0 goes on the list in Started. EndPlugins takes that list apart from the back, so plugins end in
 * the reverse of their starting order.
 */
#include "plugins_win.h"

#include <windows.h>

#include <string>
#include <vector>

#include "common/wide_text_win.h"
#include "plugin_watch_win.h"
#include "rc_store.h"
#include "shell_win.h"
#include "slit_win.h"

namespace korvane {

namespace {

using BeginFunction = int(__cdecl*)(HINSTANCE);
using BeginSlitFunction = int(__cdecl*)(HINSTANCE, HWND);
using EndFunction = void(__cdecl*)(HINSTANCE);

struct StartedPlugin {
    HMODULE module;
    EndFunction end;
};

std::vector<StartedPlugin>& Started() {
    static std::vector<StartedPlugin> plugins;
    return plugins;
}

// A plugin named by a full path too long for the narrow loader is loaded
// through the wide one with the long-path prefix.
HMODULE LoadPlugin(const std::string& path) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (module || GetLastError() != ERROR_FILENAME_EXCED_RANGE) return module;
    const std::wstring wide = WideText(path.c_str());
    // The long-path prefix needs a full path, so only one that starts with a drive letter is tried
    // again.
    if (wide.size() < 3 || wide[1] != L':') return nullptr;
    return LoadLibraryExW((L"\\\\?\\" + wide).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

bool StartPlugin(const std::string& path, bool inSlit, std::string* error) {
    HMODULE module = LoadPlugin(path);
    if (!module) {
        *error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    auto begin = reinterpret_cast<BeginFunction>(GetProcAddress(module, "beginPlugin"));
    auto beginSlit = reinterpret_cast<BeginSlitFunction>(GetProcAddress(module, "beginSlitPlugin"));
    auto end = reinterpret_cast<EndFunction>(GetProcAddress(module, "endPlugin"));
    // endPlugin is required in both cases; beginSlitPlugin alone is enough only when inSlit.
    if (!end || (!begin && !(inSlit && beginSlit))) {
        *error = path + " lacks beginPlugin or endPlugin";
        FreeLibrary(module);
        return false;
    }
    WatchPlugin(module);
    // A new turn makes the plugin's first read of a file ask for its stamp again.
    RcNewTurn();
    int result = (inSlit && beginSlit) ? beginSlit(module, SlitWindow()) : begin(module);
    // Any answer but 0 is a failure, and endPlugin is not called for it.
    if (result != 0) {
        *error = path + " did not start (" + std::to_string(result) + ")";
        FreeLibrary(module);
        return false;
    }
    Started().push_back({module, end});
    return true;
}

void EndPlugins() {
    auto& plugins = Started();
    while (!plugins.empty()) {
        StartedPlugin plugin = plugins.back();
        // Taken off the list before its code runs, so a nested EndPlugins would not end it twice.
        plugins.pop_back();
        RcNewTurn();
        plugin.end(plugin.module);
        FreeLibrary(plugin.module);
    }
}

}  // namespace korvane
