// The watch on the settings file under Wine: while nothing happens no timer
// of the plugin runs, a hand edit is seen by the folder's change notification
// and loaded once it held still, a folder that cannot be watched is looked at
// slowly instead, and the watch's thread ends with the plugin.
#include <gtest/gtest.h>


#include <string>

#include "common/folder_watch_win.h"
#include "common/wide_text_win.h"
#include "host/host_api.h"
#include "icons/icon_set_win.h"
#include "plugin/autosave_win.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"
#include "support/win_test_helpers_win.h"

namespace {

constexpr DWORD kTimersBudgetMs = 20000;

std::string FileWith(int icons, const char* caption) {
    std::string text = "quillet.dblclick: true\r\n";
    for (int number = 1; number <= icons; ++number) {
        const std::string key = "quillet.icon" + std::to_string(number) + ".";
        text += key + "cmd: @Quillet About\r\n";
        text += key + "caption: " + caption + "\r\n";
        text += key + "x: " + std::to_string(60 * number) + "\r\n";
    }
    return text;
}

BOOL WINAPI RefuseWatch(HANDLE, LPVOID, DWORD, BOOL, DWORD, LPDWORD, LPOVERLAPPED,
                        LPOVERLAPPED_COMPLETION_ROUTINE) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
}

int Loads() { return SettingsFileCounters().loads; }
int Looks() { return SettingsFileCounters().checks; }

// KillTimer tells whether the timer ran; a timer found is gone afterwards,
// which only a failing test sees.
bool TimerRuns(HWND window, UINT_PTR timer) { return KillTimer(window, timer) != 0; }

// No timer of the plugin runs: neither on the controller nor on an icon.
void ExpectNoTimer() {
    const HWND controller = g_plugin.controllerWindow;
    EXPECT_FALSE(TimerRuns(controller, kStampCheckTimer)) << "a look waits";
    EXPECT_FALSE(TimerRuns(controller, kSlowLookTimer)) << "the slow look runs";
    EXPECT_FALSE(TimerRuns(controller, kAutosaveTimer)) << "a save waits";
    for (const IconEntry& icon : g_icons) {
        EXPECT_FALSE(TimerRuns(icon.hwnd, kMediaPollTimer)) << "an icon polls a drive";
    }
}

class SettingsWatch : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        WriteStyle("bevelWidth: 0\nborderWidth: 0\n");
        path = Host().korvanePath + "quIllet.rc";
        { SCOPED_TRACE("the framework's own thread starts at the first trace"); }
    }
    void TearDown() override {
        FolderWatch::readChanges = &::ReadDirectoryChangesW;
        PluginTest::TearDown();
    }

    void StartWith(const std::string& text) {
        WriteTextFile(path, text);
        ASSERT_EQ(Start(), 0);
        ASSERT_STREQ(g_settings.settingsPath, path.c_str());
    }

    std::string path;
};

TEST_F(SettingsWatch, NoTimerRunsWhileNothingHappensAndAHandEditStillLoads) {
    StartWith(FileWith(3, "Old"));
    PumpMessages();
    EXPECT_TRUE(SettingsFolderWatched());
    ExpectNoTimer();

    WriteTextFile(path, FileWith(4, "Edited"));
    ASSERT_TRUE(PumpUntil([] { return Loads() >= 1; }, kTimersBudgetMs));
    ASSERT_EQ(g_icons.size(), 4u);
    EXPECT_STREQ(g_icons[3].caption, "Edited");
    // Once loaded, the file is quiet again and so is the plugin.
    PumpMessages();
    ExpectNoTimer();

    // Its own saves wake it only for as long as they take.
    SendMessageA(g_plugin.controllerWindow, HOST_BROADCAST, 0,
                 reinterpret_cast<LPARAM>("@Quillet Cap 0 Mine"));
    ASSERT_TRUE(PumpUntil([] { return SettingsFileCounters().saves >= 1; }, kTimersBudgetMs));
    const int loadsAfterSave = Loads();
    PumpMessages();
    ExpectNoTimer();
    EXPECT_EQ(Loads(), loadsAfterSave);
}

// A burst of notifications is no burst of looks: the stamp a new file shows
// must hold for two looks a second apart, and notifications that come while
// such a look waits are left to it.
TEST_F(SettingsWatch, NotificationsDoNotHurryTheLooksANewStampWaitsFor) {
    StartWith(FileWith(1, "Old"));
    PumpMessages();
    const int looksBefore = Looks();
    WriteTextFile(path, FileWith(2, "Edited"));
    for (int i = 0; i < 20; ++i) {
        PostMessageA(g_plugin.controllerWindow, kSettingsFolderMessage, kFolderChanged, 0);
    }
    ASSERT_TRUE(PumpUntil([] { return Loads() >= 1; }, kTimersBudgetMs));
    // The look that saw the new stamp and the two it held still for.
    EXPECT_EQ(Looks() - looksBefore, 1 + kSettleLooks);
    EXPECT_EQ(g_icons.size(), 2u);
}

// Other files of the folder (the shell's own, a log) change as they like:
// the plugin is not woken for them, and a hand edit after them takes the
// looks it takes alone.
TEST_F(SettingsWatch, ChangesOfOtherFilesInTheFolderTakeNoLook) {
    StartWith(FileWith(1, "Old"));
    PumpMessages();
    const int looksBefore = Looks();
    HWND witnessWindow = CreateWindowW(L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(witnessWindow);
    FolderWatch witness;
    ASSERT_TRUE(witness.Start(WideText(Host().korvanePath.c_str()).c_str(), witnessWindow, WM_APP + 0x7F));
    const std::string other = Host().korvanePath + "shell.log";
    for (int round = 1; round <= 3; ++round) {
        const unsigned long read = witness.ChangesRead();
        WriteTextFile(other, std::string(static_cast<size_t>(round) * 10, 'x'));
        ASSERT_TRUE(PumpUntil([&] { return witness.ChangesRead() > read; }, kTimersBudgetMs));
    }
    PumpMessages();
    EXPECT_EQ(Looks(), looksBefore);

    WriteTextFile(path, FileWith(2, "Edited"));
    ASSERT_TRUE(PumpUntil([] { return Loads() >= 1; }, kTimersBudgetMs));
    EXPECT_EQ(Looks() - looksBefore, 1 + kSettleLooks);
    EXPECT_EQ(g_icons.size(), 2u);
    witness.Stop();
    DestroyWindow(witnessWindow);
    DeleteFileA(other.c_str());
}

TEST_F(SettingsWatch, AFolderThatCannotBeWatchedIsLookedAtSlowly) {
    FolderWatch::readChanges = &RefuseWatch;
    const int threadsBefore = ThreadsOfThisProcess();
    StartWith(FileWith(1, "Old"));
    EXPECT_FALSE(SettingsFolderWatched());
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
    WriteTextFile(path, FileWith(2, "Edited"));
    ASSERT_TRUE(PumpUntil([] { return Loads() >= 1; }, kTimersBudgetMs));
    EXPECT_EQ(g_icons.size(), 2u);
    EXPECT_TRUE(TimerRuns(g_plugin.controllerWindow, kSlowLookTimer));
}

// The system may stop telling (a share that went away): the slow look takes
// over, and the next load tries the watch again.
TEST_F(SettingsWatch, AWatchThatEndsGivesWayToTheSlowLook) {
    StartWith(FileWith(1, "Old"));
    ASSERT_TRUE(SettingsFolderWatched());
    PostMessageA(g_plugin.controllerWindow, kSettingsFolderMessage, kFolderWatchEnded, 0);
    PumpMessages();
    EXPECT_FALSE(SettingsFolderWatched());
    WriteTextFile(path, FileWith(2, "Edited"));
    bool watchedBeforeTheLoad = false;
    ASSERT_TRUE(PumpUntil([&] {
        watchedBeforeTheLoad = watchedBeforeTheLoad || (Loads() == 0 && SettingsFolderWatched());
        return Loads() >= 1;
    }, kTimersBudgetMs));
    EXPECT_FALSE(watchedBeforeTheLoad);
    EXPECT_EQ(g_icons.size(), 2u);
    EXPECT_TRUE(SettingsFolderWatched());
    PumpMessages();
    ExpectNoTimer();
}

TEST_F(SettingsWatch, TheWatchThreadEndsWithThePlugin) {
    const int threadsBefore = ThreadsOfThisProcess();
    ASSERT_GT(threadsBefore, 0);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        StartWith(FileWith(1, "Old"));
        EXPECT_TRUE(SettingsFolderWatched());
        EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore + 1);
        Stop();
        EXPECT_FALSE(SettingsFolderWatched());
        EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
        // A change after the end reaches no window: the controller is gone and
        // nothing was left to post to it.
        WriteTextFile(path, FileWith(2, "After"));
        PumpMessages();
    }
}

}  // namespace
