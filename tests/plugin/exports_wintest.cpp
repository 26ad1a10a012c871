// Start-up and shut-down of the plugin against the recording host.
#include <gtest/gtest.h>

#include "icons/icon_set_win.h"
#include "plugin/plugin_exports.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"

namespace {

// The lookup result alone matters; the class data that is filled in is not used. Classes are
// registered per module, so the test program's own handle is asked.
bool ClassRegistered(const char* name) {
    WNDCLASSA windowClass;
    return GetClassInfoA(GetModuleHandleA(nullptr), name, &windowClass) != 0;
}

using Lifetime = PluginTest;

// Globals, because a timer callback has no parameter through which the test could pass its own
// variables.
std::string boxTitle, boxText;

// Fires repeatedly and does nothing until a dialog titled "Quillet" is there. Title and text are
// copied before the button is pressed, as the box is gone afterwards.
void CALLBACK CloseErrorBox(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = FindWindowA("#32770", "Quillet");
    if (!box) return;
    char text[256] = {};
    GetWindowTextA(box, text, sizeof text);
    boxTitle = text;
    HWND label = GetDlgItem(box, 0xFFFF);
    if (label) {
        GetWindowTextA(label, text, sizeof text);
        boxText = text;
    }
    // Posted, so the callback returns before the box closes.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST_F(Lifetime, StartWithoutSettingsRegistersTheController) {
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(g_plugin.hostWindow, Host().window);
    EXPECT_NE(g_plugin.controllerWindow, nullptr);
    EXPECT_EQ(g_plugin.slitWindow, nullptr);
    EXPECT_TRUE(g_plugin.layeredSupported);
    EXPECT_NE(g_plugin.gdiplusToken, 0u);
    EXPECT_TRUE(g_icons.empty());

    ASSERT_EQ(Host().registrations.size(), 1u);
    const FakeRegistration& registration = Host().registrations[0];
    EXPECT_EQ(registration.message, 10001u);
    EXPECT_EQ(registration.window, g_plugin.controllerWindow);
    EXPECT_EQ(registration.messages, (std::vector<UINT>{10103, 10901, 10510}));

    HWND controller = g_plugin.controllerWindow;
    EXPECT_FALSE(IsWindowVisible(controller));
    // Masking with both bits and comparing with both demands that each is set; a plain nonzero
    // test would accept either one.
    EXPECT_EQ(GetWindowLongA(controller, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW),
              WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    char className[64];
    GetClassNameA(controller, className, sizeof className);
    EXPECT_STREQ(className, "QuilletController");
}

TEST_F(Lifetime, SlitStartRecordsTheSlit) {
    HWND slit = MakeSlitWindow();
    ASSERT_EQ(Start(slit), 0);
    EXPECT_EQ(g_plugin.slitWindow, slit);
    Stop();
    // A start without a slit must not keep the window recorded by the start before it.
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(g_plugin.slitWindow, nullptr);
    DestroyWindow(slit);
}

TEST_F(Lifetime, EndLeavesNoWindowAndNoClass) {
    ASSERT_EQ(Start(), 0);
    IconEntry entry{};
    entry.size = 32;
    ASSERT_TRUE(CreateIconWindow(entry));
    ASSERT_TRUE(CreateIconWindow(entry));
    // The handles are copied now, because Stop empties the set and clears the way to them.
    HWND controller = g_plugin.controllerWindow;
    HWND first = g_icons[0].hwnd;
    HWND second = g_icons[1].hwnd;
    Stop();

    EXPECT_FALSE(IsWindow(controller));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(second));
    EXPECT_TRUE(g_icons.empty());
    // Zero capacity means the storage itself was released, not just the entries cleared.
    EXPECT_EQ(g_icons.capacity(), 0u);
    EXPECT_TRUE(Host().sticky.empty());
    EXPECT_FALSE(ClassRegistered("QuilletController"));
    EXPECT_FALSE(ClassRegistered("Quillet"));
    // The first registration is the one made at the start; the second, made at the end, must name
    // the same window and the same three messages.
    ASSERT_EQ(Host().registrations.size(), 2u);
    EXPECT_EQ(Host().registrations[1].message, 10002u);
    EXPECT_EQ(Host().registrations[1].window, controller);
    EXPECT_EQ(Host().registrations[1].messages, (std::vector<UINT>{10103, 10901, 10510}));
}

TEST_F(Lifetime, RestartsAfterEnd) {
    ASSERT_EQ(Start(), 0);
    Stop();
    ASSERT_EQ(Start(), 0);
    EXPECT_TRUE(ClassRegistered("Quillet"));
}

// A class that cannot be registered: the first one is already taken by a
// class of the same name in the same module.
TEST_F(Lifetime, ClassRegistrationFailureShowsTheBoxAndCreatesNoWindow) {
    WNDCLASSA blocker = {};
    blocker.lpfnWndProc = DefWindowProcA;
    blocker.hInstance = instance;
    blocker.lpszClassName = "QuilletController";
    ASSERT_NE(RegisterClassA(&blocker), 0);

    // The error box is modal; a timer closes it and notes its title and text.
    boxTitle.clear();
    boxText.clear();
    // The timer has to run before Start, which blocks in the modal box until the callback closes
    // it.
    UINT_PTR timer = SetTimer(nullptr, 0, 200, CloseErrorBox);
    EXPECT_EQ(Start(), 1);
    KillTimer(nullptr, timer);

    EXPECT_EQ(boxTitle, "Quillet");
    EXPECT_EQ(boxText, "Error registering window class");
    EXPECT_EQ(g_plugin.controllerWindow, nullptr);
    EXPECT_TRUE(Host().registrations.empty());
    EXPECT_FALSE(ClassRegistered("Quillet"));
    // The blocking class belongs to the test. If it stayed, a later start in the same process
    // would fail to register its own.
    UnregisterClassA("QuilletController", instance);
}

TEST_F(Lifetime, PluginInfoExport) {
    EXPECT_STREQ(pluginInfo(0), "Quillet 2.1a");
    EXPECT_STREQ(pluginInfo(1), "Quillet");
    EXPECT_STREQ(pluginInfo(2), "2.1a");
    // Numbers without a text of their own, negative ones included, get the same answer as 0.
    EXPECT_STREQ(pluginInfo(7), "Quillet 2.1a");
    EXPECT_STREQ(pluginInfo(-1), "Quillet 2.1a");
}

}  // namespace
