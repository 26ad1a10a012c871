// The four functions the shell calls, under these plain names.
#pragma once

#include <windows.h>

extern "C" {
int __cdecl beginPlugin(HINSTANCE instance);
int __cdecl beginSlitPlugin(HINSTANCE instance, HWND slit);
void __cdecl endPlugin(HINSTANCE instance);
const char* __cdecl pluginInfo(int field);
}

// Puts the process-wide records (PluginState, GlobalSettings, StyleMetrics,
// the icon set, the count of style reads) and what is kept for them (the kept
// pictures, the icon menu, whether a start completed) back to their state at
// library load. Tests use it between runs; the plugin never needs it. The
// seams tests stand in for stay as they are, and the settings file's watch is
// set afresh by each start.
void ResetPluginRecords();
