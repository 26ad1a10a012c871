#include "script_win.h"

#include <windows.h>

#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include "common/fixed_text.h"
#include "common/wide_text_win.h"
#include "common/win32_guards_win.h"
#include "host/host_api.h"
#include "plugin_watch_win.h"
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
// Wine answers GetCursorPos from its own copy of the pointer position while
// that is younger than 100 ms; past that it asks the X server, a round trip
// after which every event the server sent before (a pointer entry and the
// key state that follows it) has reached this thread.
constexpr DWORD kDisplayRoundTripAge = 150;
// How long a held key is given to show as held.
constexpr DWORD kKeyHoldBudget = 10000;

// What a file looked like at a "stamp" line: a rewrite with the same size and
// write time still differs in its digest.
struct FileLook {
    bool exists = false;
    uint64_t size = 0;
    uint64_t writeTime = 0;
    uint64_t digest = 0;
    bool operator==(const FileLook& other) const {
        return exists == other.exists && size == other.size && writeTime == other.writeTime &&
               digest == other.digest;
    }
};

// A line waiting for its condition (a wait* line), or a "key down" or a
// mouse press waiting for the system to hold the script's held keys through
// every pointer entry and focus change sent before.
struct PendingWait {
    bool active = false;
    ScriptCommand command;
    DWORD deadline = 0;
    int line = 0;
    // key down: when the key was (last) sent, and whether the display has
    // been asked since then.
    DWORD keySentAt = 0;
    bool displayAsked = false;
};

struct ScriptRun {
    std::vector<std::string> lines;
    std::vector<int> lineNumbers;  // of each line in the file (drags add lines)
    std::size_t next = 0;
    DWORD resumeAt = 0;
    bool stay = false;
    bool finished = false;
    int errors = 0;
    UINT_PTR timer = 0;
    PendingWait wait;
    std::map<std::string, FileLook> stamps;  // by the file's name as the script gives it
    std::vector<unsigned> heldKeys;          // sent down by "key down", not yet up
    bool idling = false;                     // the timer ticks once, at the end of "idle"
    unsigned long updatesAtLastDrawn = 0;    // the layered updates told by the last "lastdrawn"
};

ScriptRun g_run;
std::FILE* g_output = nullptr;
HHOOK g_creationHook = nullptr;
HHOOK g_messageHook = nullptr;
std::vector<HWND> g_createdWindows;
unsigned long g_pluginPaints = 0;  // WM_PAINT taken from the queue for "Quillet" windows
// Every message taken from the queue for a window of the plugin, icon or
// controller, and the timer messages among them.
unsigned long g_pluginWakeups = 0;
unsigned long g_pluginTimerWakeups = 0;
HHOOK g_sentHook = nullptr;

// The thread's pace: when it last took a message, and the longest time
// between two it took, in performance-counter ticks.
LONGLONG g_lastTaken = 0;
LONGLONG g_longestGap = 0;

// What woke the thread for the plugins since the last "woken": messages
// posted to their windows or for their timers, and messages sent to their
// windows from other threads.
unsigned long g_pluginPosted = 0;
unsigned long g_pluginSent = 0;
// The same messages by what they were: "posted"/"sent", the window's class
// (none for a thread timer), the message, and the timer's id for a timer.
std::map<std::string, unsigned long> g_pluginWokenBy;

void NoteWokenBy(const char* how, HWND window, UINT message, WPARAM wParam) {
    char className[64] = "-";
    if (window && !GetClassNameA(window, className, sizeof className)) {
        std::snprintf(className, sizeof className, "?");
    }
    const bool timer = message == WM_TIMER || message == 0x0118;  // WM_SYSTIMER
    char key[160];
    std::snprintf(key, sizeof key, "how=%s class=%s message=0x%04X timer=%lu", how, className,
                  message, timer ? static_cast<unsigned long>(wParam) : 0ul);
    ++g_pluginWokenBy[key];
}

LONGLONG Ticks() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double TicksToMs(LONGLONG ticks) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void NoteMessageTaken() {
    const LONGLONG now = Ticks();
    if (g_lastTaken) g_longestGap = std::max(g_longestGap, now - g_lastTaken);
    g_lastTaken = now;
}

bool IsForPlugin(const MSG& message) {
    if (message.hwnd) return IsPluginOwnedWindow(message.hwnd);
    return message.message == WM_TIMER && IsPluginCode(reinterpret_cast<const void*>(message.lParam));
}

bool IsPluginWindow(HWND window) {
    char className[64] = {};
    return window && GetClassNameA(window, className, sizeof className) &&
           std::string(className) == "Quillet";
}

bool IsPluginOrControllerWindow(HWND window) {
    char className[64] = {};
    if (!window || !GetClassNameA(window, className, sizeof className)) return false;
    const std::string name(className);
    return name == "Quillet" || name == "QuilletController";
}

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        g_createdWindows.push_back(reinterpret_cast<HWND>(wParam));
    } else if (code == HCBT_DESTROYWND) {
        HWND window = reinterpret_cast<HWND>(wParam);
        ForgetWindow(window);
        g_createdWindows.erase(std::remove(g_createdWindows.begin(), g_createdWindows.end(), window),
                               g_createdWindows.end());
    }
    return CallNextHookEx(g_creationHook, code, wParam, lParam);
}

LRESULT CALLBACK MessageHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) NoteMessageTaken();
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        const MSG* message = reinterpret_cast<const MSG*>(lParam);
        if (message->message == WM_PAINT && IsPluginWindow(message->hwnd)) ++g_pluginPaints;
        if (IsPluginOrControllerWindow(message->hwnd)) {
            ++g_pluginWakeups;
            if (message->message == WM_TIMER) ++g_pluginTimerWakeups;
        }
        if (IsForPlugin(*message)) {
            ++g_pluginPosted;
            NoteWokenBy("posted", message->hwnd, message->message, message->wParam);
        }
    }
    return CallNextHookEx(g_messageHook, code, wParam, lParam);
}

// The DROPFILES block of narrow paths, as the receiver reads it.
std::vector<char> DropFilesBlock(const std::vector<std::string>& paths, POINT client) {
    std::size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths) bytes += path.size() + 1;
    std::vector<char> block(bytes, '\0');
    auto* header = reinterpret_cast<DROPFILES*>(block.data());
    header->pFiles = sizeof(DROPFILES);
    header->pt = client;
    char* next = block.data() + sizeof(DROPFILES);
    for (const std::string& path : paths) {
        std::memcpy(next, path.c_str(), path.size() + 1);
        next += path.size() + 1;
    }
    return block;
}

// The handle of a dropped block for a window of this process: memory of the
// global heap that the receiver releases with DragFinish.
HGLOBAL BlockForThisProcess(const std::vector<char>& block) {
    HGLOBAL memory = GlobalAlloc(GHND, block.size());
    void* bytes = memory ? GlobalLock(memory) : nullptr;
    if (!bytes) {
        if (memory) GlobalFree(memory);
        return nullptr;
    }
    std::memcpy(bytes, block.data(), block.size());
    GlobalUnlock(memory);
    return memory;
}

// Windows copies a dropped block into the receiving process; Wine passes the
// handle on as it is, meaningless there. For another program's window the
// block is written into that process, where a fixed global handle is its
// address. The page stays with the receiver (its DragFinish cannot free it).
using ProcessHandle = Owned<HANDLE, FreeKernelHandle>;

HGLOBAL BlockForProcessOf(HWND target, const std::vector<char>& block) {
    DWORD processId = 0;
    GetWindowThreadProcessId(target, &processId);
    if (processId == GetCurrentProcessId()) return BlockForThisProcess(block);
    ProcessHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId));
    if (!process) return nullptr;
    void* remote = VirtualAllocEx(process.Get(), nullptr, block.size(), MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
    if (!remote) return nullptr;
    SIZE_T written = 0;
    if (!WriteProcessMemory(process.Get(), remote, block.data(), block.size(), &written) ||
        written != block.size()) {
        VirtualFreeEx(process.Get(), remote, 0, MEM_RELEASE);
        return nullptr;
    }
    return static_cast<HGLOBAL>(remote);
}

LRESULT CALLBACK SentHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && !wParam) {  // sent by another thread
        const CWPSTRUCT* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (IsPluginOwnedWindow(message->hwnd)) {
            ++g_pluginSent;
            NoteWokenBy("sent", message->hwnd, message->message, message->wParam);
        }
    }
    return CallNextHookEx(g_sentHook, code, wParam, lParam);
}

// Drops files onto the window at a screen point the way the system does: to
// the first window from there up its parents that accepts files, as a
// DROPFILES block of narrow paths that the receiver reads and releases.
// Writes "dropped N" or "drop refused".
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
    POINT client{x, y};
    ScreenToClient(target, &client);
    HGLOBAL memory = BlockForProcessOf(target, DropFilesBlock(paths, client));
    DWORD processId = 0;
    GetWindowThreadProcessId(target, &processId);
    if (!memory || !PostMessageA(target, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0)) {
        if (memory && processId == GetCurrentProcessId()) GlobalFree(memory);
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

// "clock MICROSECONDS": the wall clock since 1970, to line up with clocks
// read outside this process.
void WriteClockLine() { WriteOutputLine("clock " + std::to_string(WallClockMicroseconds())); }

// "lastdrawn clock=MICROSECONDS updates=N"
void WriteLastDrawnLine() {
    const LayeredUpdates updates = LayeredUpdatesSoFar();
    g_run.updatesAtLastDrawn = updates.count;
    WriteOutputLine("lastdrawn clock=" + std::to_string(updates.lastMicroseconds) +
                    " updates=" + std::to_string(updates.count));
}

// "gaps longest_ms=MS"
void WriteGapsLine() {
    char line[64];
    std::snprintf(line, sizeof line, "gaps longest_ms=%.1f", TicksToMs(g_longestGap));
    WriteOutputLine(line);
    g_longestGap = 0;
}

// "woken plugin=N posted=P sent=S", then a line "wokenby ... count=C" for
// each kind of message among them.
// The messages other threads send to the plugin's windows are seen by a hook
// on every message this thread is sent. Under Wine that hook makes each
// message sent within the thread, such as the many that make and show a
// window, cost a round trip to the server: set from the start, it would be
// counted against the plugin in every start-up. So it is set by the first
// "woken" line, and sent messages count from there.
void CountSentMessages() {
    if (!g_sentHook) g_sentHook = SetWindowsHookExA(WH_CALLWNDPROC, SentHook, nullptr, GetCurrentThreadId());
}

void WriteWokenLine() {
    WriteOutputLine("woken plugin=" + std::to_string(g_pluginPosted + g_pluginSent) +
                    " posted=" + std::to_string(g_pluginPosted) + " sent=" + std::to_string(g_pluginSent));
    for (const auto& kind : g_pluginWokenBy) {
        WriteOutputLine("wokenby " + kind.first + " count=" + std::to_string(kind.second));
    }
    g_pluginPosted = g_pluginSent = 0;
    g_pluginWokenBy.clear();
}

// The plugin's icon windows "list" shows: on the desktop or in the slit, in
// creation order.
std::vector<HWND> ListedWindows() {
    std::vector<HWND> windows;
    for (HWND window : g_createdWindows) {
        if (!IsWindow(window) || !IsPluginWindow(window)) continue;
        HWND parent = GetParent(window);
        if (parent && parent != Shell().slitWindow) continue;
        windows.push_back(window);
    }
    return windows;
}

void ListPluginWindows() {
    std::vector<std::string> lines;
    for (HWND window : ListedWindows()) {
        HWND parent = GetParent(window);
        bool inSlit = parent && parent == Shell().slitWindow;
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

std::string WindowText(HWND window) {
    char text[4096] = {};
    GetWindowTextA(window, text, static_cast<int>(sizeof text));
    text[sizeof text - 1] = '\0';
    return text;
}

void ListWindowNames() {
    const std::vector<HWND> windows = ListedWindows();
    WriteOutputLine("names " + std::to_string(windows.size()));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        WriteOutputLine("name " + std::to_string(i + 1) + " " + WindowText(windows[i]));
    }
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

void SplitClick(const ScriptCommand& command, int lineNumber) {
    const std::string button = command.rightButton ? "right" : "left";
    const std::string steps[] = {"mouse down " + button, "mouse up " + button};
    g_run.lines.insert(g_run.lines.begin() + g_run.next, std::begin(steps), std::end(steps));
    g_run.lineNumbers.insert(g_run.lineNumbers.begin() + g_run.next, 2, lineNumber);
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

struct WindowSearch {
    const std::string* wanted;
    bool found;
};

BOOL CALLBACK MatchShownWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    if (!IsWindowVisible(window)) return TRUE;
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    char className[256] = {};
    GetClassNameA(window, className, sizeof className);
    search->found = *search->wanted == text || *search->wanted == className;
    return !search->found;
}

bool TopLevelWindowShown(const std::string& titleOrClass) {
    WindowSearch search{&titleOrClass, false};
    EnumWindows(MatchShownWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A script's file name for the wide file functions: a full name too long for
// the narrow ones gets the long-path prefix.
std::wstring WideFileName(const std::string& name) {
    const std::wstring wide = WideText(name.c_str());
    if (wide.size() >= MAX_PATH && wide.size() > 2 && wide[1] == L':') return L"\\\\?\\" + wide;
    return wide;
}

FileLook LookAtFile(const std::string& name) {
    FileLook look;
    const std::wstring wideName = WideFileName(name);
    HANDLE file = CreateFileW(wideName.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // A file held without sharing still exists: its attributes say so.
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExW(wideName.c_str(), GetFileExInfoStandard, &data)) {
            look.exists = true;
            look.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
            look.writeTime = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                             data.ftLastWriteTime.dwLowDateTime;
        }
        return look;
    }
    look.exists = true;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileInformationByHandle(file, &information)) {
        look.size = (static_cast<uint64_t>(information.nFileSizeHigh) << 32) |
                    information.nFileSizeLow;
        look.writeTime = (static_cast<uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
                         information.ftLastWriteTime.dwLowDateTime;
    }
    // FNV-1a over the bytes.
    uint64_t digest = 14695981039346656037ull;
    char buffer[16384];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) {
        for (DWORD i = 0; i < read; ++i) {
            digest = (digest ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
        }
    }
    look.digest = digest;
    CloseHandle(file);
    return look;
}

bool ScreenPixelIs(int x, int y, unsigned rgb, int tolerance) {
    HDC screen = GetDC(nullptr);
    if (!screen) return false;
    const COLORREF pixel = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    if (pixel == CLR_INVALID) return false;
    const int seen[3] = {GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)};
    const int wanted[3] = {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                           static_cast<int>(rgb & 0xFF)};
    for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(seen[channel] - wanted[channel]) > tolerance) return false;
    }
    return true;
}

bool ConditionHolds(const ScriptCommand& command) {
    switch (command.verb) {
        case ScriptVerb::kWaitMenu:
            return MenuShown();
        case ScriptVerb::kWaitNoMenu:
            return !MenuShown();
        case ScriptVerb::kWaitWindow:
            return TopLevelWindowShown(command.text);
        case ScriptVerb::kWaitNoWindow:
            return !TopLevelWindowShown(command.text);
        case ScriptVerb::kWaitIcons: {
            const std::vector<HWND> windows = ListedWindows();
            return std::count_if(windows.begin(), windows.end(), [](HWND window) {
                       return IsWindowVisible(window) != FALSE;
                   }) == command.numbers[0];
        }
        case ScriptVerb::kWaitPlace: {
            const std::vector<HWND> windows = ListedWindows();
            const std::size_t index = static_cast<std::size_t>(command.numbers[0]) - 1;
            RECT rect = {};
            return index < windows.size() && GetWindowRect(windows[index], &rect) &&
                   rect.left == command.numbers[1] && rect.top == command.numbers[2];
        }
        case ScriptVerb::kWaitName: {
            const std::vector<HWND> windows = ListedWindows();
            const std::size_t index = static_cast<std::size_t>(command.numbers[0]) - 1;
            return index < windows.size() && WindowText(windows[index]) == command.text;
        }
        case ScriptVerb::kWaitKey: {
            const bool down = (GetAsyncKeyState(static_cast<int>(command.virtualKey)) & 0x8000) != 0;
            return down == (command.press == Press::kDown);
        }
        case ScriptVerb::kWaitStamp: {
            const auto taken = g_run.stamps.find(command.text);
            return taken != g_run.stamps.end() && !(LookAtFile(command.text) == taken->second);
        }
        case ScriptVerb::kWaitPixel:
            return ScreenPixelIs(command.numbers[0], command.numbers[1], command.colour,
                                 command.numbers[2]) != command.notColour;
        case ScriptVerb::kWaitPaints:
            return g_pluginPaints >= static_cast<unsigned long>(command.numbers[0]);
        case ScriptVerb::kWaitDrawn: {
            const std::vector<HWND> windows = ListedWindows();
            return std::count_if(windows.begin(), windows.end(), WindowWasDrawn) >= command.numbers[0];
        }
        case ScriptVerb::kWaitUpdate:
            return LayeredUpdatesSoFar().count > g_run.updatesAtLastDrawn;
        case ScriptVerb::kWaitStill: {
            const LayeredUpdates updates = LayeredUpdatesSoFar();
            return updates.count > 0 &&
                   WallClockMicroseconds() - updates.lastMicroseconds >=
                       static_cast<unsigned long long>(command.numbers[0]) * 1000ULL;
        }
        default:
            return true;
    }
}

// What an error line says when a wait's budget ran out.
std::string WhatDidNotHappen(const ScriptCommand& command) {
    char colour[8];
    std::snprintf(colour, sizeof colour, "%06X", command.colour);
    switch (command.verb) {
        case ScriptVerb::kWaitMenu:
            return "no menu showed";
        case ScriptVerb::kWaitNoMenu:
            return "a menu still shows";
        case ScriptVerb::kWaitWindow:
            return "no window \"" + command.text + "\" showed";
        case ScriptVerb::kWaitNoWindow:
            return "window \"" + command.text + "\" still shows";
        case ScriptVerb::kWaitIcons:
            return "never " + std::to_string(command.numbers[0]) + " icons, last " +
                   std::to_string(ListedWindows().size());
        case ScriptVerb::kWaitPlace:
            return "icon " + std::to_string(command.numbers[0]) + " never at " +
                   std::to_string(command.numbers[1]) + " " + std::to_string(command.numbers[2]);
        case ScriptVerb::kWaitName:
            return "icon " + std::to_string(command.numbers[0]) + " never named \"" + command.text + "\"";
        case ScriptVerb::kWaitKey:
            return "key " + std::to_string(command.virtualKey) + " never " +
                   (command.press == Press::kDown ? "down" : "up");
        case ScriptVerb::kWaitStamp:
            return g_run.stamps.count(command.text) ? command.text + " never changed"
                                                     : "no stamp of " + command.text + " was taken";
        case ScriptVerb::kWaitPaints:
            return "never " + std::to_string(command.numbers[0]) + " paints, last " +
                   std::to_string(g_pluginPaints);
        case ScriptVerb::kWaitDrawn: {
            const std::vector<HWND> windows = ListedWindows();
            return "never " + std::to_string(command.numbers[0]) + " icons drawn, last " +
                   std::to_string(std::count_if(windows.begin(), windows.end(), WindowWasDrawn));
        }
        case ScriptVerb::kWaitStill:
            return "the layered updates never held still for " + std::to_string(command.numbers[0]) + " ms";
        case ScriptVerb::kWaitUpdate:
            return "no layered update came";
        case ScriptVerb::kWaitPixel:
            return "pixel " + std::to_string(command.numbers[0]) + " " +
                   std::to_string(command.numbers[1]) + (command.notColour ? " stayed " : " never ") +
                   colour;
        case ScriptVerb::kKey:
        case ScriptVerb::kMouseButton:
            return "the held keys were never held down";
        default:
            return "timed out";
    }
}

void StartWait(const ScriptCommand& command, int lineNumber, DWORD budget) {
    g_run.wait = PendingWait{};
    g_run.wait.active = true;
    g_run.wait.command = command;
    g_run.wait.deadline = GetTickCount() + budget;
    g_run.wait.line = lineNumber;
    g_run.wait.keySentAt = GetTickCount();
}

// A key sent down can be let go again by Wine when it takes a pointer entry
// (a move onto a window, a menu closing under the pointer) or a focus change
// (a press that activates a window): it then brings the keys back to the X
// server's state, which knows nothing of SendInput. The held keys count as
// held once they show down after the display has been asked, so that every
// earlier entry and focus change was taken; a key let go is sent again.
bool HeldKeysHeld(PendingWait& wait) {
    const DWORD now = GetTickCount();
    if (now - wait.keySentAt < kDisplayRoundTripAge) return false;
    if (!wait.displayAsked) {
        POINT position;
        GetCursorPos(&position);
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);
        wait.displayAsked = true;
        return false;  // the events the answer brought are taken before the next tick
    }
    bool allHeld = true;
    for (unsigned key : g_run.heldKeys) {
        if (GetAsyncKeyState(static_cast<int>(key)) & 0x8000) continue;
        SendKey(key, false);
        allHeld = false;
    }
    if (allHeld) return true;
    wait.keySentAt = now;
    wait.displayAsked = false;
    return false;
}

bool WaitsForHeldKeys(ScriptVerb verb) {
    return verb == ScriptVerb::kKey || verb == ScriptVerb::kMouseButton;
}

// Runs a tick of the pending wait; false while it goes on.
bool PendingWaitDone() {
    PendingWait& wait = g_run.wait;
    const bool holds =
        WaitsForHeldKeys(wait.command.verb) ? HeldKeysHeld(wait) : ConditionHolds(wait.command);
    if (holds) {
        wait.active = false;
        // Keys sent before a menu's own loop runs would reach the window under it.
        if (wait.command.verb == ScriptVerb::kWaitMenu) {
            g_run.resumeAt = GetTickCount() + kMenuSettleMilliseconds;
        }
        return true;
    }
    if (static_cast<LONG>(GetTickCount() - wait.deadline) >= 0) {
        wait.active = false;
        ++g_run.errors;
        WriteOutputLine("error " + std::to_string(wait.line) + ": " + WhatDidNotHappen(wait.command));
        return true;
    }
    return false;
}

void CALLBACK ScriptTick(HWND, UINT, UINT_PTR, DWORD);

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
        case ScriptVerb::kNames:
            ListWindowNames();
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
        case ScriptVerb::kWaitNoMenu:
        case ScriptVerb::kWaitWindow:
        case ScriptVerb::kWaitNoWindow:
        case ScriptVerb::kWaitIcons:
        case ScriptVerb::kWaitPlace:
        case ScriptVerb::kWaitName:
        case ScriptVerb::kWaitKey:
        case ScriptVerb::kWaitStamp:
        case ScriptVerb::kWaitPaints:
        case ScriptVerb::kWaitDrawn:
        case ScriptVerb::kWaitStill:
        case ScriptVerb::kWaitPixel:
            StartWait(command, lineNumber, static_cast<DWORD>(command.budgetMs));
            return 0;
        case ScriptVerb::kWaitUpdate:
            StartWait(command, lineNumber, static_cast<DWORD>(command.budgetMs));
            return 0;
        case ScriptVerb::kStamp:
            g_run.stamps[command.text] = LookAtFile(command.text);
            return 0;
        case ScriptVerb::kKey: {
            std::vector<unsigned>& held = g_run.heldKeys;
            held.erase(std::remove(held.begin(), held.end(), command.virtualKey), held.end());
            if (command.press != Press::kUp) SendKey(command.virtualKey, false);
            if (command.press != Press::kDown) SendKey(command.virtualKey, true);
            if (command.press == Press::kDown) {
                held.push_back(command.virtualKey);
                StartWait(command, lineNumber, kKeyHoldBudget);
            }
            return kInputSettleMilliseconds;
        }
        case ScriptVerb::kType:
            TypeText(command.text);
            return kInputSettleMilliseconds;
        case ScriptVerb::kMouseMove:
            MoveMouse(command.numbers[0], command.numbers[1]);
            return kInputSettleMilliseconds;
        case ScriptVerb::kMouseButton:
            // A press can activate the window under the pointer, which can let
            // the held keys go: a click with keys held becomes a press, the
            // wait for the held keys, and a release.
            if (command.press == Press::kBoth && !g_run.heldKeys.empty()) {
                SplitClick(command, lineNumber);
                return 0;
            }
            if (command.press != Press::kUp) PressMouse(command.rightButton, false);
            if (command.press != Press::kDown) PressMouse(command.rightButton, true);
            if (command.press == Press::kDown && !g_run.heldKeys.empty()) {
                StartWait(command, lineNumber, kKeyHoldBudget);
            }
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
        case ScriptVerb::kWakeups:
            WriteOutputLine("wakeups " + std::to_string(g_pluginWakeups) +
                            " timers=" + std::to_string(g_pluginTimerWakeups));
            return 0;
        case ScriptVerb::kClock:
            WriteClockLine();
            return 0;
        case ScriptVerb::kLastDrawn:
            WriteLastDrawnLine();
            return 0;
        case ScriptVerb::kGaps:
            WriteGapsLine();
            return 0;
        case ScriptVerb::kWoken:
            WriteWokenLine();
            CountSentMessages();
            return 0;
        case ScriptVerb::kIdle:
            // One tick at the end instead of one every few milliseconds.
            KillTimer(nullptr, g_run.timer);
            g_run.timer = SetTimer(nullptr, 0, static_cast<UINT>(std::max(command.numbers[0], 1)), ScriptTick);
            g_run.idling = true;
            return static_cast<DWORD>(command.numbers[0]);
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
    if (g_run.idling) {
        g_run.idling = false;
        KillTimer(nullptr, g_run.timer);
        g_run.timer = SetTimer(nullptr, 0, kTickMilliseconds, ScriptTick);
        g_run.resumeAt = GetTickCount();
    }
    if (static_cast<LONG>(GetTickCount() - g_run.resumeAt) < 0) return;
    if (g_run.wait.active) {
        PendingWaitDone();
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
    g_lastTaken = Ticks();  // the plugins' start counts as a gap
    g_longestGap = 0;
}

void StopWindowTracking() {
    if (g_creationHook) UnhookWindowsHookEx(g_creationHook);
    g_creationHook = nullptr;
    if (g_messageHook) UnhookWindowsHookEx(g_messageHook);
    g_messageHook = nullptr;
    if (g_sentHook) UnhookWindowsHookEx(g_sentHook);
    g_sentHook = nullptr;
    g_pluginPaints = 0;
    g_pluginWakeups = 0;
    g_pluginTimerWakeups = 0;
    g_createdWindows.clear();
}

}  // namespace korvane
