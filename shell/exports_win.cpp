// The functions korvane.exe exports to its plugins.
#include <algorithm>

#include "common/fixed_text.h"
#include "common/int_rect_win.h"
#include "geometry.h"
#include "host/host_api.h"
#include "menus_win.h"
#include "popup_menu.h"
#include "rc_store.h"
#include "shell_win.h"
#include "tokenize.h"

using namespace korvane;

namespace {

// Menu and MenuItem are opaque to plugins; in this shell they are the
// PopupMenu tree. The export names carry no parameter types, so the casts are
// the whole binding.
PopupMenu* Tree(Menu* menu) { return reinterpret_cast<PopupMenu*>(menu); }
// The counterparts of Tree for values going back to a plugin. They change only the pointer's type,
// so a plugin holds the address of the real node and must hand it back unaltered.
Menu* Opaque(PopupMenu* menu) { return reinterpret_cast<Menu*>(menu); }
MenuItem* Opaque(PopupItem* item) { return reinterpret_cast<MenuItem*>(item); }

}  // namespace

extern "C" {

HWND __cdecl GetKVWnd(void) { return MainWindow(); }

// ReadString, ReadInt, ReadBool and ReadColor are in reader_exports_win.cpp.

bool __cdecl FileExists(const char* path) {
    // Null and empty are answered before the system is asked. A folder has attributes as well, so
    // it counts as existing.
    return path && *path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Returns the shell's own storage, not a copy: a plugin must not free it. The argument is ignored,
// here and in extensionsrcPath.
const char* __cdecl stylePath(const char*) { return Shell().stylePath; }
const char* __cdecl extensionsrcPath(const char*) { return Shell().extensionsPath; }

char* __cdecl GetKorvanePath(char* buffer, int size) {
    // The size is tested before the cast, because a negative int would turn into a huge size_t.
    // When nothing can be written the buffer is returned untouched, null included.
    if (buffer && size > 0) CopyTextBounded(buffer, static_cast<std::size_t>(size), ProgramFolder().c_str());
    return buffer;
}

void __cdecl ParseItem(const char* text, TextureItem* item) { RcParseTexture(text, item); }

Menu* __cdecl MakeMenu(const char* title) { return Opaque(NewPopupMenu(title)); }
MenuItem* __cdecl MakeMenuItem(Menu* menu, const char* label, const char* command, bool checked) {
    return Opaque(AddCommandItem(Tree(menu), label, command, checked));
}
// When the item is picked, its value fills the question box, and its minimum and maximum decide
// whether OK accepts the answer.
MenuItem* __cdecl MakeMenuItemInt(Menu* menu, const char* label, const char* command, int value,
                                  int minimum, int maximum) {
    return Opaque(AddIntegerItem(Tree(menu), label, command, value, minimum, maximum));
}
MenuItem* __cdecl MakeMenuItemString(Menu* menu, const char* label, const char* command,
                                     const char* text) {
    return Opaque(AddTextItem(Tree(menu), label, command, text));
}
MenuItem* __cdecl MakeSubmenu(Menu* parent, Menu* child, const char* title) {
    return Opaque(AddSubmenu(Tree(parent), Tree(child), title));
}
MenuItem* __cdecl MakeMenuNOP(Menu* menu, const char* label) {
    return Opaque(AddNothingItem(Tree(menu), label));
}
void __cdecl DelMenu(Menu* menu) { DeletePopupMenu(Tree(menu)); }
// Returns once the menu closes, before a picked command is broadcast: the pick is posted to the
// main window and handled from its message loop. A plugin can therefore call DelMenu straight
// afterwards.
void __cdecl ShowMenu(Menu* menu) {
    if (menu) ShowPopupMenu(Tree(menu));
}

// Starts a program or opens a document through the Windows shell and does not wait for it to
// finish. Empty strings are turned into null for the optional arguments, so a plugin may pass
// either to mean "not given". Only the file is required.
BOOL __cdecl KVExecute(HWND owner, const char* operation, const char* file, const char* arguments,
                       const char* directory, int show, bool quiet) {
    if (!file || !*file) return FALSE;
    SHELLEXECUTEINFOA request = {};
    request.cbSize = sizeof request;
    // Quiet keeps the system from showing its own error box; the failure is then visible only in
    // the result.
    request.fMask = quiet ? SEE_MASK_FLAG_NO_UI : 0;
    request.hwnd = owner;
    request.lpVerb = (operation && *operation) ? operation : nullptr;  // null: the default verb
    request.lpFile = file;
    request.lpParameters = (arguments && *arguments) ? arguments : nullptr;
    request.lpDirectory = (directory && *directory) ? directory : nullptr;
    request.nShow = show;
    return ShellExecuteExA(&request);
}

int __cdecl KVTokenize(const char* text, char** tokens, unsigned count, char* rest) {
    return SplitCommandWords(text, tokens, count, rest);
}
bool __cdecl IsInString(const char* text, const char* needle) {
    return ContainsIgnoreCase(text, needle);
}

void __cdecl MakeSticky(HWND window) {
    // The reference is essential, as a copy would lose the change. A window is listed once however
    // often it is made sticky, so one RemoveSticky undoes any number of calls.
    auto& sticky = Shell().stickyWindows;
    if (window && std::find(sticky.begin(), sticky.end(), window) == sticky.end()) {
        sticky.push_back(window);
    }
}
void __cdecl RemoveSticky(HWND window) {
    auto& sticky = Shell().stickyWindows;
    // std::remove moves the kept windows forward in their order and erase cuts off the tail. A
    // window that is not listed changes nothing.
    sticky.erase(std::remove(sticky.begin(), sticky.end(), window), sticky.end());
}

void __cdecl SnapWindowToEdge(WINDOWPOS* position, LPARAM distance, UINT flags) {
    // Under SWP_NOMOVE the system ignores x and y, so there is no position to snap.
    if (!position || (position->flags & SWP_NOMOVE)) return;
    Extent size{position->cx, position->cy};
    RECT current;
    // Under SWP_NOSIZE cx and cy carry no size, so the window's present one is used. It is needed
    // to find the right and bottom edges.
    if ((position->flags & SWP_NOSIZE) && position->hwnd && GetWindowRect(position->hwnd, &current)) {
        size = {current.right - current.left, current.bottom - current.top};
    }
    RECT proposed = {position->x, position->y, position->x + size.width, position->y + size.height};
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    // The monitor is chosen by the proposed rectangle, not the present one, so a window dragged
    // across snaps to the monitor it is entering.
    if (!GetMonitorInfoA(MonitorFromRect(&proposed, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    // Bit 1 selects the whole monitor, otherwise the work area without the taskbar. Take a 300
    // pixel high window at y 735, distance 10: against a work area ending at 1040 its bottom,
    // 1035, is 5 away and y becomes 740. Against a monitor ending at 1080 the gap is 45 and y
    // stays.
    const RECT& edges = (flags & 1) ? monitor.rcMonitor : monitor.rcWork;
    SnapToAreaEdges(position->x, position->y, size, FromRect(edges), static_cast<int>(distance));
}

}  // extern "C"
