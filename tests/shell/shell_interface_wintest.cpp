// The shell's exported functions and messages, as a plugin meets them.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <shlobj.h>

#include "desktop_win.h"
#include "host/host_api.h"
#include "shell_win.h"
#include "slit_win.h"
#include "support/win_test_helpers_win.h"

namespace {

// The text is copied while the message is being handled, because the pointer in lParam belongs to
// the sender and may be gone once SendMessage returns.
struct Heard {
    HWND window;
    UINT message;
    std::string text;
};
// One list for all recorder windows, in order of arrival, so an index tells both who heard a
// message and when. It stands outside the fixture because the window procedure gets no pointer to
// the running test.
std::vector<Heard> g_heard;

// Logs the three host messages and leaves the others to DefWindowProcA. A zero lParam becomes
// empty text, since a std::string must not be built from a null pointer.
LRESULT CALLBACK RecorderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == HOST_BROADCAST || message == HOST_DESKTOP_DROP || message == HOST_RECONFIGURE) {
        const char* text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        g_heard.push_back({window, message, text});
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class ShellInterface : public ::testing::Test {
protected:
    void SetUp() override {
        g_heard.clear();
    }
    // Takes the windows off the shell's lists before destroying them, so that no registration
    // carries over into the next test. A window the test destroyed itself is still listed here;
    // DestroyWindow then just returns FALSE.
    void TearDown() override {
        for (HWND window : windows_) {
            SendMessageA(GetKVWnd(), HOST_UNREGISTER_MESSAGES, reinterpret_cast<WPARAM>(window),
                         reinterpret_cast<LPARAM>(kAll));
            DestroyWindow(window);
        }
    }
    // The defaults describe an empty popup, enough for a test that needs only a handle to receive
    // messages. The snapping and docking tests pass a place and a size: 100, 120, 40 gives the
    // rectangle 100, 120, 140, 160.
    HWND MakeWindow(DWORD style = WS_POPUP, int x = 0, int y = 0, int size = 0) {
        HWND window = CreateTestWindow("Recorder", RecorderProc, WS_EX_TOOLWINDOW, style,
                                       RECT{x, y, x + size, y + size});
        windows_.push_back(window);
        return window;
    }
    void Register(HWND window, const UINT* list) {
        SendMessageA(GetKVWnd(), HOST_REGISTER_MESSAGES, reinterpret_cast<WPARAM>(window),
                     reinterpret_cast<LPARAM>(list));
    }
    // The message carries a pointer and no count, so a zero marks the end of each list. Static
    // storage keeps the pointer valid after the call.
    static constexpr UINT kAll[] = {HOST_RECONFIGURE, HOST_BROADCAST, HOST_DESKTOP_DROP, 0};
    static constexpr UINT kBroadcastOnly[] = {HOST_BROADCAST, 0};
    std::vector<HWND> windows_;
};

TEST_F(ShellInterface, DeliversEachMessageToTheWindowsRegisteredForIt) {
    HWND all = MakeWindow();
    HWND broadcastOnly = MakeWindow();
    Register(all, kAll);
    Register(broadcastOnly, kBroadcastOnly);
    ASSERT_EQ(GetKVWnd(), GetKVWnd());

    // The broadcast is heard by both windows, the other two messages by the first alone: 2 + 1 + 1
    // = 4 entries. The size is asserted before any entry is read, so a shortfall ends the test
    // instead of indexing past the end.
    SendMessageA(GetKVWnd(), HOST_BROADCAST, 0, reinterpret_cast<LPARAM>("@Quillet About"));
    korvane::Reconfigure();
    korvane::DropOnDesktop("C:\\dropped.txt");
    ASSERT_EQ(g_heard.size(), 4u);
    EXPECT_EQ(g_heard[0].window, all);  // in registration order
    EXPECT_EQ(g_heard[1].window, broadcastOnly);
    EXPECT_EQ(g_heard[1].text, "@Quillet About");
    EXPECT_EQ(g_heard[2].message, static_cast<UINT>(HOST_RECONFIGURE));
    EXPECT_EQ(g_heard[3].message, static_cast<UINT>(HOST_DESKTOP_DROP));
    EXPECT_EQ(g_heard[3].text, "C:\\dropped.txt");

    // Unregistered, or destroyed without unregistering: no longer reached.
    SendMessageA(GetKVWnd(), HOST_UNREGISTER_MESSAGES, reinterpret_cast<WPARAM>(all),
                 reinterpret_cast<LPARAM>(kAll));
    DestroyWindow(broadcastOnly);
    g_heard.clear();
    korvane::Broadcast("@Quillet About");
    korvane::Reconfigure();
    EXPECT_TRUE(g_heard.empty());
}

// What Explorer hands a window that accepts files: a DROPFILES block
// followed by the paths, each ended by a NUL, the list by another.
HDROP MakeDrop(const std::vector<std::string>& paths) {
    // Two paths "a" and "b" become the five bytes a, NUL, b, NUL, NUL.
    std::string list;
    for (const std::string& path : paths) list += path + '\0';
    list += '\0';
    // GHND asks for movable, zeroed memory: the header fields not set below are zero, and the
    // handle has to be locked to get a pointer.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size());
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    // An offset in bytes from the start of the block, so the paths begin right behind the header.
    // With fWide FALSE they are read as single-byte text.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = FALSE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(), list.size());
    GlobalUnlock(memory);
    // The block is handed over unlocked but still allocated. By the WM_DROPFILES convention the
    // receiving window releases it with DragFinish, so the caller must not free it.
    return static_cast<HDROP>(memory);
}

TEST_F(ShellInterface, FilesDroppedOnTheDesktopReachThePluginsOneByOne) {
    HWND window = MakeWindow();
    Register(window, kAll);
    // The desktop window belongs to the whole process and may exist already, so it is created only
    // when the shell has none.
    HWND desktop = korvane::Shell().desktopWindow ? korvane::Shell().desktopWindow
                                                  : korvane::CreateDesktopWindow();
    ASSERT_NE(desktop, nullptr);
    EXPECT_TRUE(GetWindowLongA(desktop, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // 3 + 300 + 4 = 307 characters against a MAX_PATH of 260, so reading the name into a fixed
    // MAX_PATH buffer would cut it and fail the last comparison.
    std::string longPath = "C:\\" + std::string(300, 'p') + ".txt";  // longer than MAX_PATH
    SendMessageA(desktop, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({"C:\\first file.txt", longPath})), 0);
    ASSERT_EQ(g_heard.size(), 2u);
    EXPECT_EQ(g_heard[0].message, static_cast<UINT>(HOST_DESKTOP_DROP));
    EXPECT_EQ(g_heard[0].text, "C:\\first file.txt");
    EXPECT_EQ(g_heard[1].text, longPath);
}

TEST_F(ShellInterface, SwitchingTheStyleReconfigures) {
    HWND window = MakeWindow();
    Register(window, kAll);
    // No messages are pumped before the checks, so the path must be changed and the plugins told
    // by the time the call returns.
    korvane::SwitchStyle("C:\\styles\\dark.style");
    EXPECT_STREQ(stylePath(nullptr), "C:\\styles\\dark.style");
    ASSERT_EQ(g_heard.size(), 1u);
    EXPECT_EQ(g_heard[0].message, static_cast<UINT>(HOST_RECONFIGURE));
    // The desktop menu's style items arrive as broadcasts.
    g_heard.clear();
    // The plugins hear the broadcast itself as well as the reconfigure it sets off, which makes
    // two entries with the reconfigure second.
    korvane::Broadcast("@KVStyle C:\\styles\\light.style");
    EXPECT_STREQ(stylePath(nullptr), "C:\\styles\\light.style");
    ASSERT_EQ(g_heard.size(), 2u);
    EXPECT_EQ(g_heard[1].message, static_cast<UINT>(HOST_RECONFIGURE));
}

TEST_F(ShellInterface, KorvanePathIsTheProgramFolderCutToTheBuffer) {
    char path[MAX_PATH];
    ASSERT_EQ(GetKorvanePath(path, sizeof path), path);
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string folder(program);
    // The + 1 keeps the final backslash: C:\K\shell.exe gives C:\K\, to which a file name can be
    // added directly.
    folder = folder.substr(0, folder.find_last_of('\\') + 1);
    EXPECT_EQ(std::string(path), folder);

    char small[8];
    // Eight bytes hold seven characters and the NUL. The filling makes a forgotten terminator show
    // up as extra characters.
    std::memset(small, 'x', sizeof small);
    GetKorvanePath(small, sizeof small);
    EXPECT_EQ(std::string(small), folder.substr(0, 7));
    EXPECT_EQ(GetKorvanePath(nullptr, 10), nullptr);
    // With a size of 0 not even a terminator may be written.
    char untouched = 'u';
    GetKorvanePath(&untouched, 0);
    EXPECT_EQ(untouched, 'u');
}

TEST_F(ShellInterface, FileExistsForFilesAndFolders) {
    // The running test program is one file certain to exist.
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    EXPECT_TRUE(FileExists(program));
    EXPECT_TRUE(FileExists("C:\\windows"));
    EXPECT_FALSE(FileExists("C:\\no such file.txt"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(nullptr));
}

TEST_F(ShellInterface, StickyWindowsAreAListWithoutRepeats) {
    HWND a = MakeWindow(), b = MakeWindow();
    // A reference to the shell's own list, not a copy, so it shows each change below. It is
    // emptied first because the comparisons are exact.
    auto& sticky = korvane::Shell().stickyWindows;
    sticky.clear();
    MakeSticky(a);
    MakeSticky(b);
    // Adding a window again neither repeats it nor moves it to the end, and removing one that is
    // no longer listed changes nothing.
    MakeSticky(a);
    EXPECT_EQ(sticky, (std::vector<HWND>{a, b}));
    RemoveSticky(a);
    RemoveSticky(a);
    EXPECT_EQ(sticky, (std::vector<HWND>{b}));
}

TEST_F(ShellInterface, SnapsOntoTheWorkAreaOrTheWholeMonitor) {
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HWND window = MakeWindow(WS_POPUP, 100, 100, 40);
    // The distance is 10 throughout; snap flag 1 measures against the monitor, 0 against the work
    // area. In the second row the right edge lies at width - 45 + 40, 5 pixels short, and the
    // bottom edge 8 short, so both snap. At 20 and 30 neither does.
    struct Case {
        const char* name;
        int x, y;
        UINT positionFlags, snapFlags;
        int expectedX, expectedY;
    } cases[] = {
        {"near the top left", 7, 9, 0, 1, 0, 0},
        {"near the bottom right of the monitor", width - 45, height - 48, 0, 1, width - 40, height - 40},
        {"near the work area's bottom right", work.right - 45, work.bottom - 48, 0, 0,
         work.right - 40, work.bottom - 40},
        {"too far", 20, 30, 0, 1, 20, 30},
        {"a size taken from the window", 5, 300, SWP_NOSIZE, 1, 0, 300},
        {"not moving", 5, 5, SWP_NOMOVE, 1, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WINDOWPOS position = {};
        position.hwnd = window;
        position.x = c.x;
        position.y = c.y;
        // Under SWP_NOSIZE the size fields carry no meaning, so zero is passed and the size has to
        // come from the window, which is 40 square as well.
        position.cx = (c.positionFlags & SWP_NOSIZE) ? 0 : 40;
        position.cy = position.cx;
        position.flags = c.positionFlags;
        SnapWindowToEdge(&position, 10, c.snapFlags);
        EXPECT_EQ(position.x, c.expectedX);
        EXPECT_EQ(position.y, c.expectedY);
    }
    SnapWindowToEdge(nullptr, 10, 1);
}

TEST_F(ShellInterface, KVExecuteRunsAProgramAndReportsAMissingOne) {
    // The bare name has to be found on the search path, and /c exit ends the program at once.
    EXPECT_TRUE(KVExecute(nullptr, "", "cmd.exe", "/c exit", "C:\\", SW_HIDE, true));
    EXPECT_FALSE(KVExecute(nullptr, "", "C:\\no such program.exe", "", "", SW_SHOWNORMAL, true));
    EXPECT_FALSE(KVExecute(nullptr, "", "", "", "", SW_SHOWNORMAL, true));
    EXPECT_FALSE(KVExecute(nullptr, nullptr, nullptr, nullptr, nullptr, SW_SHOWNORMAL, true));
}

TEST_F(ShellInterface, ParseItemReadsTextureWords) {
    TextureItem item{};
    ParseItem("Raised Gradient Diagonal", &item);
    EXPECT_EQ(item.gradientType, 2);
    EXPECT_EQ(item.followsParent, 0);
    // Parsed into the same item, so followsParent has to go from 0 to 1.
    ParseItem("ParentRelative", &item);
    EXPECT_EQ(item.followsParent, 1);
}

TEST_F(ShellInterface, TheSlitAdoptsStacksAndGivesBackWindows) {
    HWND slit = korvane::SlitWindow();
    ASSERT_NE(slit, nullptr);
    HWND first = MakeWindow(WS_POPUP | WS_VISIBLE, 100, 120, 40);
    HWND second = MakeWindow(WS_POPUP | WS_VISIBLE, 300, 320, 30);
    SendMessageA(slit, SLIT_ADD, 0, reinterpret_cast<LPARAM>(first));
    SendMessageA(slit, SLIT_ADD, 0, reinterpret_cast<LPARAM>(second));
    EXPECT_EQ(GetParent(first), slit);
    // SetParent leaves the style bits alone, so the slit has to swap WS_POPUP for WS_CHILD itself,
    // and swap them back on removal.
    EXPECT_TRUE(GetWindowLongA(first, GWL_STYLE) & WS_CHILD);
    EXPECT_FALSE(GetWindowLongA(first, GWL_STYLE) & WS_POPUP);
    EXPECT_TRUE(IsWindowVisible(slit));

    RECT slitRect, firstRect, secondRect;
    GetWindowRect(slit, &slitRect);
    GetWindowRect(first, &firstRect);
    GetWindowRect(second, &secondRect);
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // There are 2 pixels at each edge and between neighbours: the width is 2 + 40 + 2 = 44, the
    // height 2 + 40 + 2 + 30 + 2 = 76.
    EXPECT_EQ(slitRect.right, work.right);                   // on the right edge
    EXPECT_EQ(slitRect.right - slitRect.left, 40 + 4);       // as wide as the widest, plus margins
    EXPECT_EQ(slitRect.bottom - slitRect.top, 40 + 30 + 6);  // as tall as both, plus margins
    EXPECT_EQ(firstRect.top, slitRect.top + 2);              // stacked in docking order
    EXPECT_EQ(secondRect.top, firstRect.bottom + 2);

    // A docked window that grows is laid out again on SLIT_UPDATE.
    SetWindowPos(first, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
    SendMessageA(slit, SLIT_UPDATE, 0, 0);
    GetWindowRect(slit, &slitRect);
    EXPECT_EQ(slitRect.right - slitRect.left, 50 + 4);

    SendMessageA(slit, SLIT_REMOVE, 0, reinterpret_cast<LPARAM>(first));
    // For a popup GetParent returns the owner, so null means that neither a parent nor an owner is
    // left.
    EXPECT_EQ(GetParent(first), nullptr);
    EXPECT_TRUE(GetWindowLongA(first, GWL_STYLE) & WS_POPUP);
    // Layout moved the window while it was docked, so its old place must have been kept from
    // before. Only the 30 pixel window remains, which makes the slit 34 high.
    GetWindowRect(first, &firstRect);
    EXPECT_EQ(firstRect.left, 100);  // back where it stood
    EXPECT_EQ(firstRect.top, 120);
    GetWindowRect(slit, &slitRect);
    EXPECT_EQ(slitRect.bottom - slitRect.top, 30 + 4);

    // Docked before it was shown, then shown: undocking keeps it shown.
    HWND late = MakeWindow(WS_POPUP, 500, 520, 20);
    SendMessageA(slit, SLIT_ADD, 0, reinterpret_cast<LPARAM>(late));
    ShowWindow(late, SW_SHOW);
    SendMessageA(slit, SLIT_REMOVE, 0, reinterpret_cast<LPARAM>(late));
    EXPECT_TRUE(IsWindowVisible(late));
    // Masking both bits checks in one comparison that WS_POPUP is set and WS_CHILD is clear. The
    // cast matches the signed LONG that GetWindowLongA returns.
    EXPECT_EQ(GetWindowLongA(late, GWL_STYLE) & (WS_POPUP | WS_CHILD), static_cast<LONG>(WS_POPUP));

    DestroyWindow(second);  // destroyed while docked: the slit forgets it
    // The queue is emptied first, so that a reaction the slit leaves to a posted message counts
    // too. Nothing is docked any more, and an empty slit hides.
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    EXPECT_FALSE(IsWindowVisible(slit));
}

}  // namespace
