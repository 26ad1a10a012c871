// What the shell watches of the plugins it loads, for the script mode's
// figures: which windows have had a layered update with a picture (the
// plugin's imports of UpdateLayeredWindow and UpdateLayeredWindowIndirect are
// pointed at counting stand-ins that call through), and whether a window or a
// code address belongs to a plugin.
#pragma once

#include <windows.h>

#include <cstddef>

namespace korvane {

// Points the module's imports of the layered updates at the counters. Done
// once a module, before the plugin starts.
void WatchPlugin(HMODULE module);

// Whether the window has had a layered update with a picture since it was
// made (a window handle used again counts afresh after ForgetWindow).
bool WindowWasDrawn(HWND window);
void ForgetWindow(HWND window);

// Every layered update with a picture so far, and the wall clock of the last
// one in microseconds since 1970 (0 before the first).
struct LayeredUpdates {
    unsigned long count;
    unsigned long long lastMicroseconds;
};
LayeredUpdates LayeredUpdatesSoFar();

// The wall clock, microseconds since 1970.
unsigned long long WallClockMicroseconds();

// Whether the window's module, or the module holding the address, is a
// watched plugin.
bool IsPluginOwnedWindow(HWND window);
bool IsPluginCode(const void* address);

}  // namespace korvane
