// Where an icon window is shown: its stored position, moved only as far as
// needed to lie wholly on the screen. The stored position itself is the
// user's and is never changed here.
#pragma once

#include <cstdint>

#include "common/int_rect.h"
#include "state/icon_entry.h"
#include "state/style_metrics.h"

// The virtual screen, spanning every monitor.
using ScreenRect = IntRect;

struct ShownPlace {
    int32_t x, y;
};

// The nearest place to (x, y) at which a square window of the given edge lies
// wholly inside the screen; a window larger than the screen keeps its left or
// top edge on the screen's.
ShownPlace ShownPlaceFor(int32_t x, int32_t y, int32_t edge, const ScreenRect& screen);

// Where the icon's window is shown on that screen: its stored x, y, for a
// window of its edge in that style.
ShownPlace ShownPlaceOf(const IconEntry& entry, const ScreenRect& screen, const StyleMetrics& style);
