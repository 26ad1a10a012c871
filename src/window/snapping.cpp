#include "window/snapping.h"

namespace {

// Inclusive at both ends. Computed in 64 bits so that a huge snap distance from
// the settings file cannot overflow the edge arithmetic.
bool Within(int64_t value, int64_t low, int64_t high) { return low <= value && value <= high; }

bool NearEdge(int64_t coordinate, int32_t edge, int32_t distance) {
    return Within(coordinate, int64_t{edge} - distance, int64_t{edge} + distance);
}

}  // namespace

void SnapToNeighbour(ProposedPlacement& placement, const ScreenRect& neighbour, int32_t distance) {
    const int64_t right = int64_t{placement.x} + placement.cx;
    if (NearEdge(placement.x, neighbour.right, distance)) {
        if (Within(placement.y, neighbour.top, neighbour.bottom)) placement.x = neighbour.right;
    } else if (NearEdge(right, neighbour.left, distance)) {
        if (Within(placement.y, neighbour.top, neighbour.bottom)) {
            placement.x = neighbour.left - placement.cx;
        }
    }

    const int64_t bottom = int64_t{placement.y} + placement.cy;
    if (NearEdge(placement.y, neighbour.bottom, distance)) {
        if (Within(placement.x, neighbour.left, neighbour.right)) placement.y = neighbour.bottom;
    } else if (NearEdge(bottom, neighbour.top, distance)) {
        if (Within(placement.x, neighbour.left, neighbour.right)) {
            placement.y = neighbour.top - placement.cy;
        }
    }
}

void SnapToNeighbours(ProposedPlacement& placement, const std::vector<SnapTarget>& targets,
                      int32_t distance) {
    for (const SnapTarget& target : targets) {
        if (target.isMovingWindow || !target.visible) continue;
        SnapToNeighbour(placement, target.rect, distance);
    }
}
