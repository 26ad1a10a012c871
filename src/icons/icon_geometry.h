// The sizes an icon is drawn and placed with. The stored picture size and the
// style's widths are kept as written (the menu and the settings file show
// them); what is drawn is bounded, so that no value a file or a broadcast can
// hold makes a window too large to paint or wraps the arithmetic. Pure logic.
#pragma once

#include <cstdint>

#include "state/style_metrics.h"

constexpr int32_t kSmallestPictureEdge = 1;
constexpr int32_t kLargestPictureEdge = 1024;
constexpr int32_t kLargestStyleWidth = 50;  // bevel and border, each

struct IconGeometry {
    int32_t picture;  // edge of the picture square, 1 to 1024
    int32_t bevel;    // 0 to 50
    int32_t border;   // 0 to 50
    int32_t inset;    // bevel + border: where the picture square starts
    int32_t edge;     // picture + 2 x inset, the window's and the canvas's edge; at most 1224
};

// Computed in 64 bits from the stored values, each clamped to its range.
IconGeometry IconGeometryFor(int64_t size, int64_t bevelWidth, int64_t borderWidth);

// The bounded sizes an icon of this stored size is drawn with in the style.
inline IconGeometry IconGeometryOf(int32_t size, const StyleMetrics& style) {
    return IconGeometryFor(size, style.bevelWidth, style.borderWidth);
}

// Every icon window is a square of this edge.
inline int32_t IconWindowEdge(int32_t size, const StyleMetrics& style) {
    return IconGeometryOf(size, style).edge;
}
