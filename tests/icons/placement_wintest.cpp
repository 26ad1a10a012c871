// Where icon windows stand: on a screen smaller than the one the icons were
// saved on, after the screen changes, and around docking. Stored positions
// are the user's; the system, the slit and other programs move windows
// without changing them.
#include <gtest/gtest.h>

#include <string>

#include "host/host_api.h"
#include "icons/placement_win.h"
#include "icons/settings_win.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"
#include "window/icon_window_win.h"

namespace {

constexpr int kEdge = 46;  // size 32 and the style's 2 * (4 + 3)

ScreenRect g_fakeScreen{0, 0, 800, 600};
ScreenRect FakeScreen() { return g_fakeScreen; }

const char kSavedOnALargeScreen[] =
    "quillet.icon1.cmd: @Quillet About\r\n"
    "quillet.icon1.x: 1238\r\n"
    "quillet.icon1.y: 758\r\n"
    "quillet.icon2.cmd: @Quillet About\r\n"
    "quillet.icon2.x: 100\r\n"
    "quillet.icon2.y: 120\r\n";

POINT TopLeft(HWND window) {
    const RECT rect = WindowRect(window);
    return POINT{rect.left, rect.top};
}

void MoveFromOutside(HWND window, int x, int y) {
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
}

void Command(const char* text) {
    SendMessageA(g_plugin.controllerWindow, HOST_BROADCAST, 0, reinterpret_cast<LPARAM>(text));
    PumpMessages();
}

bool Has(const std::string& text, const std::string& line) {
    return text.find(line + "\r\n") != std::string::npos;
}

class PlacementTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        WriteStyle("bevelWidth: 4\nborderWidth: 3\n");
        path = Host().korvanePath + "quIllet.rc";
        g_screenRect = FakeScreen;
    }
    void TearDown() override {
        PluginTest::TearDown();
        g_screenRect = SystemScreenRect;
    }

    void StartOn(ScreenRect screen, HWND slit = nullptr) {
        g_fakeScreen = screen;
        ASSERT_EQ(Start(slit), 0);
        ASSERT_STREQ(g_settings.settingsPath, path.c_str());
        PumpMessages();
    }

    std::string path;
};

const ScreenRect kSmall{0, 0, 800, 600};
const ScreenRect kLarge{0, 0, 1600, 900};

TEST_F(PlacementTest, OnASmallerScreenIconsAreShownInsideAndTheirPlacesAreKept) {
    WriteTextFile(path, kSavedOnALargeScreen);
    StartOn(kSmall);
    ASSERT_EQ(g_icons.size(), 2u);
    const POINT inside = TopLeft(g_icons[0].hwnd);
    EXPECT_EQ(inside.x, 800 - kEdge);
    EXPECT_EQ(inside.y, 600 - kEdge);
    EXPECT_EQ(TopLeft(g_icons[1].hwnd).x, 100);
    EXPECT_EQ(g_icons[0].x, 1238);

    // Painted and moved by the system, it stays shown inside; neither is stored.
    RedrawWindow(g_icons[0].hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();
    EXPECT_EQ(TopLeft(g_icons[0].hwnd).x, 800 - kEdge);
    MoveFromOutside(g_icons[0].hwnd, 10, 10);
    EXPECT_EQ(g_icons[0].x, 1238);
    Stop();
    std::string saved = ReadTextFile(path);
    EXPECT_TRUE(Has(saved, "quillet.icon1.x: 1238")) << saved;
    EXPECT_TRUE(Has(saved, "quillet.icon1.y: 758")) << saved;

    // The next start on the large screen finds it where it was saved.
    StartOn(kLarge);
    EXPECT_EQ(TopLeft(g_icons[0].hwnd).x, 1238);
    EXPECT_EQ(TopLeft(g_icons[0].hwnd).y, 758);
}

TEST_F(PlacementTest, AScreenThatChangesSizeWhileRunningReplacesTheIcons) {
    WriteTextFile(path, kSavedOnALargeScreen);
    StartOn(kLarge);
    EXPECT_EQ(TopLeft(g_icons[0].hwnd).x, 1238);

    g_fakeScreen = kSmall;
    SendMessageA(g_plugin.controllerWindow, WM_DISPLAYCHANGE, 32, MAKELPARAM(800, 600));
    PumpMessages();
    EXPECT_EQ(TopLeft(g_icons[0].hwnd).x, 800 - kEdge);
    EXPECT_EQ(TopLeft(g_icons[0].hwnd).y, 600 - kEdge);
    EXPECT_EQ(TopLeft(g_icons[1].hwnd).x, 100);

    g_fakeScreen = kLarge;
    SendMessageA(g_plugin.controllerWindow, WM_DISPLAYCHANGE, 32, MAKELPARAM(1600, 900));
    PumpMessages();
    EXPECT_EQ(TopLeft(g_icons[0].hwnd).x, 1238);
    EXPECT_EQ(TopLeft(g_icons[0].hwnd).y, 758);
}

TEST_F(PlacementTest, TheUserMovingAnIconShownInsideStoresTheNewPlace) {
    WriteTextFile(path, kSavedOnALargeScreen);
    StartOn(kSmall);
    {
        UserMoveScope userMove(g_icons[0].hwnd);
        MoveFromOutside(g_icons[0].hwnd, 300, 200);
    }
    EXPECT_EQ(g_icons[0].x, 300);
    EXPECT_EQ(g_icons[0].y, 200);
    // Moves the plugin makes for a command are kept too, unless it had to
    // move the icon onto the screen.
    Command("@Quillet Size 0 40");
    EXPECT_EQ(g_icons[0].x, 300);
    g_icons[1].x = 2000;
    Command("@Quillet Size 1 40");
    EXPECT_EQ(g_icons[1].x, 2000);
    EXPECT_EQ(TopLeft(g_icons[1].hwnd).x, 800 - (40 + 14));
}

TEST_F(PlacementTest, UndockingPutsTheIconBackAndADockedSaveWritesItsDesktopPlace) {
    WriteTextFile(path,
                  "quillet.icon1.cmd: @Quillet About\r\n"
                  "quillet.icon1.x: 200\r\n"
                  "quillet.icon1.y: 150\r\n");
    StartOn(kLarge, MakeSlitWindow());
    Command("@Quillet Toggle 0 Slit");
    ASSERT_EQ(g_icons[0].inSlit, 1);
    MoveFromOutside(g_icons[0].hwnd, 0, 42);  // where the slit lays it out
    EXPECT_EQ(g_icons[0].x, 200);
    Command("@Quillet RC Write");
    std::string saved = ReadTextFile(path);
    EXPECT_TRUE(Has(saved, "quillet.icon1.x: 200")) << saved;
    EXPECT_TRUE(Has(saved, "quillet.icon1.inslit: true")) << saved;

    Command("@Quillet Toggle 0 Slit");
    EXPECT_EQ(TopLeft(g_icons[0].hwnd).x, 200);
    EXPECT_EQ(TopLeft(g_icons[0].hwnd).y, 150);
    Stop();

    // A start without the slit shows the docked icon where it stood.
    WriteTextFile(path, saved);
    StartOn(kLarge);
    EXPECT_EQ(TopLeft(g_icons[0].hwnd).x, 200);
    EXPECT_EQ(TopLeft(g_icons[0].hwnd).y, 150);
}

}  // namespace
