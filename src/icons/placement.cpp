/*
 * Moves a stored position onto the screen by treating x and y as two independent spans, after
 * working out the window's edge from its size and style.
 */
#include "icons/placement.h"

#include "icons/icon_geometry.h"

namespace {

int32_t InsideSpan(int32_t start, int32_t edge, int32_t low, int32_t high) {
    // 64-bit sums: stored positions come from a file and may lie anywhere.
    const int64_t farthest = static_cast<int64_t>(high) - edge;
    int64_t placed = start;
    if (placed > farthest) placed = farthest;
    // Tested last so that the low side wins: edge 1000 on a span 0 to 800 makes farthest -200, and
    // the start ends at 0.
    if (placed < low) placed = low;
    return static_cast<int32_t>(placed);
}

}  // namespace

ShownPlace ShownPlaceFor(int32_t x, int32_t y, int32_t edge, const ScreenRect& screen) {
    if (edge < 0) edge = 0;
    return ShownPlace{InsideSpan(x, edge, screen.left, screen.right),
                      InsideSpan(y, edge, screen.top, screen.bottom)};
}

ShownPlace ShownPlaceOf(const IconEntry& entry, const ScreenRect& screen, const StyleMetrics& style) {
    return ShownPlaceFor(entry.x, entry.y, IconWindowEdge(entry.size, style), screen);
}
