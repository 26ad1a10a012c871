/*
 * Puts a full path into the prefixed form that lets Windows file calls go past MAX_PATH, choosing
 * by its leading characters.
 */
#include "icons/settings_files.h"

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

std::wstring WithLongPathPrefix(const std::wstring& fullPath) {
    const std::size_t length = fullPath.size();
    if (length >= 4 && IsSeparator(fullPath[0]) && IsSeparator(fullPath[1]) &&
        (fullPath[2] == L'?' || fullPath[2] == L'.') && IsSeparator(fullPath[3])) {
        return fullPath;
    }
    if (length >= 3 && IsDriveLetter(fullPath[0]) && fullPath[1] == L':' && IsSeparator(fullPath[2])) {
        return L"\\\\?\\" + fullPath;
    }
    if (length >= 3 && IsSeparator(fullPath[0]) && IsSeparator(fullPath[1]) &&
        !IsSeparator(fullPath[2])) {
        // \\server\share\a becomes \\?\UNC\server\share\a, its own two separators dropped.
        return L"\\\\?\\UNC\\" + fullPath.substr(2);
    }
    return fullPath;
}
