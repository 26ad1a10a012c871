/*
 * Bounds each stored size before adding them up, so the sums stay small: picture 2000, bevel 3 and
 * border 2 give 1024, inset 5 and edge 1034.
 */
#include "icons/icon_geometry.h"

namespace {

int32_t Clamp(int64_t value, int32_t lowest, int32_t highest) {
    if (value < lowest) return lowest;
    if (value > highest) return highest;
    // Only a value between two 32-bit bounds gets here, so the cast loses nothing.
    return static_cast<int32_t>(value);
}

}  // namespace

IconGeometry IconGeometryFor(int64_t size, int64_t bevelWidth, int64_t borderWidth) {
    IconGeometry geometry;
    geometry.picture = Clamp(size, kSmallestPictureEdge, kLargestPictureEdge);
    geometry.bevel = Clamp(bevelWidth, 0, kLargestStyleWidth);
    geometry.border = Clamp(borderWidth, 0, kLargestStyleWidth);
    geometry.inset = geometry.bevel + geometry.border;
    geometry.edge = geometry.picture + 2 * geometry.inset;
    return geometry;
}
