// The edge between the system's RECT and the plain rectangle.
#pragma once

#include <windows.h>

#include "common/int_rect.h"

inline IntRect FromRect(const RECT& rect) { return IntRect{rect.left, rect.top, rect.right, rect.bottom}; }
