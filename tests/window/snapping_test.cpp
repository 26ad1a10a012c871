#include "window/snapping.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// --- the index of a move ---------------------------------------------------

// A small generator of its own, so that every run sees the same sets.
class Draws {
public:
    explicit Draws(uint32_t seed) : seed_(seed) {}
    int32_t Below(uint32_t range) {
        seed_ = seed_ * 1103515245u + 12345u;
        return static_cast<int32_t>((seed_ >> 8) % range);
    }

private:
    uint32_t seed_;
};

std::vector<ScreenRect> RectsOf(const std::vector<SnapTarget>& targets) {
    std::vector<ScreenRect> rects;
    for (const SnapTarget& target : targets) rects.push_back(target.rect);
    return rects;
}

struct Snapped {
    ProposedPlacement placement;
    std::vector<size_t> asked;  // the neighbours whose counting was asked, in order
};

Snapped ByWholeList(const std::vector<SnapTarget>& targets, ProposedPlacement placement,
                    int32_t distance) {
    Snapped result{placement, {}};
    SnapToNearNeighbours(
        result.placement, targets.size(), distance, [&](size_t i) { return targets[i].rect; },
        [&](size_t i) {
            result.asked.push_back(i);
            return !targets[i].isMovingWindow && targets[i].visible;
        });
    return result;
}

Snapped ByIndex(const std::vector<SnapTarget>& targets, ProposedPlacement placement,
                int32_t distance) {
    const SnapIndex index(RectsOf(targets));
    Snapped result{placement, {}};
    SnapToIndexedNeighbours(result.placement, index, distance, [&](size_t i) {
        result.asked.push_back(i);
        return !targets[i].isMovingWindow && targets[i].visible;
    });
    return result;
}

void ExpectSameAsWholeList(const std::vector<SnapTarget>& targets, ProposedPlacement placement,
                           int32_t distance) {
    ProposedPlacement whole = placement;
    SnapToNeighbours(whole, targets, distance);
    const Snapped nearby = ByWholeList(targets, placement, distance);
    const Snapped indexed = ByIndex(targets, placement, distance);
    EXPECT_EQ(indexed.placement.x, whole.x);
    EXPECT_EQ(indexed.placement.y, whole.y);
    EXPECT_EQ(indexed.placement.cx, placement.cx);
    EXPECT_EQ(indexed.placement.cy, placement.cy);
    EXPECT_EQ(indexed.asked, nearby.asked);
}

TEST(SnapToIndexedNeighbours, GivesTheGeometryOfOneNeighbour) {
    // The cases of SnapToNeighbour.Geometry, with the neighbour among icons
    // far away, before and after it in the set.
    const int32_t xs[] = {20, 12, 28, 11, 104, 104, 104, 104, 104, 70, 70, 70, 70, 70, 101, 60, 105, 300};
    const int32_t ys[] = {70, 70, 70, 70, 50, 90, 49, 91, 30, 95, 82, 99, 15, 18, 95, 95, 85, 300};
    const std::vector<SnapTarget> targets = {Target({900, 900, 940, 940}), Target(kNeighbour),
                                             Target({-900, 0, -860, 40})};
    for (size_t i = 0; i < sizeof xs / sizeof xs[0]; ++i) {
        SCOPED_TRACE(i);
        ExpectSameAsWholeList(targets, {xs[i], ys[i], 40, 40}, 8);
    }
}

// Each of the four edge tests at distance - 1, distance and distance + 1, and
// the test across each at its bounds: the index names the neighbour exactly
// where SnapToNeighbour moves the placement.
TEST(SnapIndex, NamesANeighbourExactlyWithinTheDistance) {
    constexpr int32_t d = 8;
    struct Case {
        const char* name;
        int32_t x, y;
        bool moves;
    } cases[] = {
        // The left edge near the neighbour's right edge (100), top within 50..90.
        {"left to right edge, distance - 1", 100 + d - 1, 70, true},
        {"left to right edge, distance", 100 + d, 70, true},
        {"left to right edge, distance + 1", 100 + d + 1, 70, false},
        {"left to right edge, inside by distance", 100 - d, 70, true},
        {"left to right edge, inside by distance + 1", 100 - d - 1, 60, false},
        // The right edge (x + 40) near the neighbour's left edge (60).
        {"right to left edge, distance - 1", 60 - 40 - d + 1, 70, true},
        {"right to left edge, distance", 60 - 40 - d, 70, true},
        {"right to left edge, distance + 1", 60 - 40 - d - 1, 70, false},
        // The top near the neighbour's bottom (90), left within 60..100.
        {"top to bottom edge, distance - 1", 70, 90 + d - 1, true},
        {"top to bottom edge, distance", 70, 90 + d, true},
        {"top to bottom edge, distance + 1", 70, 90 + d + 1, false},
        // The bottom (y + 40) near the neighbour's top (50).
        {"bottom to top edge, distance - 1", 70, 50 - 40 - d + 1, true},
        {"bottom to top edge, distance", 70, 50 - 40 - d, true},
        {"bottom to top edge, distance + 1", 70, 50 - 40 - d - 1, false},
        // The tests across, at the neighbour's rows and columns.
        {"top one above the rows", 104, 49, false},
        {"top on the first row", 104, 50, true},
        {"top on the last row", 104, 90, true},
        {"top one below the rows", 104, 91, false},
        {"left one before the columns", 59, 95, false},
        {"left on the first column", 60, 95, true},
        {"left on the last column", 100, 95, true},
        {"left one past the columns", 101, 95, false},
    };
    const SnapIndex index({{900, 900, 940, 940}, kNeighbour});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProposedPlacement placement = {c.x, c.y, 40, 40};
        std::vector<size_t> nearby;
        index.CouldMove(placement, d, nearby);
        ProposedPlacement snapped = placement;
        SnapToNeighbour(snapped, kNeighbour, d);
        EXPECT_EQ(snapped.x != placement.x || snapped.y != placement.y, c.moves);
        EXPECT_EQ(nearby, c.moves ? std::vector<size_t>{1} : std::vector<size_t>{});
        ExpectSameAsWholeList({Target({900, 900, 940, 940}), Target(kNeighbour)}, placement, d);
    }
}

TEST(SnapIndex, NeverMissesANeighbourThatMovesThePlacement) {
    Draws draw(777);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<ScreenRect> rects;
        const int count = draw.Below(40);
        for (int i = 0; i < count; ++i) {
            const int32_t left = draw.Below(300) - 100, top = draw.Below(300) - 100;
            rects.push_back({left, top, left + 1 + draw.Below(60), top + 1 + draw.Below(60)});
        }
        const SnapIndex index(rects);
        for (int probe = 0; probe < 20; ++probe) {
            const ProposedPlacement placement = {draw.Below(300) - 100, draw.Below(300) - 100,
                                                 1 + draw.Below(60), 1 + draw.Below(60)};
            const int32_t distance = draw.Below(20) - 2;
            std::vector<size_t> nearby;
            index.CouldMove(placement, distance, nearby);
            EXPECT_TRUE(std::is_sorted(nearby.begin(), nearby.end()));
            EXPECT_EQ(std::adjacent_find(nearby.begin(), nearby.end()), nearby.end());
            for (size_t i = 0; i < rects.size(); ++i) {
                ProposedPlacement snapped = placement;
                SnapToNeighbour(snapped, rects[i], distance);
                if (snapped.x == placement.x && snapped.y == placement.y) continue;
                EXPECT_NE(std::find(nearby.begin(), nearby.end(), i), nearby.end()) << i;
            }
        }
    }
}

// Crowded sets where icons overlap, touch, hide, and snaps follow one another:
// the index gives what the whole list gives, and asks about the same icons in
// the same order.
TEST(SnapToIndexedNeighbours, EqualsSnappingOverTheWholeList) {
    Draws draw(4242);
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        std::vector<SnapTarget> targets;
        const int count = draw.Below(30);
        // Small areas crowd the icons, so that snaps chain; larger ones spread them.
        const uint32_t area = round % 3 == 0 ? 80 : 240;
        for (int i = 0; i < count; ++i) {
            const int32_t left = draw.Below(area) - 50, top = draw.Below(area) - 50;
            const int32_t edge = 20 + draw.Below(40);
            targets.push_back(Target({left, top, left + edge, top + edge}, draw.Below(8) == 0,
                                     draw.Below(4) != 0));
        }
        const ProposedPlacement proposed = {draw.Below(area) - 50, draw.Below(area) - 50,
                                            20 + draw.Below(40), 20 + draw.Below(40)};
        ExpectSameAsWholeList(targets, proposed, draw.Below(14) - 1);
    }
}

TEST(SnapToIndexedNeighbours, FollowsAChainOfSnapsBeyondTheFirstReach) {
    // Each right edge is 6 left of the one before it: the first snap brings
    // the left edge to 100, within reach of 94, then 88, then 82; the icon
    // at 70 stays out of reach of 82. In the other order only 100 is near.
    const std::vector<SnapTarget> chain = {
        Target({60, 50, 100, 90}), Target({54, 50, 94, 90}), Target({48, 50, 88, 90}),
        Target({42, 50, 82, 90}), Target({30, 50, 70, 90})};
    const Snapped forward = ByIndex(chain, {104, 70, 40, 40}, 8);
    EXPECT_EQ(forward.placement.x, 82);
    ExpectSameAsWholeList(chain, {104, 70, 40, 40}, 8);

    const std::vector<SnapTarget> backward(chain.rbegin(), chain.rend());
    EXPECT_EQ(ByIndex(backward, {104, 70, 40, 40}, 8).placement.x, 100);
    ExpectSameAsWholeList(backward, {104, 70, 40, 40}, 8);
}

TEST(SnapToIndexedNeighbours, ExtremesOfDistanceAndCoordinates) {
    const int32_t huge = std::numeric_limits<int32_t>::max();
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    const std::vector<SnapTarget> targets = {Target(kNeighbour), Target({lowest, 0, huge, 10}),
                                             Target({-100, -50, -60, -10})};
    const struct {
        ProposedPlacement placement;
        int32_t distance;
    } cases[] = {
        {{5000, 70, 40, 40}, huge}, {{0, 5, 40, 40}, huge}, {{104, 70, 40, 40}, -1},
        {{104, 70, 40, 40}, 0},     {{100, 70, 40, 40}, 0}, {{-55, -30, 40, 40}, 8},
        {{huge - 40, lowest, 40, 40}, 8}, {{lowest, huge - 40, 40, 40}, huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement.x);
        ExpectSameAsWholeList(targets, c.placement, c.distance);
    }
    ExpectSameAsWholeList({}, {104, 70, 40, 40}, 8);
}

// A crowd laid out as the benchmark lays out 10,000 icons: a step asks about
// the few icons near the moving one, not the crowd.
TEST(SnapIndex, LooksOnlyNearThePlacementInACrowd) {
    std::vector<ScreenRect> rects;
    for (int i = 0; i < 10000; ++i) {
        const int32_t left = (i * 37) % 1200, top = (i * 53) % 700;
        rects.push_back({left, top, left + 40, top + 40});
    }
    const SnapIndex index(rects);
    std::vector<size_t> nearby;
    size_t most = 0;
    for (int step = 0; step < 200; ++step) {
        index.CouldMove({200 + step % 300, 150 + (step * 7) % 400, 40, 40}, 8, nearby);
        most = std::max(most, nearby.size());
    }
    EXPECT_GT(most, 0u);
    EXPECT_LT(most, 100u);
}

}  // namespace
