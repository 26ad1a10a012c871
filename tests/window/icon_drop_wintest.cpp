// Files dropped onto icon windows: a DROPFILES block made as the system makes
// it, posted as WM_DROPFILES, and what the shell's launcher receives.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/command_fixture.h"

namespace {

// A drop of narrow paths: DROPFILES, then each path with its terminator, then
// one more terminator. The receiver releases it with DragFinish.
HGLOBAL MakeDrop(const std::vector<std::string>& paths) {
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths) bytes += path.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->pt = POINT{5, 5};
    header->fNC = FALSE;
    header->fWide = FALSE;
    char* next = reinterpret_cast<char*>(header) + sizeof(DROPFILES);
    for (const std::string& path : paths) {
        std::memcpy(next, path.c_str(), path.size() + 1);
        next += path.size() + 1;
    }
    *next = '\0';
    GlobalUnlock(memory);
    return memory;
}

void DropOn(HWND window, const std::vector<std::string>& paths) {
    PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);
    PumpMessages();
}

bool AcceptsFiles(HWND window) {
    return (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
}

class IconDrop : public CommandTest {};

TEST_F(IconDrop, AProgramRunsWithItsArgumentsAndEachPathQuoted) {
    StartWithIcons(2);
    CopyText(g_icons[1].arguments, "");
    CopyText(g_icons[1].workingdir, "");
    struct Case {
        unsigned icon;
        std::vector<std::string> paths;
        const char* arguments;
        const char* directory;
    } cases[] = {
        {0, {"C:\\notes.txt"}, "--number 0 \"C:\\notes.txt\"", "C:\\Tools\\"},
        {0,
         {"C:\\My Files\\a b.txt", "C:\\x.txt", "D:\\deep\\folder with blanks\\c.doc"},
         "--number 0 \"C:\\My Files\\a b.txt\" \"C:\\x.txt\" \"D:\\deep\\folder with blanks\\c.doc\"",
         "C:\\Tools\\"},
        {1, {"C:\\notes.txt"}, "\"C:\\notes.txt\"", "C:\\Tools"},
        {1, {"C:\\a", "C:\\b", "C:\\c"}, "\"C:\\a\" \"C:\\b\" \"C:\\c\"", "C:\\Tools"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        Host().executes.clear();
        EXPECT_TRUE(AcceptsFiles(g_icons[c.icon].hwnd));
        DropOn(g_icons[c.icon].hwnd, c.paths);
        ASSERT_EQ(Host().executes.size(), 1u);
        const FakeExecute& run = Host().executes[0];
        EXPECT_EQ(run.owner, nullptr);
        EXPECT_EQ(run.operation, "");
        EXPECT_EQ(run.file, g_icons[c.icon].cmd);
        EXPECT_EQ(run.arguments, c.arguments);
        EXPECT_EQ(run.directory, c.directory);
        EXPECT_EQ(run.show, 1);
    }
    // The drop leaves the icon as it was.
    EXPECT_STREQ(g_icons[0].arguments, "--number 0");
    EXPECT_TRUE(Host().broadcasts.empty());
}

TEST_F(IconDrop, OtherKindsRefuseDropsAndTheStyleSaysSo) {
    const struct {
        const char* cmd;
        bool accepts;
    } kinds[] = {
        {"C:\\Tools\\app.exe", true},   {"C:\\Tools\\build.BAT", true},
        {"C:\\Notes\\todo.txt", false}, {"C:\\Tools\\", false},
        {"E:\\", false},                {"@Quillet About", false},
    };
    ASSERT_EQ(Start(), 0);
    for (const auto& kind : kinds) {
        IconEntry entry = SampleEntry(static_cast<int>(g_icons.size()));
        CopyText(entry.cmd, kind.cmd);
        ASSERT_TRUE(CreateIconWindow(entry));
    }
    PumpMessages();
    for (size_t i = 0; i < g_icons.size(); ++i) {
        SCOPED_TRACE(kinds[i].cmd);
        // Nothing else of the style changes.
        EXPECT_EQ(ExStyle(g_icons[i].hwnd),
                  static_cast<LONG>(WS_EX_LAYERED | WS_EX_TOOLWINDOW |
                                    (kinds[i].accepts ? WS_EX_ACCEPTFILES : 0)));
        Host().executes.clear();
        DropOn(g_icons[i].hwnd, {"C:\\notes.txt"});
        EXPECT_EQ(Host().executes.size(), kinds[i].accepts ? 1u : 0u);
        EXPECT_TRUE(Host().broadcasts.empty());
    }
}

// The arguments hold 4,095 characters; a drop that would need more is refused
// whole, never cut.
TEST_F(IconDrop, ADropTooLongForTheArgumentsIsRefusedWhole) {
    StartWithIcons(1);
    const std::string own(g_icons[0].arguments);  // "--number 0"
    const std::string longPath(250, 'p');
    // Each path costs its length, two quotes and a blank.
    const size_t fitting = (4095 - own.size()) / (longPath.size() + 3);
    std::vector<std::string> paths(fitting, longPath);
    DropOn(g_icons[0].hwnd, paths);
    ASSERT_EQ(Host().executes.size(), 1u);
    EXPECT_LE(Host().executes[0].arguments.size(), 4095u);

    Host().executes.clear();
    paths.push_back(longPath);
    DropOn(g_icons[0].hwnd, paths);
    EXPECT_TRUE(Host().executes.empty());

    // Exactly at the limit, and one character over it.
    const std::string edge(4095 - own.size() - 3, 'q');
    DropOn(g_icons[0].hwnd, {edge});
    ASSERT_EQ(Host().executes.size(), 1u);
    EXPECT_EQ(Host().executes[0].arguments.size(), 4095u);
    Host().executes.clear();
    DropOn(g_icons[0].hwnd, {edge + "q"});
    EXPECT_TRUE(Host().executes.empty());
    EXPECT_STREQ(g_icons[0].arguments, own.c_str());
}

// Changing the window's style for the look (transparent back, the slit, the
// transparency switch) keeps the icon taking drops.
TEST_F(IconDrop, StyleChangesKeepTheDropBit) {
    const HWND slit = MakeSlitWindow();
    StartWithIcons(1, slit);
    const HWND window = g_icons[0].hwnd;
    const LONG layered = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES;
    Broadcast("@Quillet Toggle 0 Trans");
    EXPECT_EQ(ExStyle(window), layered);
    Broadcast("@Quillet Alpha");
    EXPECT_EQ(ExStyle(window), layered);
    Broadcast("@Quillet Toggle 0 Slit");
    UpdateWindow(window);
    PumpMessages();
    EXPECT_EQ(ExStyle(window), static_cast<LONG>(WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES));
    Broadcast("@Quillet Toggle 0 Slit");
    EXPECT_EQ(ExStyle(window), layered);
    DestroyWindow(slit);
}

}  // namespace
