/*
 * Checks the arithmetic that keeps an icon's window on the screen, with plain numbers and no
 * window. ShownPlaceFor is given the window's edge; ShownPlaceOf works the edge out from the
 * icon's size and the style's widths, so its cases also fix how far those widths count.
 */
#include "icons/placement.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(ShownPlaceFor, MovesAWindowOnlyAsFarAsNeededToLieWhollyOnTheScreen) {
    const ScreenRect small{0, 0, 800, 600};
    // With edge 46 the farthest place is 800 - 46 = 754 and 600 - 46 = 554. INT_MAX + 46 would not
    // fit in an int32_t, so that case covers overflow too. A window larger than the screen goes to
    // the screen's own corner, and edge -10 counts as 0.
    struct Case {
        const char* name;
        int32_t x, y, edge;
        ScreenRect screen;
        ShownPlace expected;
    } cases[] = {
        {"inside", 100, 120, 46, small, {100, 120}},
        {"touching the far corner", 754, 554, 46, small, {754, 554}},
        {"saved on a larger screen", 1238, 758, 46, small, {754, 554}},
        {"beyond the right edge only", 900, 300, 46, small, {754, 300}},
        {"partly left of and above the screen", -40, -5, 46, small, {0, 0}},
        {"far off in every direction", INT_MAX, INT_MIN, 46, small, {754, 0}},
        {"larger than the screen", 500, 500, 900, small, {0, 0}},
        {"a screen left of the primary one", -1500, 100, 46, {-1280, 0, 800, 600}, {-1280, 100}},
        {"a screen above", 100, -900, 46, {0, -768, 1024, 600}, {100, -768}},
        {"negative edge read as none", 900, 700, -10, small, {800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ShownPlace place = ShownPlaceFor(c.x, c.y, c.edge, c.screen);
        EXPECT_EQ(place.x, c.expected.x);
        EXPECT_EQ(place.y, c.expected.y);
    }
}

// The window's edge is the icon's size with the style's bevel and border on
// each side, each width bounded as the paint bounds it.
TEST(ShownPlaceOf, PlacesTheWindowOfTheIconsEdgeInTheStyle) {
    const ScreenRect screen{0, 0, 800, 600};
    // Widths of 500 count as 50 each: 32 + 2 * (50 + 50) = 232, and 800 - 232 = 568.
    struct Case {
        const char* name;
        int32_t x, y, size, bevel, border;
        ShownPlace expected;
    } cases[] = {
        {"inside", 100, 120, 32, 2, 1, {100, 120}},
        {"beyond the far corner", 900, 700, 32, 2, 1, {762, 562}},  // edge 38
        {"no bevel or border", 900, 700, 32, 0, 0, {768, 568}},
        {"widths past their bound", 900, 700, 32, 500, 500, {568, 368}},  // 50 each: edge 232
        {"a size larger than the screen", 10, 10, 1024, 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconEntry entry{};
        entry.x = c.x;
        entry.y = c.y;
        entry.size = c.size;
        StyleMetrics style{};
        style.bevelWidth = c.bevel;
        style.borderWidth = c.border;
        const ShownPlace place = ShownPlaceOf(entry, screen, style);
        EXPECT_EQ(place.x, c.expected.x);
        EXPECT_EQ(place.y, c.expected.y);
    }
}

}  // namespace
