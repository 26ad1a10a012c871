/*
 * Checks the arithmetic that snaps a window to the edges of an area and the one that stacks
 * windows in the slit, using plain numbers and no real windows. Snapping changes the caller's x
 * and y in place, each on its own. The slit layout returns the slit's rectangle in the coordinates
 * of the area, and the children's rectangles relative to the slit.
 */
#include "geometry.h"

#include <gtest/gtest.h>

namespace {

using korvane::Extent;

// A 1024 x 738 work area (a task bar of 30 pixels below), a 40 x 40 window.
constexpr IntRect kWorkArea = {0, 0, 1024, 738};

// The distance is inclusive and counts on both sides of an edge: 10 snaps, 11 does not. At the
// right and bottom the window's far side is what meets the edge, so x becomes 1024 - 40 = 984.
TEST(SnapToAreaEdges, MovesOntoEdgesWithinTheDistance) {
    struct Case {
        const char* name;
        int x, y, expectedX, expectedY;
    } cases[] = {
        {"far from every edge", 300, 300, 300, 300},
        {"10 from the left", 10, 300, 0, 300},
        {"11 from the left", 11, 300, 11, 300},
        {"beyond the left edge by 10", -10, 300, 0, 300},
        {"beyond the left edge by 11", -11, 300, -11, 300},
        {"10 from the right", 1024 - 40 - 10, 300, 984, 300},
        {"11 from the right", 1024 - 40 - 11, 300, 973, 300},
        {"10 from the top", 300, 10, 300, 0},
        {"10 from the bottom", 300, 738 - 40 - 10, 300, 698},
        {"near a corner", 1024 - 40 + 5, 738 - 40 + 3, 984, 698},
        {"exactly on the edges", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int x = c.x, y = c.y;
        korvane::SnapToAreaEdges(x, y, Extent{40, 40}, kWorkArea, 10);
        EXPECT_EQ(x, c.expectedX);
        EXPECT_EQ(y, c.expectedY);
    }
}

// The edges are those of the given area: 1030 is 6 from its left edge at 1024, and 990 is 2 from
// the lowest position, 1024 - 32 = 992.
TEST(SnapToAreaEdges, AreaAwayFromTheOriginAndOddDistances) {
    const IntRect secondMonitor = {1024, 0, 2304, 1024};
    int x = 1030, y = 1024 - 32 - 2;
    korvane::SnapToAreaEdges(x, y, Extent{32, 32}, secondMonitor, 10);
    EXPECT_EQ(x, 1024);
    EXPECT_EQ(y, 992);

    x = 1, y = 1;
    korvane::SnapToAreaEdges(x, y, Extent{32, 32}, kWorkArea, 0);
    EXPECT_EQ(x, 1);  // a distance of 0 snaps only what is already on an edge
    korvane::SnapToAreaEdges(x, y, Extent{32, 32}, kWorkArea, -5);
    EXPECT_EQ(y, 1);
}

TEST(LayOutSlit, StacksWindowsAgainstTheRightEdgeAndFitsThem) {
    const IntRect area = {0, 0, 1024, 768};
    korvane::SlitLayout layout =
        korvane::LayOutSlit({Extent{40, 40}, Extent{30, 30}, Extent{50, 50}}, area);
    const int m = korvane::kSlitMargin;
    EXPECT_EQ(layout.slit.right, 1024);
    EXPECT_EQ(layout.slit.Width(), 50 + 2 * m);
    // The three heights add up to 120, with a margin above, below and between the windows, which
    // makes four.
    EXPECT_EQ(layout.slit.Height(), 120 + 4 * m);
    EXPECT_EQ(layout.slit.top, (768 - layout.slit.Height()) / 2);
    ASSERT_EQ(layout.children.size(), 3u);
    // Each window is centred across the slit. The 54 is 50 + 2 * m for a margin of 2, so these
    // rows must follow if kSlitMargin changes.
    const IntRect expected[] = {
        {(54 - 40) / 2, m, (54 - 40) / 2 + 40, m + 40},
        {(54 - 30) / 2, 2 * m + 40, (54 - 30) / 2 + 30, 2 * m + 70},
        {m, 3 * m + 70, m + 50, 3 * m + 120},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(layout.children[i].left, expected[i].left);
        EXPECT_EQ(layout.children[i].top, expected[i].top);
        EXPECT_EQ(layout.children[i].right, expected[i].right);
        EXPECT_EQ(layout.children[i].bottom, expected[i].bottom);
    }
}

TEST(LayOutSlit, EmptyAndTallerThanTheArea) {
    EXPECT_EQ(korvane::LayOutSlit({}, IntRect{0, 0, 800, 600}).slit.Width(), 0);
    // Twenty windows of 36 need 720 pixels before margins, but the area is 500 high, so centring
    // would put the top above it.
    std::vector<Extent> many(20, Extent{36, 36});
    korvane::SlitLayout layout = korvane::LayOutSlit(many, IntRect{0, 100, 800, 600});
    EXPECT_EQ(layout.slit.top, 100);  // starts at the top of the area, not above it
    // The slit keeps its full height and is not cut to the area, so the last window still fits
    // inside.
    EXPECT_EQ(layout.children.back().bottom + korvane::kSlitMargin, layout.slit.Height());
}

}  // namespace
