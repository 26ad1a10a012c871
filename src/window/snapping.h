// Icon-to-icon snapping over plain rectangles: the geometry a moving icon
// window follows, kept apart from the windows it is applied to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// ScreenRect: a rectangle in screen coordinates whose right and bottom are
// the far edges, as GetWindowRect gives them.
#include "icons/placement.h"

// A proposed window position: left, top, width and height.
struct ProposedPlacement {
    int32_t x;
    int32_t y;
    int32_t cx;
    int32_t cy;
};

// One icon of the set as the snapping sees it.
struct SnapTarget {
    ScreenRect rect;
    bool isMovingWindow;
    bool visible;
};

// Moves the placement flush against one neighbour's edges where they lie
// within distance pixels, one horizontal and one vertical test each.
void SnapToNeighbour(ProposedPlacement& placement, const ScreenRect& neighbour, int32_t distance);

// Applies SnapToNeighbour for every visible target but the moving window, in
// order, so that a later match overrides an earlier one on the same axis.
void SnapToNeighbours(ProposedPlacement& placement, const std::vector<SnapTarget>& targets,
                      int32_t distance);

// The result of SnapToNeighbours over `count` neighbours given one at a time:
// rectOf(i) is the rectangle of neighbour i; counts(i) tells whether it is a
// target at all (not the moving window, visible), and is asked only for a
// neighbour that would move the placement, so that a test that is costly
// runs for the few neighbours near the moving window alone. A neighbour that
// would leave the placement as it is changes nothing whether it counts or not.
template <typename RectOf, typename Counts>
void SnapToNearNeighbours(ProposedPlacement& placement, std::size_t count, int32_t distance,
                          RectOf rectOf, Counts counts) {
    for (std::size_t i = 0; i < count; ++i) {
        ProposedPlacement snapped = placement;
        SnapToNeighbour(snapped, rectOf(i), distance);
        if (snapped.x == placement.x && snapped.y == placement.y) continue;
        if (counts(i)) placement = snapped;
    }
}

// The rectangles of a set of icons sorted by each of their four edges, made
// once when a move starts, so that each step of the move looks only at the
// icons whose edges lie near the moving window's. Icon i of the set is the
// neighbour i of SnapToNearNeighbours.
class SnapIndex {
public:
    SnapIndex() = default;
    explicit SnapIndex(std::vector<ScreenRect> rects);

    std::size_t size() const { return rects_.size(); }
    const ScreenRect& rect(std::size_t i) const { return rects_[i]; }

    // Fills `nearby` (ascending, each once) with every icon for which
    // SnapToNeighbour could move the placement at that distance; it may hold
    // some that leave it as it is, but never misses one that moves it.
    void CouldMove(const ProposedPlacement& placement, int32_t distance,
                   std::vector<std::size_t>& nearby) const;

private:
    // One edge of an icon with the span across it that the test needs (its
    // rows for a left or right edge, its columns for a top or bottom one),
    // kept together so that a look along the edges reads no other memory.
    struct Edge {
        int32_t at;
        int32_t acrossLow, acrossHigh;
        uint32_t icon;
    };
    using Edges = std::vector<Edge>;  // sorted by where, then by icon

    static Edges SortedEdges(const std::vector<ScreenRect>& rects, int32_t ScreenRect::*at,
                             int32_t ScreenRect::*acrossLow, int32_t ScreenRect::*acrossHigh);
    static void EdgesNear(const Edges& edges, int64_t coordinate, int32_t distance,
                          int64_t across, std::vector<std::size_t>& nearby);

    std::vector<ScreenRect> rects_;
    Edges lefts_, tops_, rights_, bottoms_;
};

// What SnapToNearNeighbours over the whole set gives, with the set's
// rectangles from the index: each pass looks only at the icons near the
// placement as it stands, and looks again from the next icon on after one
// moved it, so the order of the set still decides as it does there.
template <typename Counts>
void SnapToIndexedNeighbours(ProposedPlacement& placement, const SnapIndex& index,
                             int32_t distance, Counts counts) {
    std::vector<std::size_t> nearby;
    std::size_t from = 0;
    for (;;) {
        nearby.clear();
        index.CouldMove(placement, distance, nearby);
        bool moved = false;
        for (std::size_t i : nearby) {
            if (i < from) continue;
            ProposedPlacement snapped = placement;
            SnapToNeighbour(snapped, index.rect(i), distance);
            if (snapped.x == placement.x && snapped.y == placement.y) continue;
            if (!counts(i)) continue;
            placement = snapped;
            from = i + 1;
            moved = true;
            break;
        }
        if (!moved) return;
    }
}
