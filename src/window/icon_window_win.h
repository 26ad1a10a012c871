// The icon window: gestures, launching, moving and snapping, media polling.
#pragma once

#include <windows.h>

LRESULT CALLBACK IconWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void LaunchIcon(unsigned index);
void SnapToIcons(HWND window, WINDOWPOS* position);
