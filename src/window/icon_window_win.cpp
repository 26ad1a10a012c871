#include "window/icon_window_win.h"

LRESULT CALLBACK IconWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

void LaunchIcon(unsigned) {}
void SnapToIcons(HWND, WINDOWPOS*) {}
