// A rectangle of whole pixels as a plain value: left and top inclusive, right
// and bottom exclusive, as Win32 keeps them. Win32 code turns a RECT into one
// where the system hands it over (common/int_rect_win.h).
#pragma once

#include <cstdint>

struct IntRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};
