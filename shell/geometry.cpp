/*
 * Computes window positions from plain numbers, without calling the window system. Snapping treats
 * the two axes separately through one helper. The slit layout goes over its windows twice, because
 * the widest must be known before any can be centred.
 */
#include "geometry.h"

#include <algorithm>
#include <cstdlib>

namespace korvane {

namespace {

// The new start of a span of the given length that lies within distance of
// the area's start or end, or start unchanged.
int SnapSpan(int start, int length, int areaStart, int areaEnd, int distance) {
    if (std::abs(start - areaStart) <= distance) return areaStart;
    // With length 300, area end 1920 and distance 10, a start of 1615 ends at 1915, 5 short, and
    // becomes 1620.
    if (std::abs(start + length - areaEnd) <= distance) return areaEnd - length;
    return start;
}

}  // namespace

void SnapToAreaEdges(int& x, int& y, Extent size, const IntRect& area, int distance) {
    if (distance < 0) return;
    x = SnapSpan(x, size.width, area.left, area.right, distance);
    y = SnapSpan(y, size.height, area.top, area.bottom, distance);
}

SlitLayout LayOutSlit(const std::vector<Extent>& children, const IntRect& area) {
    SlitLayout layout;
    if (children.empty()) return layout;
    int widest = 0;
    // One margin to begin with and one after each window: two windows 64 high give 2 + 66 + 66 =
    // 134. In an area 1040 high the slit then starts (1040 - 134) / 2 = 453 below its top.
    int stacked = kSlitMargin;
    for (const Extent& child : children) {
        widest = std::max(widest, child.width);
        stacked += child.height + kSlitMargin;
    }
    const int slitWidth = widest + 2 * kSlitMargin;
    int top = kSlitMargin;
    for (const Extent& child : children) {
        IntRect box;
        box.left = (slitWidth - child.width) / 2;
        box.top = top;
        box.right = box.left + child.width;
        box.bottom = top + child.height;
        layout.children.push_back(box);
        top += child.height + kSlitMargin;
    }
    layout.slit.right = area.right;
    layout.slit.left = area.right - slitWidth;
    layout.slit.top = std::max(area.top, area.top + (area.Height() - stacked) / 2);
    layout.slit.bottom = layout.slit.top + stacked;
    return layout;
}

}  // namespace korvane
