// The transparency level on the screen. Wine's X11 driver without a
// compositing manager shows a layered window's colours scaled by the alpha of
// the update (over black, whatever lies behind), so the level shows as the
// share of the plate's red that reaches the screen.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "common/fixed_text.h"
#include "icons/icon_set_win.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"
#include "support/render_support.h"
#include "window/render_win.h"

namespace {

constexpr int kLeft = 300, kTop = 200, kEdge = 36;

class PresentAlpha : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        WriteStyle("toolbar.button: Flat Solid\ntoolbar.button.color: #FF0000\n"
                   "borderColor: #FF0000\nbevelWidth: 1\nborderWidth: 1\n");
        ASSERT_EQ(Start(), 0);
        IconEntry entry{};
        entry.size = 32;
        entry.saturation = 255;
        entry.x = kLeft;
        entry.y = kTop;
        CopyText(entry.cmd, "@Quillet About");
        CopyText(entry.ico, folder.File("missing.png").c_str());  // the plate alone
        ASSERT_TRUE(CreateIconWindow(entry));
        PumpMessages();
    }
    // The middle of the icon as the screen shows it after a paint.
    uint32_t Shown() {
        PaintIcon(g_icons[0].hwnd, g_icons[0]);
        PumpMessages();
        return ReadScreen(RECT{kLeft, kTop, kLeft + kEdge, kTop + kEdge}).At(18, 18) | 0xFF000000u;
    }
};

TEST_F(PresentAlpha, LevelIsTheOpacityOverWhatLiesBehind) {
    struct Case {
        bool enabled;
        int level;
        int opacityPercent;
    } cases[] = {
        {false, 60, 100}, {true, 100, 100}, {true, 60, 60}, {true, 10, 10},
        {true, 0, 10},    {true, 500, 100}, {false, 10, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enabled " << c.enabled << " level " << c.level);
        g_settings.transparencyEnabled = c.enabled;
        g_settings.transparencyLevel = c.level;
        const int red = (255 * c.opacityPercent + 50) / 100;
        const uint32_t expected = 0xFF000000u | static_cast<uint32_t>(red) << 16;
        const uint32_t shown = Shown();
        EXPECT_PRED3(ColorMatch, shown, expected, 4) << ArgbText(shown) << " for " << ArgbText(expected);
        EXPECT_EQ(g_settings.transparencyLevel, c.level);  // drawing does not store
    }
}

}  // namespace
