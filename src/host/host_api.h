// The Korvane shell's interface as the plugin binds it: C linkage, __cdecl,
// narrow strings in the system code page. The functions are declared without
// dllimport, so the same objects link against the import library made from
// shell/korvane.def (in quillet.dll) and against a test host's own definitions.
#pragma once

#include <windows.h>

#include "host/texture_item.h"

struct Menu;
struct MenuItem;

enum HostMessage : UINT {
    HOST_REGISTER_MESSAGES = 10001,
    HOST_UNREGISTER_MESSAGES = 10002,
    HOST_RECONFIGURE = 10103,
    HOST_DESKTOP_DROP = 10510,
    HOST_BROADCAST = 10901,
    SLIT_ADD = 11001,
    SLIT_REMOVE = 11002,
    SLIT_UPDATE = 11003,
};

extern "C" {
HWND __cdecl GetKVWnd(void);
const char* __cdecl ReadString(const char* file, const char* key, const char* defaultText);
int __cdecl ReadInt(const char* file, const char* key, int defaultValue);
bool __cdecl ReadBool(const char* file, const char* key, bool defaultValue);
COLORREF __cdecl ReadColor(const char* file, const char* key, const char* defaultText);
bool __cdecl FileExists(const char* path);
const char* __cdecl stylePath(const char* other);
const char* __cdecl extensionsrcPath(const char* other);
char* __cdecl GetKorvanePath(char* buffer, int size);
void __cdecl ParseItem(const char* text, TextureItem* item);
Menu* __cdecl MakeMenu(const char* title);
MenuItem* __cdecl MakeMenuItem(Menu* menu, const char* label, const char* command, bool checked);
MenuItem* __cdecl MakeMenuItemInt(Menu* menu, const char* label, const char* command, int value,
                                  int minimum, int maximum);
MenuItem* __cdecl MakeMenuItemString(Menu* menu, const char* label, const char* command,
                                     const char* text);
MenuItem* __cdecl MakeSubmenu(Menu* parent, Menu* child, const char* title);
MenuItem* __cdecl MakeMenuNOP(Menu* menu, const char* label);
void __cdecl DelMenu(Menu* menu);
void __cdecl ShowMenu(Menu* menu);
BOOL __cdecl KVExecute(HWND owner, const char* operation, const char* file, const char* arguments,
                       const char* directory, int show, bool quiet);
int __cdecl KVTokenize(const char* text, char** tokens, unsigned count, char* rest);
bool __cdecl IsInString(const char* text, const char* needle);
void __cdecl MakeSticky(HWND window);
void __cdecl RemoveSticky(HWND window);
void __cdecl SnapWindowToEdge(WINDOWPOS* position, LPARAM distance, UINT flags);
}
