/*
 * Works on the text alone, without asking whether the directory exists, and leaves the result
 * terminated even when it is cut.
 */
#include "window/launch.h"

#include <cstring>

#include "common/fixed_text.h"

bool LaunchDirectoryOf(const char* cmd, const char* workingdir, char* directory,
                       std::size_t capacity) {
    if (capacity == 0) return false;
    if (workingdir && *workingdir) return CopyTextBounded(directory, capacity, workingdir);
    directory[0] = '\0';
    if (!cmd || !*cmd) return true;
    // Position 0 is skipped: "\tool.exe" gives the empty text, "C:\a\b.exe" gives "C:\a".
    const char* lastBackslash = std::strrchr(cmd + 1, '\\');
    if (!lastBackslash) return true;
    std::size_t length = static_cast<std::size_t>(lastBackslash - cmd);
    const bool fits = length < capacity;
    if (!fits) length = capacity - 1;
    std::memcpy(directory, cmd, length);
    directory[length] = '\0';
    return fits;
}
