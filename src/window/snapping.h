// Icon-to-icon snapping over plain rectangles: the geometry a moving icon
// window follows, kept apart from the windows it is applied to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A rectangle in screen coordinates; right and bottom are the far edges, as
// GetWindowRect gives them.
struct ScreenRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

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
