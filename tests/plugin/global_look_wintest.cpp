// Commands whose effect reaches beyond one record: the transparency switch and
// level repaint every icon, and the drive flag starts and stops the media poll.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/command_fixture.h"
#include "window/icon_window_win.h"

namespace {

int g_mediaChecks = 0;
int CountCheck(char) {
    ++g_mediaChecks;
    return 1;
}

class GlobalLook : public CommandTest {
protected:
    void TearDown() override {
        g_iconWindowCalls = kDefaultIconWindowCalls;
        CommandTest::TearDown();
    }
    bool AllInvalidated() const {
        for (const IconEntry& icon : g_icons) {
            if (!Invalidated(icon.hwnd)) return false;
        }
        return true;
    }
};

TEST_F(GlobalLook, AlphaLevelIsStoredAsWrittenWithoutAnIndexCheck) {
    StartWithIcons(3);
    const struct {
        const char* command;
        int stored;
    } cases[] = {
        {"@Quillet AlphaLevel 45", 45},  // 45 is no icon's index: it must still pass
        {"@Quillet alphalevel 100", 100},
        {"@Quillet AlphaLevel 500", 500},
        {"@Quillet AlphaLevel 0", 0},
        {"@Quillet AlphaLevel -20", -20},
        {"@Quillet AlphaLevel x", 0},
        {"@Quillet AlphaLevel 2", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        g_settings.transparencyLevel = 77;
        ValidateIcons();
        EXPECT_EQ(Broadcast(c.command), 0);
        EXPECT_EQ(g_settings.transparencyLevel, c.stored);
        EXPECT_TRUE(AllInvalidated());
    }
    EXPECT_EQ(g_icons.size(), 3u);
}

TEST_F(GlobalLook, AlphaSwitchRepaintsEveryIcon) {
    StartWithIcons(3);
    const unsigned char before = g_settings.transparencyEnabled;
    ValidateIcons();
    Broadcast("@Quillet Alpha");
    EXPECT_NE(g_settings.transparencyEnabled, before);
    EXPECT_TRUE(AllInvalidated());
    ValidateIcons();
    Broadcast("@Quillet Alpha");
    EXPECT_EQ(g_settings.transparencyEnabled, before);
    EXPECT_TRUE(AllInvalidated());
}

TEST_F(GlobalLook, MediaPollFollowsTheDriveFlag) {
    StartWithIcons(2);
    g_iconWindowCalls.checkDriveMedia = CountCheck;
    g_mediaChecks = 0;
    const HWND window = g_icons[0].hwnd;

    Broadcast("@Quillet CDROM 0");
    ASSERT_EQ(g_icons[0].manageCdrom, 1);
    EXPECT_TRUE(PumpUntil([] { return g_mediaChecks >= 2; })) << "the poll did not start";
    EXPECT_EQ(g_icons[0].mediaPresent, 1);

    // A relayout keeps the poll of a managed drive.
    SendMessageA(g_plugin.controllerWindow, HOST_RECONFIGURE, 0, 0);
    const int afterRelayout = g_mediaChecks;
    EXPECT_TRUE(PumpUntil([&] { return g_mediaChecks > afterRelayout; }));

    Broadcast("@Quillet CDROM 0");
    ASSERT_EQ(g_icons[0].manageCdrom, 0);
    EXPECT_FALSE(KillTimer(window, 12123)) << "the poll's timer is still there";

    // Turned on again and the icon deleted: the poll goes with it, and the
    // icon that takes its index is not polled.
    Broadcast("@Quillet CDROM 0");
    EXPECT_TRUE(PumpUntil([] { return g_mediaChecks > 0; }));
    Broadcast("@Quillet DelIcon 0");
    ASSERT_EQ(g_icons.size(), 1u);
    g_mediaChecks = 0;
    const DWORD start = GetTickCount();
    PumpUntil([&] { return GetTickCount() - start > 2500; }, 4000);
    EXPECT_EQ(g_mediaChecks, 0);
    EXPECT_FALSE(KillTimer(g_icons[0].hwnd, 12123));
}

}  // namespace
