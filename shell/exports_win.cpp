// The functions korvane.exe exports to its plugins.
#include "plugin/host_api.h"
#include "rc_store.h"
#include "tokenize.h"

extern "C" {
HWND __cdecl GetKVWnd(void) { return nullptr; }
const char* __cdecl ReadString(const char* file, const char* key, const char* defaultText) {
    return RcReadString(file, key, defaultText);
}
int __cdecl ReadInt(const char* file, const char* key, int defaultValue) {
    return RcReadInt(file, key, defaultValue);
}
bool __cdecl ReadBool(const char* file, const char* key, bool defaultValue) {
    return RcReadBool(file, key, defaultValue);
}
COLORREF __cdecl ReadColor(const char* file, const char* key, const char* defaultText) {
    return RcReadColor(file, key, defaultText);
}
bool __cdecl FileExists(const char* path) {
    return path && *path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}
const char* __cdecl stylePath(const char*) { return ""; }
const char* __cdecl extensionsrcPath(const char*) { return ""; }
char* __cdecl GetKorvanePath(char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    return buffer;
}
void __cdecl ParseItem(const char* text, TextureItem* item) { RcParseTexture(text, item); }
Menu* __cdecl MakeMenu(const char*) { return nullptr; }
MenuItem* __cdecl MakeMenuItem(Menu*, const char*, const char*, bool) { return nullptr; }
MenuItem* __cdecl MakeMenuItemInt(Menu*, const char*, const char*, int, int, int) { return nullptr; }
MenuItem* __cdecl MakeMenuItemString(Menu*, const char*, const char*, const char*) { return nullptr; }
MenuItem* __cdecl MakeSubmenu(Menu*, Menu*, const char*) { return nullptr; }
MenuItem* __cdecl MakeMenuNOP(Menu*, const char*) { return nullptr; }
void __cdecl DelMenu(Menu*) {}
void __cdecl ShowMenu(Menu*) {}
BOOL __cdecl KVExecute(HWND, const char*, const char*, const char*, const char*, int, bool) {
    return FALSE;
}
int __cdecl KVTokenize(const char* text, char** tokens, unsigned count, char* rest) {
    return SplitCommandWords(text, tokens, count, rest);
}
bool __cdecl IsInString(const char* text, const char* needle) {
    return ContainsIgnoreCase(text, needle);
}
void __cdecl MakeSticky(HWND) {}
void __cdecl RemoveSticky(HWND) {}
void __cdecl SnapWindowToEdge(WINDOWPOS*, LPARAM, UINT) {}
}
