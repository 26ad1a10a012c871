// Style changes fit every icon window to the new margins; files dropped on the
// desktop with Enter held become icons at the cursor.
#include <gtest/gtest.h>

#include <string>

#include "plugin/relayout_win.h"
#include "support/command_fixture.h"

namespace {

using Relayout = CommandTest;

// Sent, not posted, so the windows already have their new size when this returns; the painting is
// still waiting in the queue then.
LRESULT Reconfigure() {
    return SendMessageA(g_plugin.controllerWindow, HOST_RECONFIGURE, 0, 0);
}

// The message carries only a pointer to the path's characters, which stay valid because
// SendMessageA returns after the handler is done with them.
LRESULT Drop(const std::string& path) {
    return SendMessageA(g_plugin.controllerWindow, HOST_DESKTOP_DROP, 0,
                        reinterpret_cast<LPARAM>(path.c_str()));
}

void SendEnter(bool down) {
    Inject({KeyInput(VK_RETURN, !down)});
    PumpMessages();
}

// Holds Enter down for its lifetime, through the system's real input path.
struct EnterHeld {
    // Tied to scope, so that Enter comes up again even when a failed ASSERT leaves the test early
    // and no later test finds it held.
    EnterHeld() { SendEnter(true); }
    ~EnterHeld() { SendEnter(false); }
    EnterHeld(const EnterHeld&) = delete;
    EnterHeld& operator=(const EnterHeld&) = delete;
};

// Enter up, and the "pressed since the last query" bit cleared.
void ReleaseEnter() {
    SendEnter(false);
    GetAsyncKeyState(VK_RETURN);
}

// The edge is the icon's 32 pixels plus bevel and border on both sides: widths 2 and 1 give 32 + 2
// * (2 + 1) = 38, widths 3 and 3 give 44.
TEST_F(Relayout, NewWidthsResizeEveryIconAtItsStoredPlace) {
    StartWithIcons(3);
    g_icons[1].x = 333;  // the stored place wins over where the window is
    g_icons[1].y = 222;
    struct Case {
        const char* style;
        int edge;
    } cases[] = {
        {"bevelWidth: 2\nborderWidth: 1\n", 38},
        {"bevelWidth: 0\nborderWidth: 0\n", 32},
        {"bevelWidth: 3\nborderWidth: 3\n", 44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        RewriteStyle(c.style);
        // Clears what is still invalid from before, so that an invalid window found below could
        // only come from this style change.
        ValidateIcons();
        EXPECT_EQ(Reconfigure(), 0);
        for (const IconEntry& icon : g_icons) {
            RECT rect = WindowRect(icon.hwnd);
            EXPECT_EQ(rect.left, icon.x);
            EXPECT_EQ(rect.top, icon.y);
            EXPECT_EQ(rect.right - rect.left, c.edge);
            EXPECT_EQ(rect.bottom - rect.top, c.edge);
        }
        // Painted together by one message to the controller, not each at its
        // own WM_PAINT.
        MSG waiting{};
        // The message is only looked at and stays queued, so the pump at the end of the round
        // still delivers it. Left over, it would satisfy this check in the next round.
        EXPECT_TRUE(PeekMessageA(&waiting, g_plugin.controllerWindow, kPaintRestyledIconsMessage,
                                 kPaintRestyledIconsMessage, PM_NOREMOVE));
        for (const IconEntry& icon : g_icons) EXPECT_FALSE(Invalidated(icon.hwnd));
        PumpMessages();
    }
    RECT moved = WindowRect(g_icons[1].hwnd);
    EXPECT_EQ(moved.left, 333);
    EXPECT_EQ(moved.top, 222);
}

// Icons 1 and 3 of the five are docked, so one style change must send exactly two updates, and
// neither names a window.
TEST_F(Relayout, EachDockedIconUpdatesTheSlitOnce) {
    HWND slit = MakeSlitWindow();
    StartWithIcons(5, slit);
    Broadcast("@Quillet Toggle 1 Slit");
    Broadcast("@Quillet Toggle 3 Slit");
    // Docking the two icons may have sent messages of its own; only those of the style change are
    // to be counted.
    SlitMessages().clear();

    Reconfigure();
    ASSERT_EQ(SlitMessages().size(), 2u);
    for (const SlitMessage& sent : SlitMessages()) {
        EXPECT_EQ(sent.message, static_cast<UINT>(SLIT_UPDATE));
        EXPECT_EQ(sent.window, nullptr);
    }
    // The plugin stops while the slit window still exists; the window is destroyed only
    // afterwards.
    Stop();
    DestroyWindow(slit);
}

// The flag is set by hand on an icon started without a slit: the flag alone must not make the
// style change send an update.
TEST_F(Relayout, WithoutASlitNoIconIsDocked) {
    StartWithIcons(2);
    g_icons[0].inSlit = 1;
    HWND unrelated = MakeSlitWindow();  // exists, but the plugin has no slit
    SlitMessages().clear();
    Reconfigure();
    EXPECT_TRUE(SlitMessages().empty());
    DestroyWindow(unrelated);
}

TEST_F(Relayout, WithoutIconsOnlyTheStyleIsReadAgain) {
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(g_style.bevelWidth, 1);
    RewriteStyle("bevelWidth: 4\nborderWidth: 2\n");
    EXPECT_EQ(Reconfigure(), 0);
    EXPECT_EQ(g_style.bevelWidth, 4);
    EXPECT_EQ(g_style.borderWidth, 2);
    EXPECT_TRUE(g_icons.empty());
}

// With Enter up, neither the icons nor the remembered path change. The remembered path differs
// from the dropped one, so the drop is not refused as a repeat.
TEST_F(Relayout, ADropWithoutEnterMakesNoIcon) {
    StartWithIcons(1);
    ReleaseEnter();
    CopyText(g_plugin.lastDroppedPath, "C:\\earlier.txt");
    EXPECT_EQ(Drop(folder.File("a.txt")), 0);
    EXPECT_EQ(g_icons.size(), 1u);
    EXPECT_STREQ(g_plugin.lastDroppedPath, "C:\\earlier.txt");
}

TEST_F(Relayout, ADropWithEnterMakesAnIconAtTheCursor) {
    StartWithIcons(1);
    WriteTextFile(folder.File("a.txt"), "a");
    SetCursorPos(321, 234);
    // Held until the end of the test, since the drop is taken only while Enter is down.
    EnterHeld enter;
    EXPECT_EQ(Drop(folder.File("a.txt")), 0);
    ASSERT_EQ(g_icons.size(), 2u);
    const IconEntry& made = g_icons[1];
    EXPECT_EQ(made.cmd, folder.File("a.txt"));
    EXPECT_EQ(made.workingdir, folder.path);
    EXPECT_EQ(made.x, 321);
    EXPECT_EQ(made.y, 234);
    EXPECT_STREQ(made.caption, "a");  // named for its file, not the last icon's caption
    EXPECT_EQ(g_plugin.lastDroppedPath, folder.File("a.txt"));
    RECT rect = WindowRect(made.hwnd);
    EXPECT_EQ(rect.left, 321);
    EXPECT_EQ(rect.top, 234);
}

// Paths are compared without regard to case, and the spelling of the first drop is the one
// remembered. One icon at the start and one taken drop make two.
TEST_F(Relayout, TheSamePathInOtherLettersIsTakenOnce) {
    StartWithIcons(1);
    EnterHeld enter;
    Drop("C:\\Drops\\Report.TXT");
    Drop("c:\\drops\\report.txt");
    Drop("C:\\DROPS\\REPORT.TXT");
    EXPECT_EQ(g_icons.size(), 2u);
    EXPECT_STREQ(g_plugin.lastDroppedPath, "C:\\Drops\\Report.TXT");
}

// Only the last path taken counts as a repeat, not every earlier one: a, b, a are three new icons
// beside the one from the start.
TEST_F(Relayout, ThenAnotherFileThenTheFirstAgainMakesThreeIcons) {
    StartWithIcons(1);
    EnterHeld enter;
    Drop("C:\\Drops\\a.txt");
    Drop("C:\\Drops\\b.txt");
    Drop("C:\\Drops\\a.txt");
    ASSERT_EQ(g_icons.size(), 4u);
    EXPECT_STREQ(g_icons[1].cmd, "C:\\Drops\\a.txt");
    EXPECT_STREQ(g_icons[2].cmd, "C:\\Drops\\b.txt");
    EXPECT_STREQ(g_icons[3].cmd, "C:\\Drops\\a.txt");
}

TEST_F(Relayout, TheFirstDropOnAnEmptySetIsTaken) {
    ASSERT_EQ(Start(), 0);
    EnterHeld enter;
    Drop("C:\\Drops\\first.txt");
    ASSERT_EQ(g_icons.size(), 1u);
    EXPECT_STREQ(g_icons[0].cmd, "C:\\Drops\\first.txt");
    EXPECT_TRUE(IsWindow(g_icons[0].hwnd));
}

// An empty path, a null pointer and a path of 2103 characters each leave the icons and the
// remembered path as they were, even with Enter held.
TEST_F(Relayout, PathsThatCannotBeKeptAreIgnored) {
    StartWithIcons(1);
    EnterHeld enter;
    Drop("");  // the same as the empty start value
    EXPECT_EQ(SendMessageA(g_plugin.controllerWindow, HOST_DESKTOP_DROP, 0, 0), 0);
    Drop("C:\\" + std::string(2100, 'p'));
    EXPECT_EQ(g_icons.size(), 1u);
    EXPECT_STREQ(g_plugin.lastDroppedPath, "");
}

// Setting and reading a window's title is work of the default procedure, so the title comes back
// only if the controller passes on messages it does not handle.
TEST_F(Relayout, OtherMessagesGoToTheDefaultProcedure) {
    ASSERT_EQ(Start(), 0);
    char title[32] = {};
    SetWindowTextA(g_plugin.controllerWindow, "controller");
    GetWindowTextA(g_plugin.controllerWindow, title, sizeof title);
    EXPECT_STREQ(title, "controller");
}

}  // namespace
