// The controller window's broadcasts: the shell's show and hide broadcasts,
// texts that are not the plugin's, and the cut of a long text. The verbs
// themselves are tested in verbs_wintest.cpp.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/command_fixture.h"

namespace {

using Dispatch = CommandTest;

// The rows run in order on the same icons, and a text that is not recognised must leave the state
// of the row before. So "@KVShowPlugins extra" expects hidden icons and "@KVHidePlugins extra"
// expects visible ones.
TEST_F(Dispatch, ShowAndHideBroadcastsReachEveryUndockedIcon) {
    HWND slit = MakeSlitWindow();
    StartWithIcons(3, slit);
    Broadcast("@Quillet Toggle 1 Slit");
    // The docked icon is made visible by hand, so that a hide broadcast that wrongly reached it
    // would show up in the loop.
    ShowWindow(g_icons[1].hwnd, SW_SHOW);

    struct Case {
        const char* text;
        bool undockedVisible;
    } cases[] = {
        {"@kvhideplugins", false},
        {"@KVShowPlugins", true},
        {"@KVHidePlugins", false},
        {"@KVShowPlugins extra", false},  // not recognised: nothing changes
        {"@kvshowplugins", true},
        {"@KVHidePlugins extra", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Broadcast(c.text), 0);
        EXPECT_EQ(IsWindowVisible(g_icons[0].hwnd) != 0, c.undockedVisible);
        EXPECT_EQ(IsWindowVisible(g_icons[2].hwnd) != 0, c.undockedVisible);
        EXPECT_TRUE(IsWindowVisible(g_icons[1].hwnd));  // docked: left alone
    }
    Stop();
    DestroyWindow(slit);
}

TEST_F(Dispatch, WithoutASlitTheHideBroadcastHidesIconsFlaggedForIt) {
    StartWithIcons(2);
    // The flag is set directly while no slit was given at the start, so the flag alone must not
    // exempt the icon from the hide.
    g_icons[1].inSlit = 1;
    Broadcast("@KVHidePlugins");
    EXPECT_FALSE(IsWindowVisible(g_icons[0].hwnd));
    EXPECT_FALSE(IsWindowVisible(g_icons[1].hwnd));
    Broadcast("@KVShowPlugins");
    EXPECT_TRUE(IsWindowVisible(g_icons[1].hwnd));
}

TEST_F(Dispatch, TextsWithoutThePrefixAreIgnored) {
    StartWithIcons(1);
    for (const char* text : {"Cap 0 hello", "@Quill Cap 0 hello", "", "@KVReconfigure"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Broadcast(text), 0);
        EXPECT_STREQ(g_icons[0].caption, "caption 0");
    }
    // A broadcast may also carry a null text pointer, which has to be answered with 0 as well.
    EXPECT_EQ(SendMessageA(g_plugin.controllerWindow, HOST_BROADCAST, 0, 0), 0);
}

TEST_F(Dispatch, ALongTextIsCutTo4095Characters) {
    StartWithIcons(1);
    const std::string head = "@Quillet Cap 0 ";
    // The head has 15 characters, so 4095 - 15 = 4080 of the 6000 x's remain in the caption.
    Broadcast(head + std::string(6000, 'x'));
    EXPECT_EQ(std::string(g_icons[0].caption), std::string(4095 - head.size(), 'x'));

    // Here the head has 16 characters and the whole text 4110, so 4079 of the 4094 f's are left.
    Broadcast("@Quillet Font 0 " + std::string(4094, 'f'));
    EXPECT_EQ(std::strlen(g_icons[0].captionFont), 4095 - std::strlen("@Quillet Font 0 "));
}

}  // namespace
