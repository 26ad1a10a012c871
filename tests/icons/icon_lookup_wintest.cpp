// Finding an icon's entry by its window: right after every way the set
// changes, for every window, and for the messages each window handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/fixed_text.h"
#include "icons/icon_set_win.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"
#include "window/icon_window_win.h"

namespace {

class IconLookupTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        WriteStyle("bevelWidth: 0\nborderWidth: 0\n");
        ASSERT_EQ(Start(), 0);
        g_settings.dblClick = 0;  // a single release launches
    }

    static bool AddIcon(const char* cmd = "C:\\Tools\\app.exe") {
        IconEntry entry{};
        entry.size = 32;
        CopyText(entry.cmd, cmd);
        return CreateIconWindow(entry);
    }
};

// The index a plain search of the set gives.
int SearchedIndex(HWND window) {
    for (size_t i = 0; i < g_icons.size(); ++i) {
        if (g_icons[i].hwnd == window) return static_cast<int>(i);
    }
    return -1;
}

// The entry each window's paint was handed, by window.
std::vector<std::pair<HWND, const IconEntry*>>& Painted() {
    static std::vector<std::pair<HWND, const IconEntry*>> painted;
    return painted;
}
void RecordPaint(HWND window, const IconEntry& entry) { Painted().emplace_back(window, &entry); }

// Every window of the set finds its own entry, twice (the first lookup may
// repair what the second then uses), and a paint sent to each window is
// handed that window's entry and no other.
void ExpectEveryWindowFindsItsEntry() {
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < g_icons.size(); ++i) {
            SCOPED_TRACE("round " + std::to_string(round) + ", index " + std::to_string(i));
            EXPECT_EQ(FindIconIndex(g_icons[i].hwnd), static_cast<int>(i));
        }
    }
    const IconWindowCalls kept = g_iconWindowCalls;
    g_iconWindowCalls.paintIcon = RecordPaint;
    Painted().clear();
    for (const IconEntry& icon : g_icons) SendMessageA(icon.hwnd, WM_PAINT, 0, 0);
    g_iconWindowCalls = kept;
    ASSERT_EQ(Painted().size(), g_icons.size());
    for (size_t i = 0; i < g_icons.size(); ++i) {
        SCOPED_TRACE("paint " + std::to_string(i));
        EXPECT_EQ(Painted()[i].first, g_icons[i].hwnd);
        EXPECT_EQ(Painted()[i].second, &g_icons[i]);
    }
}

TEST_F(IconLookupTest, EveryWindowFindsItsEntryAfterEachChangeOfTheSet) {
    struct Case {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"appended", [] { AddIcon(), AddIcon(); }},
        {"first deleted", [] { DeleteIcon(0); }},
        {"one in the middle deleted", [] { DeleteIcon(3); }},
        {"last deleted", [] { DeleteIcon(static_cast<unsigned>(g_icons.size() - 1)); }},
        {"three deleted, then one appended",
         [] {
             DeleteIcon(1);
             DeleteIcon(1);
             DeleteIcon(4);
             AddIcon();
         }},
        {"two entries swapped", [] { std::swap(g_icons[1], g_icons[4]); }},
        {"the set rotated", [] { std::rotate(g_icons.begin(), g_icons.begin() + 2, g_icons.end()); }},
        {"the set reversed", [] { std::reverse(g_icons.begin(), g_icons.end()); }},
        {"all removed and made again",
         [] {
             DestroyIcons();
             for (int i = 0; i < 6; ++i) AddIcon();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DestroyIcons();
        for (int i = 0; i < 6; ++i) ASSERT_TRUE(AddIcon());
        ExpectEveryWindowFindsItsEntry();
        c.change();
        ExpectEveryWindowFindsItsEntry();
    }
}

TEST_F(IconLookupTest, WindowsOutsideTheSetFindNothing) {
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(AddIcon());
    const HWND deleted = g_icons[1].hwnd;
    const HWND taken = g_icons[3].hwnd;
    DeleteIcon(1);
    // Taken out of the set without being destroyed: its window still holds
    // the place it had, which another window now has.
    IconEntry kept = g_icons[2];
    g_icons.erase(g_icons.begin() + 2);

    // A window of its own whose user data looks like a place in the set.
    HWND stranger = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(stranger, nullptr);
    SetWindowLongPtrA(stranger, GWLP_USERDATA, 1);

    const HWND outside[] = {deleted, taken, stranger, g_plugin.controllerWindow, nullptr};
    for (HWND window : outside) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(window));
        EXPECT_EQ(FindIconIndex(window), -1);
        EXPECT_EQ(SearchedIndex(window), -1);
    }
    ExpectEveryWindowFindsItsEntry();

    // Put back at the end, the window is found at its new place.
    g_icons.push_back(kept);
    EXPECT_EQ(FindIconIndex(taken), 2);
    DestroyWindow(stranger);
}

// A release launches a broadcast that deletes icons before the window's
// handler has finished: the rest of the handler and every later message find
// the entries where they are now.
TEST_F(IconLookupTest, EntriesAreFoundAfterABroadcastDeletedIconsDuringAMessage) {
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(AddIcon());
    ASSERT_TRUE(AddIcon("@Quillet DelIcon 0"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(AddIcon());
    const HWND launcher = g_icons[4].hwnd;

    SendMessageA(launcher, WM_NCLBUTTONUP, HTCAPTION, 0);
    ASSERT_EQ(g_icons.size(), 7u);
    EXPECT_EQ(FindIconIndex(launcher), 3);
    ExpectEveryWindowFindsItsEntry();

    SendMessageA(launcher, WM_NCLBUTTONUP, HTCAPTION, 0);
    ASSERT_EQ(g_icons.size(), 6u);
    EXPECT_EQ(FindIconIndex(launcher), 2);
    ExpectEveryWindowFindsItsEntry();
}

}  // namespace
