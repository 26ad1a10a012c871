/*
 * Plays the shell for the tests: the C functions defined at the end record what the plugin asks
 * for in the single FakeHost that Host() returns, or answer through the rc readers and tokenizer.
 * Registrations and broadcasts travel as messages to the window GetKVWnd makes, whose procedure
 * records them and hands broadcasts on to the registered windows. Menus are tracked in liveMenus,
 * which both DelMenu and ResetFakeHost use to free them. The record is process-wide, so
 * ResetFakeHost has to run before a test that expects a clean one.
 */
#include "support/fake_host.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/fixed_text.h"
#include "file_stamp_win.h"
#include "host/host_api.h"
#include "rc_store.h"
#include "reader_exports_win.h"
#include "tokenize.h"

namespace {

constexpr char kHostClass[] = "FakeKorvaneHost";

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    FakeHost& host = Host();
    switch (message) {
        case HOST_REGISTER_MESSAGES:
        case HOST_UNREGISTER_MESSAGES: {
            FakeRegistration registration{message, reinterpret_cast<HWND>(wParam), {}};
            // The list ends at the first zero; a null list records a registration with no
            // messages.
            for (const UINT* m = reinterpret_cast<const UINT*>(lParam); m && *m; ++m) {
                registration.messages.push_back(*m);
            }
            host.registrations.push_back(registration);
            auto& windows = host.registeredWindows;
            HWND client = reinterpret_cast<HWND>(wParam);
            // Erasing first keeps a window that registers twice in the list once, so it gets each
            // broadcast once; for an unregistration the erase is the whole job. The message list
            // is not consulted: registering for any message makes the window a receiver of
            // broadcasts.
            windows.erase(std::remove(windows.begin(), windows.end(), client), windows.end());
            if (message == HOST_REGISTER_MESSAGES) windows.push_back(client);
            return 0;
        }
        case HOST_BROADCAST: {
            const char* text = reinterpret_cast<const char*>(lParam);
            host.broadcasts.push_back(text ? text : "");
            if (host.forwardBroadcasts) {
                // Iterates over a copy, because a receiver may register or unregister while it
                // handles the broadcast, which would change the host's vector under the loop.
                std::vector<HWND> receivers = host.registeredWindows;
                for (HWND receiver : receivers) SendMessageA(receiver, HOST_BROADCAST, 0, lParam);
            }
            return 0;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Frees a menu and, through its submenu items, the menus below it. The pointer is looked up in
// liveMenus before it is dereferenced, so a child deleted earlier on its own is skipped when its
// parent goes.
void DeleteMenuTree(Menu* menu) {
    if (!menu) return;
    auto& live = Host().liveMenus;
    auto found = std::find(live.begin(), live.end(), menu);
    if (found == live.end()) return;  // already gone
    // Leaves the list before the children are visited, so a menu reached again from below ends the
    // recursion instead of being deleted twice.
    live.erase(found);
    for (FakeMenuItem& item : menu->items) {
        if (item.kind == FakeMenuItem::kSubmenu) DeleteMenuTree(item.child);
    }
    delete menu;
}

// The handle returned is the address of the stored item, good only until another item is added to
// the same menu. A null menu drops the item and yields null.
MenuItem* AddItem(Menu* menu, FakeMenuItem item) {
    if (!menu) return nullptr;
    menu->items.push_back(std::move(item));
    return reinterpret_cast<MenuItem*>(&menu->items.back());
}

}  // namespace

FakeHost& Host() {
    static FakeHost host;
    return host;
}

void ResetFakeHost() {
    FakeHost& host = Host();
    // Has to come before the record is replaced, which forgets the window's handle.
    if (host.window) DestroyWindow(host.window);
    std::vector<Menu*> live = host.liveMenus;
    // Submenus are in the list in their own right, so each menu is deleted singly; going through
    // the tree here would free children twice.
    for (Menu* menu : live) delete menu;
    // Also drops the test's fault function and turns forwarding of broadcasts back on.
    host = FakeHost{};
    host.korvanePath = ProgramDirectory();
    RcSetFileStampFunction(Win32FileStamp);
    RcClearCache();
}

std::string ProgramDirectory() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory(path);
    // The + 1 keeps the backslash: "C:\T\a.exe" has its last one at index 4, so five characters
    // remain, "C:\T\".
    return directory.substr(0, directory.find_last_of('\\') + 1);
}

TempFolder::TempFolder() {
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    static unsigned counter = 0;
    char name[MAX_PATH];
    // The process id keeps test programs running side by side apart, the counter the folders
    // within one process. GetTempPathA already ends its answer in a backslash, so none is put
    // before the name.
    std::snprintf(name, sizeof name, "%squillet-test-%lu-%u\\", base, GetCurrentProcessId(), ++counter);
    path = name;
    CreateDirectoryA(path.c_str(), nullptr);
}

namespace {

// Empties a folder (its path ends in a backslash), the folders in it too, and
// removes it.
void RemoveFolderTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            // DeleteFileA refuses a read-only file, so the attribute is cleared first.
            SetFileAttributesA((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            // Tested before the directory flag because a link to a folder carries both; recursing
            // into it would empty the folder it points to.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                // A link is removed, never followed.
                RemoveDirectoryA((folder + name).c_str());
                // One of the two calls fits the link, the folder or the file kind; the other fails
                // without effect.
                DeleteFileA((folder + name).c_str());
            } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveFolderTree(folder + name + "\\");
            } else {
                DeleteFileA((folder + name).c_str());
            }
        } while (FindNextFileA(search, &found));
        // An open search keeps the folder in use, so it is closed before the folder is removed.
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

}  // namespace

// The folders the plugin makes beside its files (the settings file's history)
// go with the rest.
TempFolder::~TempFolder() { RemoveFolderTree(path); }

void WriteTextFile(const std::string& path, const std::string& text) {
    // Binary mode writes line ends exactly as given, so a test decides between "\n" and "\r\n".
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool FileExistsOnDisk(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

const FakeMenuItem* FindMenuItem(const Menu* menu, const std::string& label) {
    if (!menu) return nullptr;
    for (const FakeMenuItem& item : menu->items) {
        if (item.label == label) return &item;
    }
    return nullptr;
}

namespace {

// Callers run this before their own work, so a fault that throws leaves their effect undone: after
// a throw in RemoveSticky the window is still in the sticky list.
void Fault(const char* name) {
    if (Host().fault) Host().fault(name ? name : "");
}

// The shell's own readers answer; each key passes the test's fault first.
[[maybe_unused]] const bool kReadsObserved = (korvane::SetReadObserver(Fault), true);

}  // namespace

extern "C" {

HWND __cdecl GetKVWnd(void) {
    FakeHost& host = Host();
    if (!host.window) {
        host.window = CreateTestWindow(kHostClass, HostWindowProc, 0, WS_POPUP, RECT{}, "Fake Korvane");
    }
    return host.window;
}

// True for a folder as well as a file.
bool __cdecl FileExists(const char* path) {
    if (!path || !*path) return false;
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}
const char* __cdecl stylePath(const char*) { return Host().stylePath.c_str(); }
const char* __cdecl extensionsrcPath(const char*) { return Host().extensionsPath.c_str(); }
char* __cdecl GetKorvanePath(char* buffer, int size) {
    // The size is checked while still signed; a negative one cast to size_t would become a huge
    // bound.
    if (buffer && size > 0) CopyTextBounded(buffer, static_cast<size_t>(size), Host().korvanePath.c_str());
    return buffer;
}
void __cdecl ParseItem(const char* text, TextureItem* item) { RcParseTexture(text, item); }

Menu* __cdecl MakeMenu(const char* title) {
    Menu* menu = new Menu{title ? title : "", {}};
    Host().liveMenus.push_back(menu);
    return menu;
}
MenuItem* __cdecl MakeMenuItem(Menu* menu, const char* label, const char* command, bool checked) {
    FakeMenuItem item{FakeMenuItem::kItem, label ? label : "", command ? command : ""};
    item.checked = checked;
    return AddItem(menu, item);
}
MenuItem* __cdecl MakeMenuItemInt(Menu* menu, const char* label, const char* command, int value,
                                  int minimum, int maximum) {
    FakeMenuItem item{FakeMenuItem::kInt, label ? label : "", command ? command : ""};
    item.value = value;
    item.minimum = minimum;
    item.maximum = maximum;
    return AddItem(menu, item);
}
MenuItem* __cdecl MakeMenuItemString(Menu* menu, const char* label, const char* command,
                                     const char* text) {
    FakeMenuItem item{FakeMenuItem::kString, label ? label : "", command ? command : ""};
    item.text = text ? text : "";
    return AddItem(menu, item);
}
// Ties the child's life to the parent: deleting the parent deletes the child too. The title
// becomes the item's label and leaves the child's own title alone.
MenuItem* __cdecl MakeSubmenu(Menu* parent, Menu* child, const char* title) {
    FakeMenuItem item{FakeMenuItem::kSubmenu, title ? title : "", ""};
    item.child = child;
    return AddItem(parent, item);
}
MenuItem* __cdecl MakeMenuNOP(Menu* menu, const char* label) {
    return AddItem(menu, FakeMenuItem{FakeMenuItem::kSeparator, label ? label : "", ""});
}
void __cdecl DelMenu(Menu* menu) {
    // Recorded even when the menu is null or already gone. Afterwards the pointer serves for
    // comparison only, as the menu behind it is freed.
    Host().deletedMenus.push_back(menu);
    DeleteMenuTree(menu);
}
void __cdecl ShowMenu(Menu* menu) { Host().shownMenus.push_back(menu); }

// Starts nothing: the call is recorded, null texts as empty ones, and success is reported.
BOOL __cdecl KVExecute(HWND owner, const char* operation, const char* file, const char* arguments,
                       const char* directory, int show, bool quiet) {
    Host().executes.push_back(FakeExecute{owner, operation ? operation : "", file ? file : "",
                                          arguments ? arguments : "", directory ? directory : "",
                                          show, quiet});
    return TRUE;
}
int __cdecl KVTokenize(const char* text, char** tokens, unsigned count, char* rest) {
    Fault("KVTokenize");
    return SplitCommandWords(text, tokens, count, rest);
}
bool __cdecl IsInString(const char* text, const char* needle) {
    return ContainsIgnoreCase(text, needle);
}
void __cdecl MakeSticky(HWND window) { Host().sticky.push_back(window); }
void __cdecl RemoveSticky(HWND window) {
    Fault("RemoveSticky");
    auto& sticky = Host().sticky;
    sticky.erase(std::remove(sticky.begin(), sticky.end(), window), sticky.end());
}
void __cdecl SnapWindowToEdge(WINDOWPOS* position, LPARAM distance, UINT flags) {
    FakeHost& host = Host();
    ++host.snapToEdgeCalls;
    host.lastSnapDistance = distance;
    host.lastSnapFlags = flags;
    if (!position) return;
    RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // With bit 0 of the flags set the edges are those of the whole screen, otherwise those of the
    // work area.
    if (!(flags & 1)) SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    const int d = static_cast<int>(distance);
    // Each axis snaps on its own, the left or top edge winning when both are in reach. With an
    // area 0 to 1000, a width of 100 and a distance of 10, x = 7 becomes 0, and x = 895 ends 5
    // short of the right edge and becomes 900.
    if (std::abs(position->x - area.left) <= d) position->x = area.left;
    else if (std::abs(position->x + position->cx - area.right) <= d) position->x = area.right - position->cx;
    if (std::abs(position->y - area.top) <= d) position->y = area.top;
    else if (std::abs(position->y + position->cy - area.bottom) <= d) position->y = area.bottom - position->cy;
}

}  // extern "C"
