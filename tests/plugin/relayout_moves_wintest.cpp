// A style change moves and sizes only the icon windows whose place or edge it
// changes.
#include <gtest/gtest.h>

#include <string>

#include "support/command_fixture.h"
#include "support/paint_counts.h"
#include "window/icon_window_win.h"

namespace {

using RelayoutMoves = CommandTest;

TEST_F(RelayoutMoves, OnlyWindowsWhosePlaceOrEdgeChangesAreMoved) {
    StartWithIcons(3);  // bevel 1 and border 1: windows of 36 pixels
    struct Case {
        const char* name;
        const char* style;
        int storedXOfIcon1;  // where icon 1 is stored; its window stays where it is
        int edge;
        int movedIcons[3];  // position changes asked of each window
    } cases[] = {
        {"the same widths", "bevelWidth: 1\nborderWidth: 1\n", 100, 36, {0, 0, 0}},
        {"the same edge from other widths", "bevelWidth: 2\nborderWidth: 0\n", 100, 36, {0, 0, 0}},
        {"a new edge", "bevelWidth: 3\nborderWidth: 1\n", 100, 40, {1, 1, 1}},
        {"the same edge, one icon stored elsewhere", "bevelWidth: 3\nborderWidth: 1\n", 333, 40,
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_icons[1].x = c.storedXOfIcon1;
        RewriteStyle(c.style);
        ValidateIcons();
        MessageCounter counter(WM_WINDOWPOSCHANGING, MessageCounter::Path::kSent);
        CountedPaints().clear();
        CountIconPaints();
        SendMessageA(g_plugin.controllerWindow, HOST_RECONFIGURE, 0, 0);
        PumpMessages();
        g_iconWindowCalls = kDefaultIconWindowCalls;
        for (size_t i = 0; i < g_icons.size(); ++i) {
            SCOPED_TRACE(i);
            const IconEntry& icon = g_icons[i];
            EXPECT_EQ(counter.Of(icon.hwnd), c.movedIcons[i]);
            const RECT rect = WindowRect(icon.hwnd);
            EXPECT_EQ(rect.left, icon.x);
            EXPECT_EQ(rect.top, icon.y);
            EXPECT_EQ(rect.right - rect.left, c.edge);
            EXPECT_EQ(rect.bottom - rect.top, c.edge);
            EXPECT_EQ(CountedPaints()[icon.hwnd], 1);  // repainted in the new style either way, once
        }
    }
}

}  // namespace
