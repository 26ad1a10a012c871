// The hidden controller window: the shell's messages and the command language.
#pragma once

#include <windows.h>

LRESULT CALLBACK ControllerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Executes a broadcast text. Returns 0, or the default procedure's result for
// a command whose index is refused.
LRESULT DispatchCommand(HWND window, WPARAM wParam, LPARAM lParam);
