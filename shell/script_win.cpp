#include "script_win.h"

#include <windows.h>

#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "common/fixed_text.h"
#include "common/wide_text_win.h"
#include "host/host_api.h"
#include "screenshot_win.h"
#include "script_line.h"
#include "shell_win.h"

namespace korvane {

namespace {

constexpr UINT kTickMilliseconds = 10;
// Time given to the window system to deliver an injected input.
constexpr DWORD kInputSettleMilliseconds = 60;
constexpr int kDragSteps = 8;
// Time a menu that has just shown is given before keys reach it.
constexpr DWORD kMenuSettleMilliseconds = 100;

struct ScriptRun {
    std::vector<std::string> lines;
    std::vector<int> lineNumbers;  // of each line in the file (drags add lines)
    std::size_t next = 0;
    DWORD resumeAt = 0;
    bool stay = false;
    bool finished = false;
    int errors = 0;
    UINT_PTR timer = 0;
    bool waitingForMenu = false;
    DWORD menuDeadline = 0;
    int menuLine = 0;
};

ScriptRun g_run;
std::FILE* g_output = nullptr;
HHOOK g_creationHook = nullptr;
HHOOK g_messageHook = nullptr;
std::vector<HWND> g_createdWindows;
unsigned long g_pluginPaints = 0;  // WM_PAINT taken from the queue for "Quillet" windows

bool IsPluginWindow(HWND window) {
    char className[64] = {};
    return window && GetClassNameA(window, className, sizeof className) &&
           std::string(className) == "Quillet";
}

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        g_createdWindows.push_back(reinterpret_cast<HWND>(wParam));
    } else if (code == HCBT_DESTROYWND) {
        HWND window = reinterpret_cast<HWND>(wParam);
        g_createdWindows.erase(std::remove(g_createdWindows.begin(), g_createdWindows.end(), window),
                               g_createdWindows.end());
    }
    return CallNextHookEx(g_creationHook, code, wParam, lParam);
}

LRESULT CALLBACK MessageHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        if (message->message == WM_PAINT && IsPluginWindow(message->hwnd)) ++g_pluginPaints;
    }
    return CallNextHookEx(g_messageHook, code, wParam, lParam);
}

// Drops files onto the window at a screen point the way the system does: to
// the first window from there up its parents that accepts files, as a
// DROPFILES block of narrow paths that the receiver releases. Writes
// "dropped N" or "drop refused".
void DropFilesAt(int x, int y, const std::string& joinedPaths) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start <= joinedPaths.size()) {
        const std::size_t bar = std::min(joinedPaths.find('|', start), joinedPaths.size());
        if (bar > start) paths.push_back(joinedPaths.substr(start, bar - start));
        start = bar + 1;
    }
    HWND target = WindowFromPoint(POINT{x, y});
    while (target && !(GetWindowLongA(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES)) {
        target = GetParent(target);
    }
    if (!target || paths.empty()) {
        WriteOutputLine("drop refused");
        return;
    }
    std::size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths) bytes += path.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* header = memory ? static_cast<DROPFILES*>(GlobalLock(memory)) : nullptr;
    if (!header) {
        if (memory) GlobalFree(memory);
        WriteOutputLine("drop refused");
        return;
    }
    POINT client{x, y};
    ScreenToClient(target, &client);
    header->pFiles = sizeof(DROPFILES);
    header->pt = client;
    char* next = reinterpret_cast<char*>(header) + sizeof(DROPFILES);
    for (const std::string& path : paths) {
        std::memcpy(next, path.c_str(), path.size() + 1);
        next += path.size() + 1;
    }
    GlobalUnlock(memory);
    if (!PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0)) {
        GlobalFree(memory);
        WriteOutputLine("drop refused");
        return;
    }
    WriteOutputLine("dropped " + std::to_string(paths.size()));
}

// "memory pagefile=BYTES workingset=BYTES paints=N"
void WriteMemoryLine() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    char line[128];
    std::snprintf(line, sizeof line, "memory pagefile=%lu workingset=%lu paints=%lu",
                  static_cast<unsigned long>(counters.PagefileUsage),
                  static_cast<unsigned long>(counters.WorkingSetSize), g_pluginPaints);
    WriteOutputLine(line);
}

void ListPluginWindows() {
    std::vector<std::string> lines;
    for (HWND window : g_createdWindows) {
        if (!IsWindow(window) || !IsPluginWindow(window)) continue;
        HWND parent = GetParent(window);
        bool inSlit = parent && parent == Shell().slitWindow;
        if (parent && !inSlit) continue;
        RECT rect = {};
        GetWindowRect(window, &rect);
        char line[160];
        std::snprintf(line, sizeof line, "window %ld %ld %ld %ld %08lX %s %s", rect.left, rect.top,
                      rect.right, rect.bottom,
                      static_cast<unsigned long>(GetWindowLongA(window, GWL_EXSTYLE)),
                      IsWindowVisible(window) ? "visible" : "hidden", inSlit ? "slit" : "desktop");
        lines.push_back(line);
    }
    WriteOutputLine("list " + std::to_string(lines.size()));
    for (const std::string& line : lines) WriteOutputLine(line);
}

void SendKey(unsigned virtualKey, bool up) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(virtualKey);
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    bool extended = (virtualKey >= VK_PRIOR && virtualKey <= VK_DOWN) || virtualKey == VK_DELETE;
    input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
    SendInput(1, &input, sizeof input);
}

void TypeText(const std::string& text) {
    for (wchar_t unit : WideText(text.c_str())) {
        INPUT inputs[2] = {};
        for (int half = 0; half < 2; ++half) {
            inputs[half].type = INPUT_KEYBOARD;
            inputs[half].ki.wScan = unit;
            inputs[half].ki.dwFlags = KEYEVENTF_UNICODE | (half ? KEYEVENTF_KEYUP : 0);
        }
        SendInput(2, inputs, sizeof(INPUT));
    }
}

void MoveMouse(int x, int y) {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = std::max(1, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    const int height = std::max(1, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    INPUT input = {};
    input.type = INPUT_MOUSE;
    // Absolute coordinates run from 0 to 65535 across the virtual screen;
    // rounding up lands on the wanted pixel however the system scales back.
    input.mi.dx = static_cast<LONG>((static_cast<long long>(x - left) * 65536 + width - 1) / width);
    input.mi.dy = static_cast<LONG>((static_cast<long long>(y - top) * 65536 + height - 1) / height);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
    SendInput(1, &input, sizeof input);
}

void PressMouse(bool rightButton, bool up) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    if (rightButton) input.mi.dwFlags = up ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_RIGHTDOWN;
    else input.mi.dwFlags = up ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &input, sizeof input);
}

// A drag becomes the moves and presses it is made of, run one by one.
void ExpandDrag(const ScriptCommand& command, int lineNumber) {
    const int* n = command.numbers;
    std::vector<std::string> steps;
    steps.push_back("mouse move " + std::to_string(n[0]) + " " + std::to_string(n[1]));
    steps.push_back("mouse down left");
    for (int step = 1; step <= kDragSteps; ++step) {
        int x = n[0] + (n[2] - n[0]) * step / kDragSteps;
        int y = n[1] + (n[3] - n[1]) * step / kDragSteps;
        steps.push_back("mouse move " + std::to_string(x) + " " + std::to_string(y));
    }
    steps.push_back("mouse up left");
    g_run.lines.insert(g_run.lines.begin() + g_run.next, steps.begin(), steps.end());
    g_run.lineNumbers.insert(g_run.lineNumbers.begin() + g_run.next, steps.size(), lineNumber);
}

// True while a popup menu (the system's menu window class) is on the screen.
bool MenuShown() {
    // A menu closed earlier may leave a hidden window of the class behind.
    for (HWND menu = FindWindowExA(nullptr, nullptr, "#32768", nullptr); menu;
         menu = FindWindowExA(nullptr, menu, "#32768", nullptr)) {
        if (IsWindowVisible(menu)) return true;
    }
    return false;
}

// Runs one command; gives how long the script waits before the next.
DWORD RunCommand(const ScriptCommand& command, int lineNumber) {
    switch (command.verb) {
        case ScriptVerb::kSkip:
            return 0;
        case ScriptVerb::kInvalid:
            ++g_run.errors;
            WriteOutputLine("error " + std::to_string(lineNumber) + ": " + command.error);
            return 0;
        case ScriptVerb::kBroadcast:
            Broadcast(command.text.c_str());
            return 0;
        case ScriptVerb::kReconfigure:
            Reconfigure();
            return 0;
        case ScriptVerb::kDrop:
            DropOnDesktop(command.text.c_str());
            return 0;
        case ScriptVerb::kDropOn:
            DropFilesAt(command.numbers[0], command.numbers[1], command.text);
            return 0;
        case ScriptVerb::kStyle:
            SwitchStyle(command.text.c_str());
            return 0;
        case ScriptVerb::kList:
            ListPluginWindows();
            return 0;
        case ScriptVerb::kScreenshot:
            if (SaveScreenPng(command.text.c_str())) {
                WriteOutputLine("screenshot " + command.text);
            } else {
                ++g_run.errors;
                WriteOutputLine("error " + std::to_string(lineNumber) + ": cannot save " + command.text);
            }
            return 0;
        case ScriptVerb::kWait:
            return static_cast<DWORD>(command.numbers[0]);
        case ScriptVerb::kWaitMenu:
            g_run.waitingForMenu = true;
            g_run.menuDeadline = GetTickCount() + static_cast<DWORD>(command.numbers[0]);
            g_run.menuLine = lineNumber;
            return 0;
        case ScriptVerb::kKey:
            if (command.press != Press::kUp) SendKey(command.virtualKey, false);
            if (command.press != Press::kDown) SendKey(command.virtualKey, true);
            return kInputSettleMilliseconds;
        case ScriptVerb::kType:
            TypeText(command.text);
            return kInputSettleMilliseconds;
        case ScriptVerb::kMouseMove:
            MoveMouse(command.numbers[0], command.numbers[1]);
            return kInputSettleMilliseconds;
        case ScriptVerb::kMouseButton:
            if (command.press != Press::kUp) PressMouse(command.rightButton, false);
            if (command.press != Press::kDown) PressMouse(command.rightButton, true);
            return kInputSettleMilliseconds;
        case ScriptVerb::kDrag:
            ExpandDrag(command, lineNumber);
            return 0;
        case ScriptVerb::kEcho:
            WriteOutputLine(command.text);
            return 0;
        case ScriptVerb::kMemory:
            WriteMemoryLine();
            return 0;
        case ScriptVerb::kStay:
            g_run.stay = true;
            return 0;
        case ScriptVerb::kQuit:
            g_run.finished = true;
            RequestQuit();
            return 0;
    }
    return 0;
}

// Runs from the thread's timer, also inside the modal loops of menus and
// dialogs that a command opened: each tick takes the next line, so a later
// line can answer what an earlier one opened.
void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD) {
    if (g_run.finished || Shell().quitting) return;
    if (static_cast<LONG>(GetTickCount() - g_run.resumeAt) < 0) return;
    // Keys sent before a menu's own loop runs would reach the window under it.
    if (g_run.waitingForMenu) {
        if (MenuShown()) {
            g_run.waitingForMenu = false;
            g_run.resumeAt = GetTickCount() + kMenuSettleMilliseconds;
        } else if (static_cast<LONG>(GetTickCount() - g_run.menuDeadline) >= 0) {
            g_run.waitingForMenu = false;
            ++g_run.errors;
            WriteOutputLine("error " + std::to_string(g_run.menuLine) + ": no menu showed");
        }
        return;
    }
    if (g_run.next >= g_run.lines.size()) {
        g_run.finished = true;
        KillTimer(nullptr, g_run.timer);
        if (!g_run.stay) RequestQuit();
        return;
    }
    std::size_t index = g_run.next++;
    ScriptCommand command = ParseScriptLine(g_run.lines[index]);
    // Block further ticks while the command runs, unless it opens a modal
    // loop: then resumeAt is reached and the next lines run inside that loop.
    g_run.resumeAt = GetTickCount() + kTickMilliseconds;
    DWORD pause = RunCommand(command, g_run.lineNumbers[index]);
    g_run.resumeAt = GetTickCount() + pause;
}

}  // namespace

bool OpenScriptOutput(const std::string& outPath) {
    CloseScriptOutput();
    g_output = std::fopen(outPath.c_str(), "wb");
    return g_output != nullptr;
}

void WriteOutputLine(const std::string& line) {
    if (!g_output) return;
    std::fputs(line.c_str(), g_output);
    std::fputc('\n', g_output);
    std::fflush(g_output);  // a shell that dies still leaves what it did
}

void CloseScriptOutput() {
    if (g_output) std::fclose(g_output);
    g_output = nullptr;
}

bool StartScript(const std::string& scriptPath) {
    std::ifstream in(scriptPath, std::ios::binary);
    if (!in) return false;
    g_run = ScriptRun{};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        g_run.lines.push_back(line);
        g_run.lineNumbers.push_back(++number);
    }
    g_run.resumeAt = GetTickCount();
    g_run.timer = SetTimer(nullptr, 0, kTickMilliseconds, ScriptTick);
    return g_run.timer != 0;
}

int ScriptErrorCount() { return g_run.errors; }

void StartWindowTracking() {
    if (!g_creationHook) {
        g_creationHook = SetWindowsHookExA(WH_CBT, CreationHook, nullptr, GetCurrentThreadId());
    }
    if (!g_messageHook) {
        g_messageHook = SetWindowsHookExA(WH_GETMESSAGE, MessageHook, nullptr, GetCurrentThreadId());
    }
}

void StopWindowTracking() {
    if (g_creationHook) UnhookWindowsHookEx(g_creationHook);
    g_creationHook = nullptr;
    if (g_messageHook) UnhookWindowsHookEx(g_messageHook);
    g_messageHook = nullptr;
    g_pluginPaints = 0;
    g_createdWindows.clear();
}

}  // namespace korvane
