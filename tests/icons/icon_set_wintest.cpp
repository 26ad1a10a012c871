// Icon windows: creation, the look of a dropped file's icon, deletion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/fixed_text.h"
#include "icons/icon_set_win.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"
#include "support/win_test_helpers_win.h"

namespace {

// The style is written before Start, so the plugin runs with bevel 2 and border 3, and a window is
// 2 * (2 + 3) = 10 pixels wider and higher than its icon. Tests count on an empty set after SetUp.
class IconSetTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        WriteStyle("bevelWidth: 2\nborderWidth: 3\nmenu.title.font: Liberation Serif\n");
        ASSERT_EQ(Start(), 0);
    }

    // Fields left at zero make an icon on the desktop, not on top and without a managed drive; a
    // test sets only what it is about.
    static IconEntry Entry(int x, int y, int size) {
        IconEntry entry{};
        entry.x = x;
        entry.y = y;
        entry.size = size;
        return entry;
    }
};

LONG ExStyle(HWND window) { return GetWindowLongA(window, GWL_EXSTYLE); }

TEST_F(IconSetTest, CreatedWindowHasTheEdgeStyleAndPlace) {
    // Layering follows inSlit: an icon marked for the slit is not layered even though no slit
    // window exists here, while the tool-window bit stays in each case.
    struct Case {
        const char* name;
        bool alwaysOnTop;
        bool inSlit;
        LONG exStyle;  // layered and tool-window bits
    } cases[] = {
        {"plain", false, false, WS_EX_LAYERED | WS_EX_TOOLWINDOW},
        {"on top", true, false, WS_EX_LAYERED | WS_EX_TOOLWINDOW},
        {"in slit, no slit window", false, true, WS_EX_TOOLWINDOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconEntry entry = Entry(100, 120, 32);
        entry.alwaysOnTop = c.alwaysOnTop;
        entry.inSlit = c.inSlit;
        // ASSERT, since back() needs an icon. The set keeps the icons of earlier cases, so back()
        // is the one just made and the count ends at 3.
        ASSERT_TRUE(CreateIconWindow(entry));
        HWND window = g_icons.back().hwnd;
        RECT rect = WindowRect(window);
        EXPECT_EQ(rect.left, 100);
        EXPECT_EQ(rect.top, 120);
        EXPECT_EQ(rect.right - rect.left, 42);  // 32 + 2 * (2 + 3)
        EXPECT_EQ(rect.bottom - rect.top, 42);
        EXPECT_EQ(ExStyle(window) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW), c.exStyle);
        EXPECT_EQ((ExStyle(window) & WS_EX_TOPMOST) != 0, c.alwaysOnTop);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_POPUP, static_cast<LONG>(WS_POPUP));
        char className[32];
        GetClassNameA(window, className, sizeof className);
        EXPECT_STREQ(className, "Quillet");
        // The host's list of sticky windows grows with each icon, newest last; DeleteIcon has to
        // shrink it again.
        EXPECT_EQ(Host().sticky.back(), window);
    }
    EXPECT_EQ(g_icons.size(), 3u);
}

TEST_F(IconSetTest, MediaTimerOnlyForManagedDrives) {
    IconEntry managed = Entry(0, 0, 32);
    managed.manageCdrom = 1;
    ASSERT_TRUE(CreateIconWindow(managed));
    ASSERT_TRUE(CreateIconWindow(Entry(0, 0, 32)));
    // A timer that exists can be set again under its identifier only on its own
    // window; KillTimer answers whether it existed.
    EXPECT_TRUE(KillTimer(g_icons[0].hwnd, kMediaPollTimer));
    EXPECT_FALSE(KillTimer(g_icons[1].hwnd, kMediaPollTimer));
}

TEST_F(IconSetTest, DockedIconIsHandedToTheSlit) {
    // SetUp has already started the plugin without a slit. The slit window is passed to Start, so
    // the plugin is stopped and started again.
    Stop();
    HWND slit = MakeSlitWindow();
    ASSERT_EQ(Start(slit), 0);
    IconEntry docked = Entry(0, 0, 32);
    docked.inSlit = 1;
    ASSERT_TRUE(CreateIconWindow(docked));
    ASSERT_TRUE(CreateIconWindow(Entry(0, 0, 32)));
    // Two icons were made but one message came: the desktop icon is not announced to the slit.
    ASSERT_EQ(SlitMessages().size(), 1u);
    EXPECT_EQ(SlitMessages()[0].message, 11001u);
    EXPECT_EQ(SlitMessages()[0].window, g_icons[0].hwnd);
    EXPECT_EQ(ExStyle(g_icons[0].hwnd) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW), WS_EX_TOOLWINDOW);

    // The handle is kept because DeleteIcon removes entry 0, and the desktop icon then takes its
    // index.
    HWND dockedWindow = g_icons[0].hwnd;
    DeleteIcon(0);
    ASSERT_EQ(SlitMessages().size(), 2u);
    EXPECT_EQ(SlitMessages()[1].message, 11002u);
    EXPECT_EQ(SlitMessages()[1].window, dockedWindow);
    Stop();
    DestroyWindow(slit);
}

TEST_F(IconSetTest, DeletingTheFirstOfThreeShiftsTheRest) {
    // The x values 0, 10 and 20 tell the entries apart after the shift, as the handles do.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(CreateIconWindow(Entry(10 * i, 0, 32)));
    HWND first = g_icons[0].hwnd, second = g_icons[1].hwnd, third = g_icons[2].hwnd;
    DeleteIcon(0);
    ASSERT_EQ(g_icons.size(), 2u);
    EXPECT_EQ(g_icons[0].hwnd, second);
    EXPECT_EQ(g_icons[0].x, 10);
    EXPECT_EQ(g_icons[1].hwnd, third);
    EXPECT_EQ(g_icons[1].x, 20);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
    EXPECT_EQ(Host().sticky.size(), 2u);

    DeleteIcon(1);
    DeleteIcon(0);
    EXPECT_TRUE(g_icons.empty());
    EXPECT_FALSE(IsWindow(third));
}

// The new icon is named for its file and starts from the defaults a new icon
// reads, with the plate and caption look of the last icon on the desktop.
TEST_F(IconSetTest, DroppedFileCopiesTheLookOfTheLastIcon) {
    // Values such as weight 70 against the default 40 show whether a field was copied or started
    // anew.
    IconEntry last = Entry(0, 0, 48);
    CopyText(last.cmd, "C:\\old.exe");
    CopyText(last.arguments, "--old");
    CopyText(last.ico, "C:\\old.ico");
    CopyText(last.secondIcon, "C:\\empty.ico");
    CopyText(last.caption, "Old caption");
    CopyText(last.captionFont, "Liberation Mono");
    last.captionDisplay = 3;
    last.captionWeight = 70;
    last.italic = last.underline = last.strikeout = 1;
    last.captionAngle = 15;
    last.captionColor = 0x123456;
    last.typeCapColor = 2;
    last.captionSize = 11;
    last.rectDisp = 0;
    last.rectColor = 0x654321;
    last.typeRectColor = 3;
    last.alwaysOnTop = last.snapWindow = last.transBack = 1;
    last.manageCdrom = 1;
    last.saturation = 200;
    last.hue = 50;
    last.rotateFlip = 5;
    ASSERT_TRUE(CreateIconWindow(last));

    ASSERT_TRUE(AddIconForPath("C:\\Tools\\new.exe", 200, 150));
    ASSERT_EQ(g_icons.size(), 2u);
    const IconEntry& added = g_icons[1];
    EXPECT_STREQ(added.cmd, "C:\\Tools\\new.exe");
    // The working directory is the path up to and with its last backslash; the caption is the file
    // name without its extension.
    EXPECT_STREQ(added.workingdir, "C:\\Tools\\");
    EXPECT_STREQ(added.arguments, "");
    EXPECT_STREQ(added.ico, "");
    EXPECT_STREQ(added.secondIcon, "");
    EXPECT_STREQ(added.caption, "new");
    EXPECT_STREQ(added.captionFont, "Liberation Mono");
    EXPECT_EQ(added.captionDisplay, 3);
    EXPECT_EQ(added.captionWeight, 70);
    // Each flag is 0 or 1, so the sum is 3 only if all three were copied.
    EXPECT_EQ(added.italic + added.underline + added.strikeout, 3);
    EXPECT_EQ(added.captionAngle, 15);
    EXPECT_EQ(added.captionColor, 0x123456u);
    EXPECT_EQ(added.typeCapColor, 2);
    EXPECT_EQ(added.captionSize, 11);
    EXPECT_EQ(added.rectDisp, 0);
    EXPECT_EQ(added.rectColor, 0x654321u);
    EXPECT_EQ(added.typeRectColor, 3);
    EXPECT_EQ(added.size, 48);
    EXPECT_EQ(added.alwaysOnTop + added.snapWindow + added.transBack, 3);
    EXPECT_EQ(added.inSlit, 0);
    // The last icon's manageCdrom 1, saturation 200, hue 50 and rotateFlip 5 are not taken over; a
    // new icon starts these at 0, 255, 0 and 0.
    EXPECT_EQ(added.manageCdrom, 0);
    EXPECT_EQ(added.mediaPresent, 0);
    EXPECT_EQ(added.saturation, 255);
    EXPECT_EQ(added.hue, 0);
    EXPECT_EQ(added.rotateFlip, 0);
    EXPECT_EQ(added.x, 200);
    EXPECT_EQ(added.y, 150);
    EXPECT_EQ(WindowRect(added.hwnd).right - WindowRect(added.hwnd).left, 58);
}

TEST_F(IconSetTest, DroppedFileLandsOnTheDesktopWithTheLookOfTheLastIconThere) {
    g_plugin.slitWindow = MakeSlitWindow();
    IconEntry onDesktop = Entry(0, 0, 40);
    CopyText(onDesktop.captionFont, "Liberation Mono");
    ASSERT_TRUE(CreateIconWindow(onDesktop));
    // The docked icon is the last in the set, so a search that did not pass over docked icons
    // would give size 64 and the serif font.
    IconEntry docked = Entry(0, 0, 64);
    CopyText(docked.captionFont, "Liberation Serif");
    CopyText(docked.caption, "Dock");
    docked.inSlit = 1;
    docked.saturation = 0;
    ASSERT_TRUE(CreateIconWindow(docked));

    ASSERT_TRUE(AddIconForPath("Z:\\tmp\\leaf.png", 300, 200));
    const IconEntry& added = g_icons.back();
    EXPECT_EQ(added.inSlit, 0);
    EXPECT_STREQ(added.caption, "leaf");
    EXPECT_STREQ(added.captionFont, "Liberation Mono");
    EXPECT_EQ(added.size, 40);
    // Both earlier icons have saturation 0, so 255 can only be the default for a new icon.
    EXPECT_EQ(added.saturation, 255);
    EXPECT_EQ(WindowRect(added.hwnd).left, 300);
    // GetParent gives a child's parent or a popup's owner, so null shows that the window belongs
    // to neither the slit nor another window.
    EXPECT_EQ(GetParent(added.hwnd), nullptr);
}

TEST_F(IconSetTest, DroppedFileWithoutLayeringGetsNoTransparentBack) {
    IconEntry last = Entry(0, 0, 32);
    last.transBack = 1;
    ASSERT_TRUE(CreateIconWindow(last));
    // Turned off only after the last icon was made, so that its transBack is still 1 when the new
    // icon copies its look.
    g_plugin.layeredSupported = false;
    ASSERT_TRUE(AddIconForPath("C:\\a.txt", 0, 0));
    EXPECT_EQ(g_icons.back().transBack, 0);
}

TEST_F(IconSetTest, DroppedFileOnAnEmptySetTakesTheDefaultLook) {
    ASSERT_TRUE(AddIconForPath("C:\\Docs\\notes.txt", 5, 6));
    ASSERT_EQ(g_icons.size(), 1u);
    const IconEntry& added = g_icons[0];
    EXPECT_STREQ(added.caption, "notes");
    EXPECT_STREQ(added.captionFont, "Liberation Serif");  // the style's title font
    EXPECT_EQ(added.size, 32);
    EXPECT_EQ(added.captionDisplay, 1);
    EXPECT_EQ(added.captionWeight, 40);
    EXPECT_EQ(added.captionSize, 15);
    EXPECT_EQ(added.typeCapColor, 1);
    EXPECT_EQ(added.typeRectColor, 1);
    EXPECT_EQ(added.rectDisp, 1);
    EXPECT_EQ(added.snapWindow, 1);
    EXPECT_EQ(added.saturation, 255);
    EXPECT_EQ(added.hue, 0);
}

TEST_F(IconSetTest, DroppedPositionIsClampedToTheScreen) {
    ASSERT_TRUE(CreateIconWindow(Entry(0, 0, 32)));
    // The virtual screen can begin left of or above zero, so the extent is added to its origin.
    // The sum is the first coordinate off the screen.
    const int right = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int bottom = GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // Each axis is handled alone: 500 past the right edge with y 20 gives 10, 20. Negative
    // positions are kept, and the last pixel still counts as on the screen.
    struct Case {
        int x, y, expectedX, expectedY;
    } cases[] = {
        {right, bottom, 10, 10},
        {right - 1, bottom - 1, right - 1, bottom - 1},
        {-30, -40, -30, -40},
        {right + 500, 20, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ASSERT_TRUE(AddIconForPath("C:\\a.txt", c.x, c.y));
        EXPECT_EQ(g_icons.back().x, c.expectedX);
        EXPECT_EQ(g_icons.back().y, c.expectedY);
    }
}

TEST_F(IconSetTest, DroppedPathTooLongForTheCommandMakesNoIcon) {
    // 3 + 255 + 2 = 260 characters leave no room for the terminator. The path is refused whole
    // instead of stored cut, and no entry stays behind in the set.
    std::string longest = "C:\\" + std::string(255, 'a') + ".e";  // 260 bytes: one too many
    EXPECT_FALSE(AddIconForPath(longest.c_str(), 0, 0));
    EXPECT_TRUE(g_icons.empty());
    std::string fits = longest.substr(0, 259);
    EXPECT_TRUE(AddIconForPath(fits.c_str(), 0, 0));
    EXPECT_STREQ(g_icons.back().cmd, fits.c_str());
}

TEST_F(IconSetTest, ApplyIconWindowStyleFollowsInSlitAlone) {
    IconEntry entry = Entry(0, 0, 32);
    ASSERT_TRUE(CreateIconWindow(entry));
    HWND window = g_icons[0].hwnd;
    // Changing the stored entry does not touch the window; the call below sets the style.
    // transBack is 1 to show that it does not bring layering back to a docked icon.
    g_icons[0].inSlit = 1;
    g_icons[0].transBack = 1;
    ApplyIconWindowStyle(g_icons[0]);
    EXPECT_EQ(ExStyle(window) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW), WS_EX_TOOLWINDOW);
    g_icons[0].inSlit = 0;
    ApplyIconWindowStyle(g_icons[0]);
    EXPECT_EQ(ExStyle(window) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW), WS_EX_LAYERED | WS_EX_TOOLWINDOW);
}

TEST_F(IconSetTest, FindIconIndexByWindow) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(CreateIconWindow(Entry(0, 0, 32)));
    EXPECT_EQ(FindIconIndex(g_icons[2].hwnd), 2);
    // The controller is a window of the plugin but not an icon, so it is not found, just as null
    // is not.
    EXPECT_EQ(FindIconIndex(g_plugin.controllerWindow), -1);
    EXPECT_EQ(FindIconIndex(nullptr), -1);
}

}  // namespace
