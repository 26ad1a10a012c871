// Commands whose effect reaches beyond one record: the transparency switch and
// level repaint every icon, and the drive flag starts and stops the media poll.
#include <gtest/gtest.h>
#include <windows.h>

#include <dbt.h>

#include <atomic>
#include <mutex>
#include <vector>
#include <string>

#include "common/fixed_text.h"
#include "drive/media_check_win.h"
#include "support/command_fixture.h"
#include "window/icon_window_win.h"

namespace {

// Counted on the drive checks' thread, read on the test's.
std::atomic<int> g_mediaChecks{0};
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
    const int afterRelayout = g_mediaChecks.load();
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
    StopMediaChecks();  // a check already under way counts before the reset
    g_mediaChecks = 0;
    const DWORD start = GetTickCount();
    PumpUntil([&] { return GetTickCount() - start > 2500; }, 4000);
    EXPECT_EQ(g_mediaChecks, 0);
    EXPECT_FALSE(KillTimer(g_icons[0].hwnd, 12123));
}

// The drives checked, in order, on the checks' thread; each answers what
// g_mediaAnswer says.
std::mutex g_checkedLock;
std::vector<char> g_checked;
std::atomic<int> g_mediaAnswer{0};
int RecordCheck(char letter) {
    std::lock_guard<std::mutex> held(g_checkedLock);
    g_checked.push_back(letter);
    return g_mediaAnswer;
}
std::vector<char> Checked() {
    std::lock_guard<std::mutex> held(g_checkedLock);
    return g_checked;
}

LRESULT SendVolumeChange(WPARAM event, DWORD deviceType, DWORD drives) {
    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = deviceType;
    volume.dbcv_unitmask = drives;
    volume.dbcv_flags = DBTF_MEDIA;
    return SendMessageA(g_plugin.controllerWindow, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
}

constexpr DWORD Drive(char letter) { return 1u << (letter - 'A'); }

// A volume that arrives or goes has the icons that manage one of its drives
// check it again at once, whatever their poll does; other drives, icons that
// manage none and other device news are left alone.
TEST_F(GlobalLook, AVolumeThatArrivesOrGoesRefreshesTheIconsOfItsDrives) {
    StartWithIcons(4);
    const char* const commands[] = {"E:\\", "f:\\", "E:\\Tools\\app.exe", "G:\\"};
    const bool managed[] = {true, true, false, true};
    for (unsigned i = 0; i < 4; ++i) {
        CopyText(g_icons[i].cmd, commands[i]);
        g_icons[i].manageCdrom = managed[i] ? 1 : 0;
        KillTimer(g_icons[i].hwnd, 12123);  // only the device news asks here
    }
    g_iconWindowCalls.checkDriveMedia = RecordCheck;
    struct Case {
        const char* label;
        WPARAM event;
        DWORD deviceType;
        DWORD drives;
        int answer;
        std::vector<char> checked;
        unsigned char eMedia;  // what the first icon shows afterwards
    };
    const Case cases[] = {
        {"a disc put into E", DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, Drive('E'), 1, {'E'}, 1},
        {"taken out of E", DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_VOLUME, Drive('E'), 0, {'E'}, 0},
        {"E and F at once, F named in lower case", DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME,
         Drive('E') | Drive('F'), 1, {'E', 'f'}, 1},
        {"a drive no icon manages", DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, Drive('H'), 0, {}, 1},
        {"a removal asked about, not done", DBT_DEVICEQUERYREMOVE, DBT_DEVTYP_VOLUME, Drive('E'), 0, {}, 1},
        {"a port, not a volume", DBT_DEVICEARRIVAL, DBT_DEVTYP_PORT, Drive('E'), 0, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        {
            std::lock_guard<std::mutex> held(g_checkedLock);
            g_checked.clear();
        }
        g_mediaAnswer = c.answer;
        EXPECT_EQ(SendVolumeChange(c.event, c.deviceType, c.drives), TRUE);
        // The checks run in the order asked: once G's is there, the case's are.
        SendVolumeChange(DBT_DEVICEARRIVAL, DBT_DEVTYP_VOLUME, Drive('G'));
        ASSERT_TRUE(PumpUntil([] {
            const std::vector<char> checked = Checked();
            return !checked.empty() && checked.back() == 'G';
        }));
        std::vector<char> expected = c.checked;
        expected.push_back('G');
        EXPECT_EQ(Checked(), expected);
        EXPECT_TRUE(PumpUntil([&] { return g_icons[0].mediaPresent == c.eMedia; }));
    }
    // News without a record is answered and changes nothing.
    EXPECT_EQ(SendMessageA(g_plugin.controllerWindow, WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0), TRUE);
    EXPECT_EQ(SendMessageA(g_plugin.controllerWindow, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0), TRUE);
}

}  // namespace
