// Window geometry of the shell as plain values: snapping a window onto the
// edges of its monitor, and the slit's layout of its docked windows.
#pragma once

#include <vector>

#include "common/int_rect.h"

namespace korvane {

struct Extent {
    int width = 0, height = 0;
};

// Moves the window whose top-left corner is (x, y) onto an edge of area when
// the gap to that edge is at most distance pixels. Left beats right and top
// beats bottom when a window is close to both (it is nearly as big as the
// area). A negative distance snaps nothing.
void SnapToAreaEdges(int& x, int& y, Extent size, const IntRect& area, int distance);

// Where the slit stands and where each docked window goes inside it.
struct SlitLayout {
    IntRect slit;                   // in screen coordinates; empty when nothing is docked
    std::vector<IntRect> children;  // in the slit's client coordinates, in docking order
};

// Pixels between the slit's edge and its windows, and between two windows.
constexpr int kSlitMargin = 2;

// Stacks the windows top to bottom, each centred across the slit, and makes
// the slit just big enough for them: it stands against the right edge of area,
// centred from top to bottom (clamped to the top of area when taller).
SlitLayout LayOutSlit(const std::vector<Extent>& children, const IntRect& area);

}  // namespace korvane
