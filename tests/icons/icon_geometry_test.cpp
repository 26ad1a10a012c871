/*
 * Checks how an icon's picture size, bevel and border become the edge of its square window. Each
 * value is first clamped to its own range, then the edge is the picture plus the inset, bevel and
 * border together, on both sides. The style-based functions must agree with the one taking plain
 * numbers.
 */
#include "icons/icon_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "state/icon_entry.h"
#include "state/style_metrics.h"

namespace {

TEST(IconGeometry, ClampsEachValueAndComputesInSixtyFourBits) {
    struct Case {
        // Wider than the stored fields, so that values beyond 32 bits reach the clamp uncut.
        int64_t size, bevel, border;
        int32_t picture, clampedBevel, clampedBorder, edge;
    };
    // Sizes clamp to 1 to 1024, bevel and border to 0 to 50. For 32, 2 and 3 the edge is 32 + 2 *
    // (2 + 3) = 42.
    const Case cases[] = {
        {32, 1, 1, 32, 1, 1, 36},
        {32, 2, 3, 32, 2, 3, 42},
        {1, 0, 0, 1, 0, 0, 1},
        {0, 1, 1, 1, 1, 1, 5},
        {-5, 1, 1, 1, 1, 1, 5},
        {1024, 50, 50, 1024, 50, 50, 1224},
        {1025, 51, 51, 1024, 50, 50, 1224},
        {8000, 1, 1, 1024, 1, 1, 1028},
        {100000, 4000, 100000, 1024, 50, 50, 1224},
        {INT32_MAX, INT32_MAX, INT32_MAX, 1024, 50, 50, 1224},
        {99999999999LL, 1, 1, 1024, 1, 1, 1028},
        {INT32_MIN, INT32_MIN, INT32_MIN, 1, 0, 0, 1},
        {INT64_MIN, -1, INT64_MAX, 1, 0, 50, 101},
        {48, -3, 7, 48, 0, 7, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", bevel " << c.bevel << ", border "
                                        << c.border);
        const IconGeometry geometry = IconGeometryFor(c.size, c.bevel, c.border);
        EXPECT_EQ(geometry.picture, c.picture);
        EXPECT_EQ(geometry.bevel, c.clampedBevel);
        EXPECT_EQ(geometry.border, c.clampedBorder);
        EXPECT_EQ(geometry.inset, c.clampedBevel + c.clampedBorder);
        EXPECT_EQ(geometry.edge, c.edge);
        // The largest possible edge: 1024 + 2 * (50 + 50).
        EXPECT_LE(geometry.edge, 1224);
    }
}

// Clamping happens on the way to the result only; the style keeps its oversized numbers.
TEST(IconGeometry, WindowEdgeIsTheClampedEdgeAndTheStoredValuesStay) {
    StyleMetrics style{};
    style.bevelWidth = INT32_MAX;
    style.borderWidth = 100000;
    EXPECT_EQ(IconWindowEdge(8000, style), 1224);
    EXPECT_EQ(IconWindowEdge(INT32_MAX, style), 1224);
    EXPECT_EQ(style.bevelWidth, INT32_MAX);
    EXPECT_EQ(style.borderWidth, 100000);
    style.bevelWidth = 2;
    style.borderWidth = 3;
    EXPECT_EQ(IconWindowEdge(32, style), 42);
    EXPECT_EQ(IconGeometryOf(32, style).inset, 5);
}

}  // namespace
