// The pointer over icons under Wine, moved with SendInput as a user's hand
// would: the highlight comes and goes with one repaint each, never during a
// Ctrl+drag or with the menu open, and the tooltip tells what the icon runs.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "host/host_api.h"
#include "icons/icon_set_win.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"
#include "support/render_support.h"
#include "support/win_test_helpers_win.h"
#include "window/hover_win.h"
#include "window/icon_window_win.h"
#include "window/render_win.h"
#include "window/tooltip_win.h"

namespace {

constexpr int kEdge = 40;  // size 40, no bevel, no border
// The style's #204060 with full alpha, as PlatePixel returns it.
constexpr uint32_t kPlate = 0xFF204060u;
// Must stay clear of every icon the tests place, since moving here is how they end a hover.
constexpr POINT kAway = {900, 700};

struct PaintRecord {
    HWND window;
    bool highlighted;
};
// The list outlives a test and SetUp does not empty it, so a test clears it before it counts from
// zero.
std::vector<PaintRecord>& Paints() {
    static std::vector<PaintRecord> paints;
    return paints;
}
int PaintsOf(HWND window) {
    int count = 0;
    for (const PaintRecord& paint : Paints()) count += paint.window == window;
    return count;
}
// The hover state is noted before painting, so a record tells what that repaint was based on.
// PaintIcon still draws, because the tests also read the screen.
void RecordAndPaint(HWND window, const IconEntry& entry) {
    Paints().push_back(PaintRecord{window, IsHoveredIcon(window)});
    PaintIcon(window, entry);
}
std::vector<unsigned> g_menus;
// Notes the index and returns at once, so no real menu appears to hold the test up.
void RecordMenu(unsigned index) { g_menus.push_back(index); }

// Lets pending input and repaints arrive.
void Settle(DWORD ms = 400) {
    // The unsigned difference stays right when the tick count wraps. The longer limit lets the
    // condition end the wait. Tests settle before checking an exact paint count, or a late extra
    // repaint would be missed.
    const DWORD start = GetTickCount();
    PumpUntil([&] { return GetTickCount() - start >= ms; }, ms + 1000);
}

// Returns without waiting for the highlight to change; callers wait for that themselves.
void MoveTo(POINT point) {
    Inject({MouseAt(0, point)});
    PumpMessages();
}

// A plate pixel near the top left corner, away from the pointer.
uint32_t PlatePixel(HWND window) {
    const RECT rect = WindowRect(window);
    return ReadScreen(RECT{rect.left + 4, rect.top + 4, rect.left + 5, rect.top + 5}).At(0, 0) |
           0xFF000000u;
}
// Each channel must gain more than 20, well beyond the tolerance of 3 used for an unchanged plate.
// Over kPlate that means red above 52, green above 84 and blue above 116.
bool Lighter(uint32_t shown, uint32_t plate) {
    return RedOf(shown) > RedOf(plate) + 20 && GreenOf(shown) > GreenOf(plate) + 20 &&
           BlueOf(shown) > BlueOf(plate) + 20;
}

// Starts the plugin with a flat, borderless plate of one colour, so that a single pixel can stand
// for the whole look, and routes painting and the menu through the recorders above.
class HoverTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        WriteStyle("toolbar.button: Flat Solid\ntoolbar.button.color: #204060\n"
                   "borderColor: #204060\nbevelWidth: 0\nborderWidth: 0\n");
        ASSERT_EQ(Start(), 0);
        CopyText(g_settings.settingsPath, folder.File("quillet.rc").c_str());
        g_iconWindowCalls.paintIcon = RecordAndPaint;
        g_iconWindowCalls.showIconMenu = RecordMenu;
        g_menus.clear();
        // A pointer left behind by an earlier test could otherwise rest where a new icon appears
        // and highlight it.
        MoveTo(kAway);
        Settle(200);
    }
    void TearDown() override {
        g_iconWindowCalls = kDefaultIconWindowCalls;
        // A failed ASSERT can leave a test while Ctrl is down, and injected key state would carry
        // over into the next test.
        Inject({KeyInput(VK_CONTROL, true)});
        PluginTest::TearDown();
    }

    HWND AddIcon(int x, int y, const char* caption = "", const char* cmd = "C:\\Tools\\app.exe",
                 const char* arguments = "") {
        IconEntry entry{};
        entry.x = x;
        entry.y = y;
        entry.size = kEdge;
        entry.saturation = 255;
        CopyText(entry.cmd, cmd);
        CopyText(entry.arguments, arguments);
        CopyText(entry.caption, caption);
        CopyText(entry.ico, folder.File("missing.png").c_str());  // the plate alone
        // ASSERT_TRUE needs a void function, so a failure here is only recorded and the helper
        // goes on.
        EXPECT_TRUE(CreateIconWindow(entry));
        Settle(200);
        return g_icons.back().hwnd;
    }

    // Moves onto the window and waits until it is drawn highlighted.
    bool HoverOver(HWND window) {
        // Counted before the move, so that an earlier paint cannot satisfy the wait. The pointer
        // must come from outside: an icon already highlighted gets no new repaint, and the wait
        // would fail.
        const int before = PaintsOf(window);
        MoveTo(CentreOf(window));
        return PumpUntil([&] { return IsHoveredIcon(window) && PaintsOf(window) > before; });
    }
};

TEST_F(HoverTest, HighlightComesAndGoesWithOneRepaintEach) {
    HWND window = AddIcon(200, 200);
    const uint32_t before = PlatePixel(window);
    EXPECT_PRED3(ColorMatch, before, kPlate, 3) << ArgbText(before);
    // Drops the paints from creating the icon.
    Paints().clear();

    ASSERT_TRUE(HoverOver(window));
    Settle();
    const uint32_t during = PlatePixel(window);
    EXPECT_TRUE(Lighter(during, before)) << ArgbText(during) << " over " << ArgbText(before);
    EXPECT_EQ(PaintsOf(window), 1);
    // Small moves inside the icon change nothing.
    for (int step = 1; step <= 5; ++step) {
        MoveTo(POINT{CentreOf(window).x + step, CentreOf(window).y - step});
    }
    Settle();
    EXPECT_EQ(PaintsOf(window), 1);

    MoveTo(kAway);
    // At least two paints ends the wait; the exact count after settling then shows that no third
    // one followed.
    ASSERT_TRUE(PumpUntil([&] { return !IsHoveredIcon(window) && PaintsOf(window) >= 2; }));
    Settle();
    EXPECT_EQ(PaintsOf(window), 2);
    const uint32_t after = PlatePixel(window);
    EXPECT_PRED3(ColorMatch, after, kPlate, 3) << ArgbText(after);
    ASSERT_EQ(Paints().size(), 2u);
    EXPECT_TRUE(Paints()[0].highlighted);
    EXPECT_FALSE(Paints()[1].highlighted);
}

TEST_F(HoverTest, MovingOntoTheNextIconMovesTheHighlight) {
    HWND left = AddIcon(200, 300);
    // The icons span 200 to 240 and 240 to 280, so the highlight must pass over without the
    // pointer ever being off both.
    HWND right = AddIcon(200 + kEdge, 300);  // touching
    ASSERT_TRUE(HoverOver(left));
    Settle();
    Paints().clear();

    MoveTo(CentreOf(right));
    ASSERT_TRUE(PumpUntil([&] { return IsHoveredIcon(right) && PaintsOf(left) >= 1 && PaintsOf(right) >= 1; }));
    Settle();
    EXPECT_EQ(PaintsOf(left), 1);
    EXPECT_EQ(PaintsOf(right), 1);
    EXPECT_PRED3(ColorMatch, PlatePixel(left), kPlate, 3);
    EXPECT_TRUE(Lighter(PlatePixel(right), kPlate)) << ArgbText(PlatePixel(right));

    // Fast, straight off both icons.
    MoveTo(kAway);
    ASSERT_TRUE(PumpUntil([] { return HoveredIcon() == nullptr; }));
    Settle();
    EXPECT_EQ(PaintsOf(left), 1);
    // One repaint for gaining the highlight and one for losing it; the left icon needs no further
    // one.
    EXPECT_EQ(PaintsOf(right), 2);
    EXPECT_PRED3(ColorMatch, PlatePixel(right), kPlate, 3);
}

TEST_F(HoverTest, NoHighlightDuringACtrlDragOrWithTheMenuOpen) {
    HWND window = AddIcon(300, 200);
    ASSERT_TRUE(HoverOver(window));
    Settle();
    Inject({KeyInput(VK_CONTROL, false)});
    Settle(150);
    Paints().clear();

    // The pointer is on the icon already; halfway, what the user sees.
    bool hoveredMidway = true;
    uint32_t pixelMidway = 0;
    const POINT from = CentreOf(window);
    DragWithInput(window, from, POINT{from.x + 60, from.y + 40}, false, [&] {
        hoveredMidway = IsHoveredIcon(window);
        pixelMidway = PlatePixel(window);
    });
    Settle();

    EXPECT_EQ(WindowRect(window).left, 360) << "the icon did not move";
    EXPECT_FALSE(hoveredMidway);
    EXPECT_FALSE(Lighter(pixelMidway | 0xFF000000u, kPlate)) << ArgbText(pixelMidway);
    // Taking the highlight away needs a repaint; without this check an empty list would pass the
    // loop below.
    ASSERT_FALSE(Paints().empty());
    for (const PaintRecord& paint : Paints()) EXPECT_FALSE(paint.highlighted);
    // The pointer still rests on the icon after the drop, yet the highlight must not return until
    // it has left.
    EXPECT_FALSE(IsHoveredIcon(window));
    EXPECT_FALSE(Lighter(PlatePixel(window), kPlate));

    Inject({KeyInput(VK_CONTROL, true)});
    Settle(150);
    // Once the pointer has left, the icon highlights again.
    MoveTo(kAway);
    Settle();
    ASSERT_TRUE(HoverOver(window));
    Settle();
    Inject({KeyInput(VK_CONTROL, false)});
    Settle(150);
    Paints().clear();

    // Ctrl+right click opens the menu: no highlight while it is open.
    Inject({MouseAt(MOUSEEVENTF_RIGHTDOWN, CentreOf(window)), MouseAt(MOUSEEVENTF_RIGHTUP, CentreOf(window))});
    ASSERT_TRUE(PumpUntil([] { return !g_menus.empty(); }));
    // With Ctrl up again, the small moves that follow would normally highlight the icon; only the
    // menu rule prevents it.
    Inject({KeyInput(VK_CONTROL, true)});
    for (int step = 1; step <= 3; ++step) MoveTo(POINT{CentreOf(window).x - step, CentreOf(window).y});
    Settle();
    EXPECT_FALSE(IsHoveredIcon(window));
    // The single paint is the one that removed the highlight; the three moves add none.
    EXPECT_EQ(PaintsOf(window), 1);
    for (const PaintRecord& paint : Paints()) EXPECT_FALSE(paint.highlighted);
    EXPECT_FALSE(Lighter(PlatePixel(window), kPlate));

    MoveTo(kAway);
    Settle();
    EXPECT_TRUE(HoverOver(window));
}

std::string TooltipText(HWND tooltip) {
    char text[1024] = {};
    TOOLINFOA tool = {};
    // This size describes the structure without its last, later field, which older common controls
    // accept too.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.lpszText = text;
    // Asks for the first tool; the control copies its text into the buffer above. Without a tool
    // the result is empty.
    if (!SendMessageA(tooltip, TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool))) return "";
    return text;
}

TEST_F(HoverTest, TooltipTellsWhatTheIconRunsFollowsChangesAndGoesWithTheIcon) {
    HWND window = AddIcon(400, 300, "Editor", "C:\\Tools\\edit.exe", "-n notes.txt");
    ASSERT_TRUE(HoverOver(window));
    // The tooltip window may not exist yet, so the handle is tested before its visibility.
    ASSERT_TRUE(PumpUntil([] { return IconTooltipWindow() && IsWindowVisible(IconTooltipWindow()); }))
        << "no tooltip after the hover delay";
    HWND tooltip = IconTooltipWindow();
    char className[64] = {};
    GetClassNameA(tooltip, className, sizeof className);
    EXPECT_STREQ(className, TOOLTIPS_CLASSA);
    EXPECT_EQ(TooltipText(tooltip), "Editor\r\nC:\\Tools\\edit.exe -n notes.txt");
    RECT tip{}, icon{};
    GetWindowRect(tooltip, &tip);
    GetWindowRect(window, &icon);
    // A window's bottom edge is exclusive, so equal values mean the tip starts directly below the
    // icon.
    EXPECT_GE(tip.top, icon.bottom);  // below the icon, not over it

    MoveTo(kAway);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(tooltip); }));

    // A change to the icon shows at the next hover.
    SendMessageA(g_plugin.controllerWindow, HOST_BROADCAST, 0,
                 reinterpret_cast<LPARAM>("@Quillet Cap 0"));
    SendMessageA(g_plugin.controllerWindow, HOST_BROADCAST, 0,
                 reinterpret_cast<LPARAM>("@Quillet Arg 0 --new"));
    Settle(200);
    ASSERT_TRUE(HoverOver(window));
    ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tooltip); }));
    // With the caption emptied, the first line falls back to the program's file name, and the new
    // argument replaces both old ones.
    EXPECT_EQ(TooltipText(tooltip), "edit.exe\r\nC:\\Tools\\edit.exe --new");

    // Deleting the icon under the pointer takes its tooltip away.
    SendMessageA(g_plugin.controllerWindow, HOST_BROADCAST, 0,
                 reinterpret_cast<LPARAM>("@Quillet DelIcon 0"));
    PumpMessages();
    EXPECT_FALSE(IsWindowVisible(tooltip));
    // The tool must go along with the icon, or the tooltip would keep one for a destroyed window.
    EXPECT_EQ(SendMessageA(tooltip, TTM_GETTOOLCOUNT, 0, 0), 0);
    EXPECT_EQ(HoveredIcon(), nullptr);
}

// A window that came over the icon under the pointer (the program it
// launched, say) never gets the icon's tooltip on it.
TEST_F(HoverTest, NoTooltipOverAWindowThatCameAboveTheIcon) {
    HWND window = AddIcon(400, 300, "Editor", "C:\\Tools\\edit.exe");
    ASSERT_TRUE(HoverOver(window));
    RegisterTestClass("HoverTestCover", DefWindowProcA, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // The cover spans 350 to 550 by 250 to 450, all around the icon at 400 to 440 by 300 to 340.
    HWND cover = CreateTestWindow("HoverTestCover", DefWindowProcA, WS_EX_TOPMOST, WS_POPUP,
                                  RECT{350, 250, 550, 450}, "cover");
    ShowWindow(cover, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] { return WindowFromPoint(CentreOf(window)) == cover; }));
    // Delivers the hover message by hand, as if the delay ran out just after the cover came up.
    // HTCAPTION matches what an icon window answers to hit tests.
    SendMessageA(window, WM_NCMOUSEHOVER, HTCAPTION, 0);
    PumpMessages();
    EXPECT_FALSE(IsWindowVisible(IconTooltipWindow())) << "the icon's tooltip showed over another window";
    DestroyWindow(cover);
}

}  // namespace
