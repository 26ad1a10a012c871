#include "common/system_library_win.h"

#include <commctrl.h>
#include <commdlg.h>
#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SystemLibrary, GivesTheFunctionTheLibraryExports) {
    const auto initControls =
        SystemFunction<decltype(&::InitCommonControlsEx)>("comctl32.dll", "InitCommonControlsEx");
    ASSERT_NE(initControls, nullptr);
    // The very function: the library's own export, which works.
    HMODULE loaded = GetModuleHandleA("comctl32.dll");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(reinterpret_cast<FARPROC>(initControls), GetProcAddress(loaded, "InitCommonControlsEx"));
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
    EXPECT_TRUE(initControls(&classes));
    WNDCLASSEXA tooltipClass = {sizeof tooltipClass};
    EXPECT_TRUE(GetClassInfoExA(nullptr, TOOLTIPS_CLASSA, &tooltipClass));
}

TEST(SystemLibrary, FindsEachFunctionOfALibraryAgainAlike) {
    const FARPROC open = SystemLibraryFunction("comdlg32.dll", "GetOpenFileNameA");
    const FARPROC color = SystemLibraryFunction("comdlg32.dll", "ChooseColorA");
    ASSERT_NE(open, nullptr);
    ASSERT_NE(color, nullptr);
    EXPECT_NE(open, color);
    EXPECT_EQ(SystemLibraryFunction("comdlg32.dll", "GetOpenFileNameA"), open);
    EXPECT_EQ(SystemLibraryFunction("COMDLG32.DLL", "ChooseColorA"), color);
}

TEST(SystemLibrary, GivesNothingForWhatIsNotASystemLibrarysFunction) {
    char system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 0u);
    const std::string fullPath = std::string(system) + "\\comctl32.dll";
    struct Case {
        const char* label;
        const char* library;
        const char* function;
    };
    const Case cases[] = {
        {"no library named", nullptr, "InitCommonControlsEx"},
        {"an empty library name", "", "InitCommonControlsEx"},
        {"no function named", "comctl32.dll", nullptr},
        {"an empty function name", "comctl32.dll", ""},
        {"a function the library lacks", "comctl32.dll", "QuilletNoSuchFunction"},
        {"a library the system lacks", "quillet-no-such-library.dll", "DllMain"},
        // Only a bare name, looked for in the system folder: never a path.
        {"a full path, even the system's own", fullPath.c_str(), "InitCommonControlsEx"},
        {"a relative path", "..\\comctl32.dll", "InitCommonControlsEx"},
        {"a path with slashes", "system32/comctl32.dll", "InitCommonControlsEx"},
        {"a drive-relative name", "c:comctl32.dll", "InitCommonControlsEx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SystemLibraryFunction(c.library, c.function), nullptr);
    }
}

// The library's path is the system folder, a backslash and the name, built in
// a buffer of MAX_PATH: names that fill it to the last byte and past it are
// refused or not found, never written beyond it.
TEST(SystemLibrary, NamesUpToAndPastThePathBufferGiveNothing) {
    char system[MAX_PATH];
    const UINT folderLength = GetSystemDirectoryA(system, MAX_PATH);
    ASSERT_GT(folderLength, 0u);
    ASSERT_LT(folderLength + 8, static_cast<UINT>(MAX_PATH));
    // Room for the name: MAX_PATH - folder - backslash - terminator.
    const int room = MAX_PATH - static_cast<int>(folderLength) - 2;
    for (const int length : {room - 1, room, room + 1, room + 100}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(static_cast<std::size_t>(length) - 4, 'q') + ".dll";
        EXPECT_EQ(SystemLibraryFunction(name.c_str(), "DllMain"), nullptr);
    }
    // A short name still works after them.
    EXPECT_NE(SystemLibraryFunction("comctl32.dll", "InitCommonControlsEx"), nullptr);
}

}  // namespace
