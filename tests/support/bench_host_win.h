// The benchmarks' set-up: a fresh recording host with its files in a
// temporary folder, a window class for bare windows, and the process's memory.
#pragma once

#include <windows.h>

#include <psapi.h>

#include "plugin/plugin_exports.h"
#include "state/plugin_state.h"
#include "support/fake_host.h"

// The host and the plugin's state reset; the style, extensions and korvane
// folder in `folder`, the style a plain one.
inline void StartBenchHost(const TempFolder& folder) {
    ResetFakeHost();
    ResetPluginRecords();
    Host().stylePath = folder.File("style.rc");
    Host().extensionsPath = folder.File("extensions.rc");
    Host().korvanePath = folder.path;
    WriteTextFile(Host().stylePath, "bevelWidth: 1\nborderWidth: 1\n");
}

// A class of windows that do nothing of their own, to time windows by.
inline void RegisterBareClass(const char* name) {
    WNDCLASSA bare = {};
    bare.lpfnWndProc = DefWindowProcA;
    bare.hInstance = GetModuleHandleA(nullptr);
    bare.lpszClassName = name;
    RegisterClassA(&bare);
}

inline SIZE_T PagefileUsage() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PagefileUsage;
}
