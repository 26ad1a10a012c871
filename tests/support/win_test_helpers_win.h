// Helpers of the tests that run under Wine: where a window stands, input as a
// user's hand gives it (moves, clicks, held keys, through SendInput), and
// pumps of this thread's message queue that never wait past a time budget.
// Linked by the plugin's tests and the stand-in shell's alike.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

// --- windows ---------------------------------------------------------------

RECT WindowRect(HWND window);
POINT CentreOf(HWND window);

// Registers a window class of the test's own with the procedure; registering
// it again fails harmlessly.
void RegisterTestClass(const char* className, WNDPROC procedure, HBRUSH background = nullptr);
// A window of that class (registered here first), of this program's module.
HWND CreateTestWindow(const char* className, WNDPROC procedure, DWORD exStyle = 0,
                      DWORD style = WS_POPUP, RECT place = RECT{}, const char* title = "");

// --- input -----------------------------------------------------------------

// A mouse event at a screen point, with the given button flags (0 for a move).
INPUT MouseAt(DWORD buttons, POINT point);
INPUT KeyInput(WORD virtualKey, bool release);
void Inject(std::vector<INPUT> inputs);
// Presses and releases the left (or right) button at the point, once or twice
// in quick succession (a double click), after moving there.
void ClickAt(POINT at, int clicks = 1, bool right = false);

// Drags with the left button from one screen point to another as a user's
// hand would: a press (after a move to the point when moveFirst is set), then,
// from a second thread, four steps and a release, while this thread pumps its
// messages, so that a move loop the press starts inside the window's procedure
// gets the later input. midway, when given, runs on that thread halfway, after
// a pause, to look at what the user sees then. When the loop has not ended
// three seconds after the release a posted button-up ends it; the drag then
// gives false.
bool DragWithInput(HWND window, POINT from, POINT to, bool moveFirst = true,
                   std::function<void()> midway = nullptr);

// Holds keys down for the lifetime of the object, so a failing test never
// leaves them pressed for the next; the release is pumped through.
class HeldKeys {
public:
    explicit HeldKeys(std::vector<WORD> keys);
    ~HeldKeys();
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    std::vector<WORD> keys_;
};

// --- pumping ---------------------------------------------------------------

// Dispatches the messages of this thread until none has come for a short
// quiet spell, within a time budget of a second.
void PumpMessages();

// Pumps until the condition holds or a generous budget runs out; false then.
template <typename Condition>
bool PumpUntil(Condition condition, DWORD budgetMs = 8000) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > budgetMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        PumpMessages();
    }
    return true;
}

// Dispatches messages for the whole time given, so that pending input and
// repaints arrive.
void PumpFor(DWORD ms);

// The threads this process has now, as the system lists them; -1 when it
// cannot tell. The test framework starts a thread of its own at the first
// SCOPED_TRACE, so a count to compare is taken after one.
int ThreadsOfThisProcess();
