/*
 * Creates test windows, injects mouse and keyboard events and dispatches the calling thread's
 * messages. MouseAt and KeyInput only build events; ClickAt, DragWithInput and HeldKeys send them
 * through Inject. Injected input reaches a window only when its thread takes messages, so a caller
 * pumps after ClickAt, while DragWithInput and the destructor of HeldKeys pump for themselves. A
 * drag needs two threads, because the press can hold the calling thread inside a dispatched
 * message while MoveAndRelease supplies the rest of the input.
 */
#include "support/win_test_helpers_win.h"

#include <tlhelp32.h>

#include <utility>

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

POINT CentreOf(HWND window) {
    const RECT rect = WindowRect(window);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

void RegisterTestClass(const char* className, WNDPROC procedure, HBRUSH background) {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = className;
    // While a name is registered, a second call with another procedure changes nothing: the first
    // one stays in force.
    RegisterClassA(&windowClass);
}

HWND CreateTestWindow(const char* className, WNDPROC procedure, DWORD exStyle, DWORD style,
                      RECT place, const char* title) {
    RegisterTestClass(className, procedure);
    return CreateWindowExA(exStyle, className, title, style, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

INPUT MouseAt(DWORD buttons, POINT point) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT input{};
    input.type = INPUT_MOUSE;
    // Absolute positions divide the screen into 65536 parts. Rounding up makes the way back land
    // on the same pixel: on a width of 1920, x = 100 gives 3414, and 3414 * 1920 / 65536 is 100
    // again, where rounding down to 3413 would give 99.
    input.mi.dx = (point.x * 65536 + width - 1) / width;
    input.mi.dy = (point.y * 65536 + height - 1) / height;
    input.mi.dwFlags = buttons | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return input;
}

INPUT KeyInput(WORD virtualKey, bool release) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = release ? KEYEVENTF_KEYUP : 0;
    return input;
}

void Inject(std::vector<INPUT> inputs) {
    // One call for the whole batch keeps other input from falling between its events.
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void ClickAt(POINT at, int clicks, bool right) {
    const DWORD down = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    const DWORD up = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    std::vector<INPUT> inputs = {MouseAt(0, at)};
    for (int i = 0; i < clicks; ++i) {
        inputs.push_back(MouseAt(down, at));
        inputs.push_back(MouseAt(up, at));
    }
    Inject(inputs);
}

namespace {

// Shared by both threads and held on DragWithInput's stack, which is why that function joins the
// thread before it returns. The thread writes rescued and the caller reads it only after the join.
struct DragScript {
    POINT from, to;
    HWND window;
    std::function<void()> midway;
    HANDLE injected, finished;
    bool rescued;
};

DWORD WINAPI MoveAndRelease(void* parameter) {
    DragScript& script = *static_cast<DragScript*>(parameter);
    // Gives the calling thread time to dispatch the press and enter a move loop before the first
    // move arrives.
    Sleep(150);
    for (int step = 1; step <= 4; ++step) {
        // Goes a quarter of the way each time: from x = 100 to 300 the stops are 150, 200, 250 and
        // 300, so step 2 is the midpoint.
        POINT at = {script.from.x + (script.to.x - script.from.x) * step / 4,
                    script.from.y + (script.to.y - script.from.y) * step / 4};
        Inject({MouseAt(0, at)});
        Sleep(30);
        if (step == 2 && script.midway) {
            Sleep(200);
            script.midway();
        }
    }
    Inject({MouseAt(MOUSEEVENTF_LEFTUP, script.to)});
    SetEvent(script.injected);
    // The caller sets finished only when its pumping has returned, so a timeout here means that a
    // dispatched message is still holding it.
    if (WaitForSingleObject(script.finished, 3000) == WAIT_TIMEOUT) {
        script.rescued = true;
        PostMessageA(script.window, WM_LBUTTONUP, 0, 0);
    }
    return 0;
}

}  // namespace

bool DragWithInput(HWND window, POINT from, POINT to, bool moveFirst, std::function<void()> midway) {
    DragScript script{};
    script.from = from;
    script.to = to;
    script.window = window;
    script.midway = std::move(midway);
    script.injected = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    script.finished = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (moveFirst) {
        Inject({MouseAt(0, from), MouseAt(MOUSEEVENTF_LEFTDOWN, from)});
    } else {
        Inject({MouseAt(MOUSEEVENTF_LEFTDOWN, from)});
    }
    HANDLE thread = CreateThread(nullptr, 0, MoveAndRelease, &script, 0, nullptr);
    const DWORD deadline = GetTickCount() + 5000;
    // While a move loop runs inside PumpMessages, neither condition is tested; the loop has to end
    // first, by the release or by the posted button-up.
    while (WaitForSingleObject(script.injected, 10) == WAIT_TIMEOUT && GetTickCount() < deadline) {
        PumpMessages();
    }
    Sleep(50);
    PumpMessages();
    SetEvent(script.finished);
    // Waits without a limit, because the thread still uses script and both event handles until it
    // ends.
    WaitForSingleObject(thread, INFINITE);
    PumpMessages();
    CloseHandle(thread);
    CloseHandle(script.injected);
    CloseHandle(script.finished);
    return !script.rescued;
}

HeldKeys::HeldKeys(std::vector<WORD> keys) : keys_(std::move(keys)) {
    std::vector<INPUT> inputs;
    // Reads the member, since the parameter of nearly the same name has been moved from.
    for (WORD key : keys_) inputs.push_back(KeyInput(key, false));
    Inject(inputs);
}

HeldKeys::~HeldKeys() {
    std::vector<INPUT> inputs;
    for (WORD key : keys_) inputs.push_back(KeyInput(key, true));
    Inject(inputs);
    PumpMessages();
}

void PumpMessages() {
    // Until the queue has stayed empty for a quiet spell, so that the messages
    // that follow from the dispatched ones (some through the X server) are
    // handled too, and never beyond the budget: a window that keeps posting
    // cannot hold the test.
    constexpr DWORD kQuietMs = 10;
    constexpr DWORD kBudgetMs = 1000;
    const DWORD start = GetTickCount();
    MSG message;
    for (;;) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Unsigned subtraction stays right when the tick count wraps round to zero.
        const DWORD spent = GetTickCount() - start;
        if (spent >= kBudgetMs) break;
        // The last wait is cut to what is left of the budget: after 995 ms it is 5 ms, not 10.
        const DWORD wait = kBudgetMs - spent < kQuietMs ? kBudgetMs - spent : kQuietMs;
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT) == WAIT_TIMEOUT) break;
    }
}

void PumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    // The body runs at least once, so a time of 0 still dispatches what is already queued.
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        const DWORD spent = GetTickCount() - start;
        if (spent >= ms) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent < 10 ? ms - spent : 10, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

int ThreadsOfThisProcess() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    // Thread32First fails unless the size is filled in beforehand.
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        // A thread snapshot covers the whole system whatever process id it was given, so the owner
        // is compared here.
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    }
    CloseHandle(snapshot);
    return count;
}
