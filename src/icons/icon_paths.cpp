/*
 * Cuts a path down to its directory and brings far-off coordinates back, keeping nothing between
 * calls.
 */
#include "icons/icon_paths.h"

#include <cstring>

#include "common/fixed_text.h"

bool DirectoryOf(const char* path, char* directory, std::size_t capacity) {
    if (capacity == 0) return false;
    if (!path || !*path) {
        directory[0] = '\0';
        return true;
    }
    const char* lastBackslash = std::strrchr(path + 1, '\\');
    // C:\a\b.exe gives C:\a\, while \b has no backslash after its first character and gives just
    // that one.
    std::size_t length = lastBackslash ? static_cast<std::size_t>(lastBackslash - path) + 1 : 1;
    bool fits = length < capacity;
    if (!fits) length = capacity - 1;
    std::memcpy(directory, path, length);
    directory[length] = '\0';
    return fits;
}

int32_t ClampToScreenEdge(int32_t value, int32_t farEdge) {
    return value >= farEdge ? 10 : value;
}
