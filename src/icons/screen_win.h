#pragma once

#include <windows.h>

// The right and bottom edges of the virtual screen, which spans every monitor.
// Positions at or beyond them are off every screen.
struct ScreenArea {
    int right;
    int bottom;
};

inline ScreenArea VirtualScreenArea() {
    return ScreenArea{GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                      GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}
