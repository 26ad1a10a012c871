#include "window/snapping.h"

#include <algorithm>
#include <limits>

namespace {

// Inclusive at both ends. Computed in 64 bits so that a huge snap distance from
// the settings file cannot overflow the edge arithmetic.
bool Within(int64_t value, int64_t low, int64_t high) { return low <= value && value <= high; }

bool NearEdge(int64_t coordinate, int32_t edge, int32_t distance) {
    return Within(coordinate, int64_t{edge} - distance, int64_t{edge} + distance);
}

int32_t Clamped(int64_t value) {
    return static_cast<int32_t>(std::min<int64_t>(
        std::max<int64_t>(value, std::numeric_limits<int32_t>::min()),
        std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Every icon whose edge lies within distance of the coordinate, with the
// coordinate across it inside its span.
void SnapIndex::EdgesNear(const Edges& edges, int64_t coordinate, int32_t distance, int64_t across,
                          std::vector<std::size_t>& nearby) {
    const int32_t low = Clamped(coordinate - distance);
    const int32_t high = Clamped(coordinate + distance);
    auto it = std::lower_bound(edges.begin(), edges.end(), low,
                               [](const Edge& edge, int32_t at) { return edge.at < at; });
    for (; it != edges.end() && it->at <= high; ++it) {
        if (Within(across, it->acrossLow, it->acrossHigh)) nearby.push_back(it->icon);
    }
}

SnapIndex::Edges SnapIndex::SortedEdges(const std::vector<ScreenRect>& rects, int32_t ScreenRect::*at,
                                        int32_t ScreenRect::*acrossLow,
                                        int32_t ScreenRect::*acrossHigh) {
    Edges edges;
    edges.reserve(rects.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const ScreenRect& rect = rects[i];
        edges.push_back({rect.*at, rect.*acrossLow, rect.*acrossHigh, static_cast<uint32_t>(i)});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) {
        return a.at != b.at ? a.at < b.at : a.icon < b.icon;
    });
    return edges;
}

SnapIndex::SnapIndex(std::vector<ScreenRect> rects)
    : rects_(std::move(rects)),
      lefts_(SortedEdges(rects_, &ScreenRect::left, &ScreenRect::top, &ScreenRect::bottom)),
      tops_(SortedEdges(rects_, &ScreenRect::top, &ScreenRect::left, &ScreenRect::right)),
      rights_(SortedEdges(rects_, &ScreenRect::right, &ScreenRect::top, &ScreenRect::bottom)),
      bottoms_(SortedEdges(rects_, &ScreenRect::bottom, &ScreenRect::left, &ScreenRect::right)) {}

// SnapToNeighbour moves x only when the left edge is near the neighbour's
// right or the right edge near its left, with the top within its rows; and y
// only when the top is near its bottom or the bottom near its top, with the
// left within its columns. The vertical test sees a changed x only when the
// horizontal one already moved the placement, so testing both at the
// placement as given finds every neighbour that moves it.
void SnapIndex::CouldMove(const ProposedPlacement& placement, int32_t distance,
                          std::vector<std::size_t>& nearby) const {
    nearby.clear();
    if (distance < 0) return;
    const int64_t x = placement.x, y = placement.y;
    EdgesNear(rights_, x, distance, y, nearby);
    EdgesNear(lefts_, x + placement.cx, distance, y, nearby);
    EdgesNear(bottoms_, y, distance, x, nearby);
    EdgesNear(tops_, y + placement.cy, distance, x, nearby);
    std::sort(nearby.begin(), nearby.end());
    nearby.erase(std::unique(nearby.begin(), nearby.end()), nearby.end());
}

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
