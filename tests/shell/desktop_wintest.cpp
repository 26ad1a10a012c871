// The stand-in desktop stays below every plugin window and the slit: when it
// is clicked, and when a dialog or another program's window closes and the
// system looks for a window to activate.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_win.h"
#include "shell_win.h"
#include "support/win_test_helpers_win.h"

namespace {

constexpr char kIconClass[] = "DesktopTestIcon";

LRESULT CALLBACK IconProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCHITTEST) return HTCAPTION;
    return DefWindowProcA(window, message, wParam, lParam);
}

// True when the window comes after every one of the others in the z-order.
bool IsBelowAll(HWND window, const std::vector<HWND>& others) {
    for (HWND other : others) {
        bool found = false;
        for (HWND next = GetWindow(other, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
            if (next == window) {
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

class DesktopZOrder : public ::testing::Test {
protected:
    void SetUp() override {
        korvane::Shell().instance = GetModuleHandleA(nullptr);
        RegisterTestClass(kIconClass, IconProc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        desktop = korvane::CreateDesktopWindow();
        ASSERT_TRUE(desktop);
        // Icon windows as the plugin makes them, and a stand-in for the slit.
        for (int i = 0; i < 3; ++i) {
            const int left = 100 + 60 * i;
            HWND icon = CreateTestWindow(kIconClass, IconProc, WS_EX_TOOLWINDOW, WS_POPUP,
                                         RECT{left, 100, left + 40, 140});
            ShowWindow(icon, SW_SHOWNOACTIVATE);
            windows.push_back(icon);
        }
        HWND slit = CreateTestWindow(kIconClass, IconProc, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WS_POPUP,
                                     RECT{600, 100, 650, 300}, "slit");
        ShowWindow(slit, SW_SHOWNOACTIVATE);
        windows.push_back(slit);
        ASSERT_TRUE(StaysBelow());
    }

    void TearDown() override {
        for (HWND window : windows) DestroyWindow(window);
        DestroyWindow(desktop);
        korvane::Shell().desktopWindow = nullptr;
        UnregisterClassA("KorvaneDesktop", GetModuleHandleA(nullptr));
        PumpFor(50);
    }

    // The desktop lowers itself by a message it posts once the change that
    // raised it is done, so the test waits for the order it expects.
    bool StaysBelow() {
        return PumpUntil([this] { return IsBelowAll(desktop, windows); });
    }

    HWND desktop = nullptr;
    std::vector<HWND> windows;
};

TEST_F(DesktopZOrder, StaysBelowWhenClicked) {
    const POINT empty{400, 500};
    ClickAt(empty);
    EXPECT_TRUE(StaysBelow());
    // Activated as the system might, it still goes to the bottom.
    SetForegroundWindow(desktop);
    SetActiveWindow(desktop);
    EXPECT_TRUE(StaysBelow());
}

TEST_F(DesktopZOrder, StaysBelowWhenADialogCloses) {
    // A window of this program that takes the activation, then goes, as a
    // colour dialog or message box does.
    HWND dialog = CreateTestWindow(kIconClass, IconProc, WS_EX_DLGMODALFRAME,
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU, RECT{300, 300, 500, 450},
                                   "dialog");
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    ASSERT_TRUE(PumpUntil([dialog] { return GetForegroundWindow() == dialog; }));
    DestroyWindow(dialog);
    EXPECT_TRUE(StaysBelow());
}

TEST_F(DesktopZOrder, StaysBelowWhenAnotherProgramsWindowCloses) {
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, sizeof folder);
    std::string command = std::string(folder) + "\\notepad.exe";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    HWND other = nullptr;
    const DWORD start = GetTickCount();
    while (!other && GetTickCount() - start < 30000) {
        PumpFor(100);
        for (HWND window = FindWindowA(nullptr, nullptr); window;
             window = GetWindow(window, GW_HWNDNEXT)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == process.dwProcessId && IsWindowVisible(window)) {
                other = window;
                break;
            }
        }
    }
    ASSERT_TRUE(other) << "the other program showed no window";
    SetForegroundWindow(other);
    PumpUntil([other] { return GetForegroundWindow() == other; });
    PostMessageA(other, WM_CLOSE, 0, 0);
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_TRUE(StaysBelow());
}

}  // namespace
