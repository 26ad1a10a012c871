// Barriers at the ways into the plugin. The plugin runs inside the shell's
// process, on the shell's GUI thread: a C++ exception that unwound into the
// system's or the shell's frames would end the whole desktop. So every window
// procedure of ours is registered behind GuardedWindowProc, and every export
// catches what its steps throw. A message whose handling failed is answered as
// the default window procedure would answer it, and the plugin lives on.
#pragma once

#include <windows.h>

// The answer to a message whose handling threw. A paint that failed half way
// leaves that one window undrawn: it is validated, so that it does not ask to
// be painted again at once, for ever.
inline LRESULT AnswerAfterFailure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        ValidateRect(window, nullptr);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

template <LRESULT(CALLBACK* Procedure)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK GuardedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        return Procedure(window, message, wParam, lParam);
    } catch (...) {
    }
    // Outside the handler: the default procedure may send further messages,
    // each of which passes a barrier of its own.
    return AnswerAfterFailure(window, message, wParam, lParam);
}

// Runs one step of a start or a shut-down; false when it threw.
template <typename Step>
bool RunGuarded(Step&& step) noexcept {
    try {
        step();
        return true;
    } catch (...) {
        return false;
    }
}
