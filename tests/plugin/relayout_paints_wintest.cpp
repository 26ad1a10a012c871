// A style change paints the icons on the desktop together, each once, in the
// new style and without a WM_PAINT round each, a hidden one too, so that it
// shows the new style when it shows again; a docked icon is painted as ever.
// A change of the system's settings paints them the same way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/command_fixture.h"
#include "support/paint_counts.h"
#include "support/render_support.h"
#include "window/icon_window_win.h"
#include "window/picture_cache_win.h"
#include "window/render_win.h"

namespace {

class RelayoutPaints : public CommandTest {
protected:
    void TearDown() override {
        g_iconWindowCalls = kDefaultIconWindowCalls;
        SetPictureKeeping(true);
        CommandTest::TearDown();
    }

    static LRESULT Reconfigure() { return SendMessageA(g_plugin.controllerWindow, HOST_RECONFIGURE, 0, 0); }

    // Four icons: two on the desktop, one docked in a slit, one hidden; their
    // paints counted from here on.
    void StartWithDockedAndHidden() {
        slit_ = MakeSlitWindow();
        StartWithIcons(4, slit_);
        Broadcast("@Quillet Toggle 1 Slit");
        ShowWindow(g_icons[2].hwnd, SW_HIDE);
        PumpMessages();
        desktop_[0] = g_icons[0].hwnd;
        desktop_[1] = g_icons[3].hwnd;
        docked_ = g_icons[1].hwnd;
        hidden_ = g_icons[2].hwnd;
        CountIconPaints();
    }
    void StopWithSlit() {
        Stop();
        DestroyWindow(slit_);
    }

    // What change() asks, once it is taken from the queue: each icon painted
    // once, those on the desktop and the hidden one without a WM_PAINT round.
    template <typename Change>
    void ExpectEachPaintedOnce(Change change) {
        ValidateIcons();
        CountedPaints().clear();
        MessageCounter paintMessages(WM_PAINT, MessageCounter::Path::kTaken);
        change();
        ASSERT_TRUE(PumpUntil([&] {
            std::map<HWND, int>& paints = CountedPaints();
            return paints[desktop_[0]] > 0 && paints[desktop_[1]] > 0 && paints[hidden_] > 0 && paints[docked_] > 0;
        }));
        PumpMessages();
        for (HWND window : {desktop_[0], desktop_[1], hidden_}) {
            EXPECT_EQ(CountedPaints()[window], 1);
            EXPECT_EQ(paintMessages.Of(window), 0);
            EXPECT_FALSE(Invalidated(window));
        }
        EXPECT_EQ(CountedPaints()[docked_], 1);
    }

    HWND slit_ = nullptr;
    HWND desktop_[2] = {};
    HWND docked_ = nullptr, hidden_ = nullptr;
};

// A pixel of the plate, inside the border.
uint32_t PlatePixel(HWND window) {
    const RECT rect = WindowRect(window);
    return ReadScreen(RECT{rect.left + 1, rect.top + 1, rect.left + 2, rect.top + 2}).At(0, 0) | 0xFF000000u;
}

TEST_F(RelayoutPaints, EachIconOnTheDesktopIsPaintedOnceWithoutAPaintRound) {
    StartWithDockedAndHidden();
    const char* styles[2] = {"bevelWidth: 1\nborderWidth: 1\ntoolbar.button: Flat Solid\ntoolbar.button.color: #204060\n",
                             "bevelWidth: 1\nborderWidth: 1\ntoolbar.button: Flat Solid\ntoolbar.button.color: #C08020\n"};
    const uint32_t plates[2] = {0xFF204060u, 0xFFC08020u};
    // A burst of style changes before the queue is read paints once too.
    for (int changes : {1, 2, 3}) {
        SCOPED_TRACE(changes);
        ExpectEachPaintedOnce([&] {
            for (int change = 0; change < changes; ++change) {
                RewriteStyle(styles[change % 2]);
                EXPECT_EQ(Reconfigure(), 0);
            }
        });
        const uint32_t plate = plates[(changes - 1) % 2];
        for (HWND window : desktop_) EXPECT_PRED3(ColorMatch, PlatePixel(window), plate, 3) << ArgbText(PlatePixel(window));
    }
    // Shown again, the hidden icon has the style of the last change.
    ShowWindow(hidden_, SW_SHOWNOACTIVATE);
    EXPECT_TRUE(PumpUntil([&] { return ColorMatch(PlatePixel(hidden_), plates[0], 3); })) << ArgbText(PlatePixel(hidden_));
    StopWithSlit();
}

// The system's icons for documents and folders may change with its settings:
// every icon is painted again, a hidden one too, each once.
TEST_F(RelayoutPaints, ASystemSettingChangePaintsEachIconOnceAHiddenOneToo) {
    StartWithDockedAndHidden();
    for (int changes : {1, 2}) {
        SCOPED_TRACE(changes);
        ExpectEachPaintedOnce([&] {
            for (int change = 0; change < changes; ++change) {
                SendMessageA(g_plugin.controllerWindow, WM_SETTINGCHANGE, 0, 0);
            }
        });
    }
    StopWithSlit();
}

// The largest difference of one channel between two frames of one size.
int LargestDifference(const std::vector<uint32_t>& left, const std::vector<uint32_t>& right) {
    if (left.size() != right.size()) return 256;
    int largest = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = static_cast<int>((left[i] >> shift) & 0xFF), b = static_cast<int>((right[i] >> shift) & 0xFF);
            largest = std::max(largest, std::abs(a - b));
        }
    }
    return largest;
}

// The caption is kept as a layer between paints: a style change that changes
// how it is drawn (the title font it falls back to, the title's text colour)
// shows in the frame the change paints, as in a paint drawn afresh.
TEST_F(RelayoutPaints, AStyleChangeShowsInTheCaptionAsInAFreshPaint) {
    const std::string widths = "bevelWidth: 1\nborderWidth: 1\n";
    RewriteStyle(widths + "menu.title.font: Liberation Serif\nmenu.title.textColor: #F0F0F0\n");
    ASSERT_EQ(Start(), 0);
    IconEntry entry = SampleEntry(0);
    entry.captionAngle = 0;
    entry.size = 48;
    CopyText(entry.caption, "WWW mmm");
    CopyText(entry.captionFont, "No Such Font Family");  // drawn in the style's title font
    ASSERT_TRUE(CreateIconWindow(entry));
    PumpMessages();
    const HWND window = g_icons[0].hwnd;
    std::vector<uint32_t> before;
    ASSERT_TRUE(ComposeIconFrame(window, g_icons[0], before));
    CountIconPaints();
    struct Case {
        const char* what;
        std::string style;
    } cases[] = {
        {"another title font", widths + "menu.title.font: Liberation Mono\nmenu.title.textColor: #F0F0F0\n"},
        {"another title text colour", widths + "menu.title.font: Liberation Mono\nmenu.title.textColor: #30C030\n"},
        {"another plate", widths + "menu.title.font: Liberation Mono\nmenu.title.textColor: #30C030\n"
                                   "toolbar.button: Flat Solid\ntoolbar.button.color: #802020\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RewriteStyle(c.style);
        CountedPaints().clear();
        Reconfigure();
        ASSERT_TRUE(PumpUntil([&] { return CountedPaints()[window] > 0; }));
        std::vector<uint32_t> kept, fresh;
        ASSERT_TRUE(ComposeIconFrame(window, g_icons[0], kept));
        SetPictureKeeping(false);
        ASSERT_TRUE(ComposeIconFrame(window, g_icons[0], fresh));
        SetPictureKeeping(true);
        EXPECT_LE(LargestDifference(kept, fresh), 1);
        EXPECT_GT(LargestDifference(kept, before), 8) << "the change did not show";
        before = kept;
    }
}

}  // namespace
