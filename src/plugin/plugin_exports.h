// The four functions the shell calls, under these plain names.
#pragma once

#include <windows.h>

extern "C" {
int __cdecl beginPlugin(HINSTANCE instance);
int __cdecl beginSlitPlugin(HINSTANCE instance, HWND slit);
void __cdecl endPlugin(HINSTANCE instance);
const char* __cdecl pluginInfo(int field);
}
