/*
 * Records when plugins put new pixels into layered windows, and tells whether a window or a code
 * address belongs to a plugin. WatchPlugin lists a module and redirects its imports of the two
 * user32 update functions to the counting ones here. Those call the real function first and, if it
 * succeeded with a source bitmap, note the window, the count and the time. The queries read these
 * records under the same lock the writers take.
 */
#include "plugin_watch_win.h"

#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace korvane {

namespace {

using UpdateLayeredWindowFunction = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF,
                                                  BLENDFUNCTION*, DWORD);
using UpdateLayeredWindowIndirectFunction = BOOL(WINAPI*)(HWND, const UPDATELAYEREDWINDOWINFO*);

// The real user32 functions. Each is set before any import is redirected to its counting wrapper,
// so the wrappers can call them without a test.
UpdateLayeredWindowFunction g_update = nullptr;
UpdateLayeredWindowIndirectFunction g_updateIndirect = nullptr;

// A plugin may present from a thread of its own.
std::mutex g_drawnLock;
// Windows that were drawn at least once. Windows reuses handle values, so a destroyed window has
// to be taken out with ForgetWindow or a later one could pass for drawn.
std::set<HWND> g_drawn;
// A running total over all watched plugins; forgetting a window does not lower it.
LayeredUpdates g_updates{};
std::vector<HMODULE> g_plugins;

void NoteDrawn(HWND window) {
    // The time is read before the lock is taken, so waiting for another thread does not shift it.
    const unsigned long long now = WallClockMicroseconds();
    std::lock_guard<std::mutex> hold(g_drawnLock);
    g_drawn.insert(window);
    ++g_updates.count;
    g_updates.lastMicroseconds = now;
}

BOOL WINAPI CountedUpdate(HWND window, HDC screen, POINT* at, SIZE* size, HDC source,
                          POINT* origin, COLORREF key, BLENDFUNCTION* blend, DWORD flags) {
    const BOOL done = g_update(window, screen, at, size, source, origin, key, blend, flags);
    // A call without a source can move the window or change its opacity but brings no new pixels,
    // so it does not count as drawing.
    if (done && source) NoteDrawn(window);
    return done;
}

BOOL WINAPI CountedUpdateIndirect(HWND window, const UPDATELAYEREDWINDOWINFO* info) {
    const BOOL done = g_updateIndirect(window, info);
    if (done && info && info->hdcSrc) NoteDrawn(window);
    return done;
}

// Replaces the module's import of `function` from `library` by `replacement`.
void RedirectImport(HMODULE module, const char* library, const char* function, void* replacement) {
    // The module is already mapped, so each address in its headers is an offset from base. Only
    // calls made through the import table are redirected.
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE) return;
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress) return;
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name; ++entry) {
        // Modules spell the library's name in different cases, such as USER32.dll. The walk goes
        // on after a match, as a library may have more than one entry.
        if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), library) != 0) continue;
        if (!entry->OriginalFirstThunk) continue;  // no names to match
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        // The two tables run in parallel: the loader leaves the names in the first and writes the
        // function addresses into the second. The index of a name is thus the index of the slot to
        // replace, and both pointers must advance together.
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal has no name, and reading its value as an address of one would
            // go astray.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* named = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(named->Name), function) != 0) continue;
            DWORD protection = 0;
            // The table is usually read-only once loaded, so the slot is made writable for the one
            // store and then gets its former protection back. If that is refused, the import stays
            // as it was.
            if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                                &protection))
                continue;
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
        }
    }
}

HMODULE ModuleAt(const void* address) {
    HMODULE module = nullptr;
    // The flags make the call take an address anywhere inside a module instead of a name, and
    // leave the reference count alone, so there is nothing to free. The result is null when no
    // module holds the address.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<const char*>(address), &module);
    return module;
}

bool IsPlugin(HMODULE module) {
    for (HMODULE plugin : g_plugins) {
        if (module && plugin == module) return true;
    }
    return false;
}

}  // namespace

void WatchPlugin(HMODULE module) {
    // A module already listed is not redirected or listed a second time.
    if (!module || IsPlugin(module)) return;
    HMODULE user32 = GetModuleHandleA("user32.dll");
    // Looked up once for all plugins, from user32 itself and not from a plugin's table, whose
    // slots are about to be overwritten.
    if (!g_update && user32) {
        g_update = reinterpret_cast<UpdateLayeredWindowFunction>(
            reinterpret_cast<void*>(GetProcAddress(user32, "UpdateLayeredWindow")));
        g_updateIndirect = reinterpret_cast<UpdateLayeredWindowIndirectFunction>(
            reinterpret_cast<void*>(GetProcAddress(user32, "UpdateLayeredWindowIndirect")));
    }
    // Listed even if neither function was found, because the ownership queries depend on this list
    // alone.
    g_plugins.push_back(module);
    if (g_update) {
        RedirectImport(module, "user32.dll", "UpdateLayeredWindow", reinterpret_cast<void*>(CountedUpdate));
    }
    if (g_updateIndirect) {
        RedirectImport(module, "user32.dll", "UpdateLayeredWindowIndirect",
                       reinterpret_cast<void*>(CountedUpdateIndirect));
    }
}

bool WindowWasDrawn(HWND window) {
    std::lock_guard<std::mutex> hold(g_drawnLock);
    return g_drawn.count(window) != 0;
}

void ForgetWindow(HWND window) {
    std::lock_guard<std::mutex> hold(g_drawnLock);
    g_drawn.erase(window);
}

LayeredUpdates LayeredUpdatesSoFar() {
    std::lock_guard<std::mutex> hold(g_drawnLock);
    return g_updates;
}

unsigned long long WallClockMicroseconds() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
    const unsigned long long since1601 =
        (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // Converts 100-nanosecond steps since 1601 to microseconds since 1970, which began 11644473600
    // seconds later. 116444736015000000 steps become 11644473601500000 microseconds, and less the
    // offset 1500000, or 1.5 seconds into 1970.
    return since1601 / 10 - 11644473600ULL * 1000000ULL;
}

bool IsPluginOwnedWindow(HWND window) {
    // The instance a window was created with is its module's handle, so it compares directly with
    // the list. What counts is that instance, not which code made the call.
    return window && IsPlugin(reinterpret_cast<HMODULE>(GetWindowLongPtrA(window, GWLP_HINSTANCE)));
}

bool IsPluginCode(const void* address) { return address && IsPlugin(ModuleAt(address)); }

}  // namespace korvane
