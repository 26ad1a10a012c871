// The barriers at the ways into the plugin: an exception thrown while a
// window procedure of ours or an export runs stays inside the plugin, the
// message gets the default answer, and the plugin goes on working.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "plugin/plugin_exports.h"
#include "support/command_fixture.h"
#include "window/icon_window_win.h"

namespace {

int g_paints = 0;

void PaintThatRunsOutOfMemory(HWND, const IconEntry&) {
    ++g_paints;
    throw std::bad_alloc();
}
int CheckThatRunsOutOfMemory(char) { throw std::bad_alloc(); }

// Dispatches at most limit messages: a window that is never validated would
// be painted for ever, and a plain pump would never return.
void PumpAtMost(int limit) {
    MSG message;
    for (int i = 0; i < limit && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        DispatchMessageA(&message);
    }
}

void ThrowOn(const std::string& name) {
    Host().fault = [name](const char* called) {
        if (name == called) throw std::bad_alloc();
    };
}

bool AnyIconWindow() { return FindWindowA("Quillet", nullptr) != nullptr; }

class EntryGuard : public CommandTest {
protected:
    void TearDown() override {
        g_iconWindowCalls = kDefaultIconWindowCalls;
        Host().fault = nullptr;
        CommandTest::TearDown();
    }

    static std::string ThreeIcons() {
        std::string text;
        for (int i = 1; i <= 3; ++i) {
            text += "quillet.icon" + std::to_string(i) + ".cmd: @Quillet About\r\n";
            text += "quillet.icon" + std::to_string(i) + ".x: " + std::to_string(40 * i) + "\r\n";
        }
        return text;
    }
};

TEST_F(EntryGuard, PaintThatThrowsLeavesTheIconUndrawnAndValidated) {
    StartWithIcons(2);
    g_iconWindowCalls.paintIcon = PaintThatRunsOutOfMemory;
    g_paints = 0;
    InvalidateRect(g_icons[0].hwnd, nullptr, TRUE);
    PumpAtMost(1000);
    EXPECT_EQ(g_paints, 1);
    EXPECT_FALSE(Invalidated(g_icons[0].hwnd));

    // The plugin lives on: the other icon paints, commands run.
    g_iconWindowCalls = kDefaultIconWindowCalls;
    InvalidateRect(g_icons[1].hwnd, nullptr, TRUE);
    PumpMessages();
    EXPECT_FALSE(Invalidated(g_icons[1].hwnd));
    EXPECT_EQ(Broadcast("@Quillet Cap 0 After"), 0);
    EXPECT_STREQ(g_icons[0].caption, "After");
}

TEST_F(EntryGuard, OtherMessagesThatThrowGetTheDefaultAnswer) {
    StartWithIcons(1);
    const HWND icon = g_icons[0].hwnd;
    g_iconWindowCalls.checkDriveMedia = CheckThatRunsOutOfMemory;
    EXPECT_EQ(SendMessageA(icon, WM_TIMER, 12123, 0), 0);
    EXPECT_TRUE(IsWindow(icon));

    // A command whose handling throws changes nothing and the next one works.
    ThrowOn("KVTokenize");
    EXPECT_EQ(Broadcast("@Quillet Cap 0 Lost"), 0);
    EXPECT_STREQ(g_icons[0].caption, "caption 0");
    Host().fault = nullptr;
    EXPECT_EQ(Broadcast("@Quillet Cap 0 Kept"), 0);
    EXPECT_STREQ(g_icons[0].caption, "Kept");
}

TEST_F(EntryGuard, StartThatThrowsHalfWayIsUndoneAndTheFileStays) {
    WriteSettings(ThreeIcons());
    const std::string before = ReadTextFile(SettingsFile());
    ThrowOn("quillet.icon2.x:");
    EXPECT_EQ(beginPlugin(instance), 1);
    EXPECT_TRUE(g_icons.empty());
    EXPECT_FALSE(AnyIconWindow());
    EXPECT_EQ(g_plugin.controllerWindow, nullptr);
    WNDCLASSA windowClass;
    EXPECT_FALSE(GetClassInfoA(instance, "Quillet", &windowClass));
    EXPECT_FALSE(GetClassInfoA(instance, "QuilletController", &windowClass));
    ASSERT_EQ(Host().registrations.size(), 2u);
    EXPECT_EQ(Host().registrations[1].message, 10002u);
    EXPECT_TRUE(Host().registeredWindows.empty());
    // A shell that ends the plugin all the same finds nothing to save.
    endPlugin(instance);
    EXPECT_EQ(ReadTextFile(SettingsFile()), before);
    EXPECT_FALSE(FileExistsOnDisk(SettingsFile() + ".bak"));

    Host().fault = nullptr;
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(g_icons.size(), 3u);
}

TEST_F(EntryGuard, EndThatMeetsAFailureStillSavesAndTearsEverythingDown) {
    WriteSettings(ThreeIcons());
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(g_icons.size(), 3u);
    Broadcast("@Quillet Cap 2 Saved");
    ThrowOn("RemoveSticky");
    Stop();
    EXPECT_NE(ReadTextFile(SettingsFile()).find("quillet.icon3.caption: Saved"), std::string::npos);
    EXPECT_FALSE(AnyIconWindow());
    EXPECT_TRUE(g_icons.empty());
    WNDCLASSA windowClass;
    EXPECT_FALSE(GetClassInfoA(instance, "Quillet", &windowClass));
    EXPECT_FALSE(GetClassInfoA(instance, "QuilletController", &windowClass));

    Host().fault = nullptr;
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(g_icons.size(), 3u);
    EXPECT_STREQ(g_icons[2].caption, "Saved");
}

}  // namespace
