/*
 * Checks which paths get the Windows long-path prefix: only full ones, since a prefixed path is no
 * longer resolved against a current drive or directory.
 */
#include "icons/settings_files.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WithLongPathPrefix, PrefixesFullPathsOnly) {
    const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\quillet.rc";
    // A server path trades its two leading backslashes for the UNC form, and a path that already
    // has a prefix keeps it as it is.
    struct Case {
        std::wstring given, prefixed;
    } cases[] = {
        {L"C:\\Korvane\\quillet.rc", L"\\\\?\\C:\\Korvane\\quillet.rc"},
        {L"z:\\tmp\\quillet.rc.bak", L"\\\\?\\z:\\tmp\\quillet.rc.bak"},
        {deep, L"\\\\?\\" + deep},
        {L"\\\\server\\share\\quillet.rc", L"\\\\?\\UNC\\server\\share\\quillet.rc"},
        {L"\\\\?\\C:\\already\\quillet.rc", L"\\\\?\\C:\\already\\quillet.rc"},
        {L"\\\\?\\UNC\\server\\share\\q.rc", L"\\\\?\\UNC\\server\\share\\q.rc"},
        {L"\\\\.\\pipe\\name", L"\\\\.\\pipe\\name"},
        {L"quillet.rc", L"quillet.rc"},
        {L"C:quillet.rc", L"C:quillet.rc"},
        {L"\\Korvane\\quillet.rc", L"\\Korvane\\quillet.rc"},
        {L"\\\\\\odd", L"\\\\\\odd"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters because the deep path has 314.
        SCOPED_TRACE(std::string(c.given.begin(), c.given.end()).substr(0, 40));
        EXPECT_EQ(WithLongPathPrefix(c.given), c.prefixed);
    }
}

}  // namespace
