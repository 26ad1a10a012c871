// Each icon window carries its name as its window text, from its creation on
// and through every change of its caption or command: a command, a hand edit
// loaded in place, an undo.
#include <gtest/gtest.h>

#include <string>

#include "host/host_api.h"
#include "icons/settings_win.h"
#include "plugin/autosave_win.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"
#include "support/win_test_helpers_win.h"

namespace {

std::string TextOf(HWND window) {
    char text[4096] = {};
    GetWindowTextA(window, text, static_cast<int>(sizeof text));
    return text;
}

void Command(const std::string& text) {
    SendMessageA(g_plugin.controllerWindow, HOST_BROADCAST, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

const char kThreeIcons[] =
    "quillet.icon1.cmd: C:\\Tools\\app.exe\r\nquillet.icon1.caption: Editor\r\n"
    "quillet.icon2.cmd: C:\\Games\\\r\nquillet.icon2.caption:\r\n"
    "quillet.icon3.cmd: @Quillet RC Edit\r\nquillet.icon3.caption:\r\n";

class IconNameTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        WriteStyle("bevelWidth: 0\nborderWidth: 0\n");
        path = Host().korvanePath + "quIllet.rc";
        WriteTextFile(path, kThreeIcons);
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(g_icons.size(), 3u);
    }

    std::string NameOf(unsigned index) const { return TextOf(g_icons[index].hwnd); }

    std::string path;
};

TEST_F(IconNameTest, ANewWindowIsNamedForItsCaptionItsFileTitleOrItsBroadcast) {
    EXPECT_EQ(NameOf(0), "Editor");
    EXPECT_EQ(NameOf(1), "Games");
    EXPECT_EQ(NameOf(2), "@Quillet RC Edit");
    Command("@Quillet AddIcon");
    ASSERT_EQ(g_icons.size(), 4u);
    EXPECT_EQ(NameOf(3), "empty");  // the caption a new icon reads by default
}

TEST_F(IconNameTest, TheNameFollowsTheCaption) {
    struct Case {
        const char* command;
        unsigned index;
        const char* name;
    } cases[] = {
        {"@Quillet Cap 0 Mail box", 0, "Mail box"},
        {"@Quillet Clear 0 Cap", 0, "app.exe"},
        {"@Quillet Cap 2 Settings", 2, "Settings"},
        {"@Quillet Cap 2 ", 2, "@Quillet RC Edit"},
        {"@Quillet Cap 1 Games and more", 1, "Games and more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Command(c.command);
        EXPECT_EQ(NameOf(c.index), c.name);
    }
    // Only the icon addressed changes its name.
    EXPECT_EQ(NameOf(0), "app.exe");
}

TEST_F(IconNameTest, AHandEditLoadedInPlaceAndAnUndoRenameTheWindowsTheyChange) {
    const HWND second = g_icons[1].hwnd;
    std::string edited = kThreeIcons;
    const std::string key = "icon2.caption:";
    edited.replace(edited.find(key), key.size(), key + " Play");
    const int loads = SettingsFileCounters().loads;
    WriteTextFile(path, edited);
    // The watch loads the edit once it holds still, in place.
    ASSERT_TRUE(PumpUntil([loads] { return SettingsFileCounters().loads > loads; }, 15000));
    ASSERT_EQ(g_icons.size(), 3u);
    EXPECT_EQ(g_icons[1].hwnd, second);
    EXPECT_EQ(NameOf(1), "Play");
    EXPECT_EQ(NameOf(0), "Editor");

    // A change saved, then taken back: the window carries its old name again.
    Command("@Quillet Cap 1 Later");
    SavePendingChanges();
    EXPECT_EQ(NameOf(1), "Later");
    ASSERT_TRUE(UndoLastChange());
    EXPECT_EQ(g_icons[1].hwnd, second);
    EXPECT_EQ(NameOf(1), "Play");
    ASSERT_TRUE(RedoChange());
    EXPECT_EQ(NameOf(1), "Later");
}

}  // namespace
