#include "common/system_library_win.h"

#include <cstring>

namespace {

// A bare name only: a path or a drive would let the library come from
// somewhere other than the system folder.
bool IsBareName(const char* library) {
    return library && library[0] && !std::strpbrk(library, "\\/:");
}

}  // namespace

FARPROC SystemLibraryFunction(const char* library, const char* name) {
    if (!IsBareName(library) || !name || !name[0]) return nullptr;
    char path[MAX_PATH];
    const UINT folderLength = GetSystemDirectoryA(path, MAX_PATH);
    const std::size_t nameLength = std::strlen(library);
    if (folderLength == 0 || folderLength + 1 + nameLength >= MAX_PATH) return nullptr;
    path[folderLength] = '\\';
    std::memcpy(path + folderLength + 1, library, nameLength + 1);
    // One already loaded (by the shell, say) is taken as it is.
    HMODULE module = GetModuleHandleA(path);
    if (!module) module = LoadLibraryA(path);
    return module ? GetProcAddress(module, name) : nullptr;
}
