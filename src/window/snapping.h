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
