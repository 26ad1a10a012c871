#include "window/snapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The neighbour spans 60..100 across and 50..90 down.
constexpr ScreenRect kNeighbour = {60, 50, 100, 90};

struct SnapCase {
    const char* name;
    int32_t x, y;                  // proposed left and top of a 40 x 40 icon
    int32_t expectedX, expectedY;  // after snapping with distance 8
};

void ExpectSnaps(const SnapCase& c, const ScreenRect& neighbour, int32_t distance) {
    ProposedPlacement placement = {c.x, c.y, 40, 40};
    SnapToNeighbour(placement, neighbour, distance);
    EXPECT_EQ(placement.x, c.expectedX);
    EXPECT_EQ(placement.y, c.expectedY);
    EXPECT_EQ(placement.cx, 40);
    EXPECT_EQ(placement.cy, 40);
}

TEST(SnapToNeighbour, LeftEdgeSnapsToTheRightEdgeWithinTheDistance) {
    for (int32_t x = 85; x <= 115; ++x) {
        SCOPED_TRACE(x);
        const int32_t expected = (x >= 92 && x <= 108) ? 100 : x;
        ExpectSnaps({"", x, 70, expected, 70}, kNeighbour, 8);
    }
}

TEST(SnapToNeighbour, Geometry) {
    const SnapCase cases[] = {
        {"right edge onto left edge", 20, 70, 20, 70},
        {"right edge 8 short of the left edge", 12, 70, 20, 70},
        {"right edge 8 past the left edge", 28, 70, 20, 70},
        {"right edge 9 short stays", 11, 70, 11, 70},
        {"top at the neighbour's top counts", 104, 50, 100, 50},
        {"top at the neighbour's bottom counts", 104, 90, 100, 90},
        {"top above the neighbour: no horizontal snap", 104, 49, 104, 49},
        {"top below the neighbour: no horizontal snap", 104, 91, 104, 91},
        // Only the top edge is tested for overlap: a body that overlaps but
        // starts above the neighbour does not snap across.
        {"overlapping body, top above", 104, 30, 104, 30},
        {"top onto the bottom edge", 70, 95, 70, 90},
        {"top onto the bottom edge, 8 away", 70, 82, 70, 90},
        {"top 9 below the bottom edge stays", 70, 99, 70, 99},
        {"bottom onto the top edge", 70, 15, 70, 10},
        {"bottom onto the top edge, 8 below it", 70, 18, 70, 10},
        {"left outside the neighbour: no vertical snap", 101, 95, 101, 95},
        {"left at the neighbour's left counts", 60, 95, 60, 90},
        // The horizontal pass brings the left edge over the neighbour, so the
        // vertical pass then snaps as well.
        {"corner: horizontal result feeds the vertical test", 105, 85, 100, 90},
        {"far away", 300, 300, 300, 300},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSnaps(c, kNeighbour, 8);
    }
}

TEST(SnapToNeighbour, NegativeCoordinatesAndDistances) {
    const ScreenRect leftMonitor = {-100, -50, -60, -10};
    ExpectSnaps({"left of the origin", -55, -30, -60, -30}, leftMonitor, 8);
    ExpectSnaps({"zero distance, exact", -60, -30, -60, -30}, leftMonitor, 0);
    ExpectSnaps({"zero distance, one off", -59, -30, -59, -30}, leftMonitor, 0);
    ExpectSnaps({"negative distance never snaps", 100, 70, 100, 70}, kNeighbour, -1);

    // A distance as large as the settings file can hold must not overflow.
    const int32_t huge = std::numeric_limits<int32_t>::max();
    ExpectSnaps({"huge distance", 5000, 70, 100, 90}, kNeighbour, huge);
    const ScreenRect extreme = {std::numeric_limits<int32_t>::min(), 0,
                                std::numeric_limits<int32_t>::max(), 10};
    ProposedPlacement placement = {0, 5, 40, 40};
    SnapToNeighbour(placement, extreme, huge);
    EXPECT_EQ(placement.x, std::numeric_limits<int32_t>::max());
}

SnapTarget Target(ScreenRect rect, bool isMovingWindow = false, bool visible = true) {
    return SnapTarget{rect, isMovingWindow, visible};
}

TEST(SnapToNeighbours, SkipsTheMovingWindowAndHiddenIcons) {
    struct Case {
        const char* name;
        std::vector<SnapTarget> targets;
        int32_t expectedX, expectedY;
    } cases[] = {
        {"visible neighbour", {Target(kNeighbour)}, 100, 70},
        {"the moving window itself", {Target(kNeighbour, true)}, 104, 70},
        {"hidden neighbour", {Target(kNeighbour, false, false)}, 104, 70},
        {"hidden, then visible", {Target(kNeighbour, false, false), Target({200, 50, 240, 90})},
         104, 70},
        {"no icons", {}, 104, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProposedPlacement placement = {104, 70, 40, 40};
        SnapToNeighbours(placement, c.targets, 8);
        EXPECT_EQ(placement.x, c.expectedX);
        EXPECT_EQ(placement.y, c.expectedY);
    }
}

TEST(SnapToNeighbours, LaterIconsWorkOnTheResultOfEarlierOnes) {
    // Both neighbours' right edges are near; the second one, seen later, wins.
    ProposedPlacement placement = {104, 70, 40, 40};
    SnapToNeighbours(placement, {Target(kNeighbour), Target({70, 50, 106, 90})}, 8);
    EXPECT_EQ(placement.x, 106);

    // The first snaps across, the second then snaps down from that result.
    placement = {104, 70, 40, 40};
    SnapToNeighbours(placement, {Target(kNeighbour), Target({90, 20, 130, 64})}, 8);
    EXPECT_EQ(placement.x, 100);
    EXPECT_EQ(placement.y, 64);
}

// Snapping that asks whether a neighbour counts only when it would move the
// placement gives what snapping over the whole list gives, on crowded rows of
// icons (overlapping, touching, hidden, the moving window among them).
TEST(SnapToNearNeighbours, EqualsSnappingOverTheWholeList) {
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>((seed >> 8) % range);
    };
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        std::vector<SnapTarget> targets;
        const int count = next(12);
        for (int i = 0; i < count; ++i) {
            const int32_t left = next(200) - 50, top = next(200) - 50, edge = 20 + next(40);
            targets.push_back(Target({left, top, left + edge, top + edge}, next(8) == 0,
                                     next(4) != 0));
        }
        const ProposedPlacement proposed = {next(200) - 50, next(200) - 50, 40, 40};
        const int32_t distance = next(12);

        ProposedPlacement whole = proposed;
        SnapToNeighbours(whole, targets, distance);
        ProposedPlacement near = proposed;
        int asked = 0;
        SnapToNearNeighbours(
            near, targets.size(), distance, [&](size_t i) { return targets[i].rect; },
            [&](size_t i) {
                ++asked;
                return !targets[i].isMovingWindow && targets[i].visible;
            });
        EXPECT_EQ(near.x, whole.x);
        EXPECT_EQ(near.y, whole.y);
        EXPECT_LE(asked, count);
    }
}

TEST(SnapToNearNeighbours, AsksOnlyAboutNeighboursThatWouldMoveIt) {
    // Four icons far away and one whose right edge is 4 pixels off.
    const ScreenRect rects[] = {{500, 500, 540, 540}, {-300, 0, -260, 40}, kNeighbour,
                                {0, 400, 40, 440}, {300, 60, 340, 100}};
    std::vector<size_t> asked;
    ProposedPlacement placement = {104, 70, 40, 40};
    SnapToNearNeighbours(
        placement, 5, 8, [&](size_t i) { return rects[i]; },
        [&](size_t i) {
            asked.push_back(i);
            return true;
        });
    EXPECT_EQ(asked, std::vector<size_t>{2});
    EXPECT_EQ(placement.x, 100);
}

}  // namespace
