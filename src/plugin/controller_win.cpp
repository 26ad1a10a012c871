#include "plugin/controller_win.h"

LRESULT CALLBACK ControllerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT DispatchCommand(HWND window, WPARAM wParam, LPARAM lParam) { return 0; }
