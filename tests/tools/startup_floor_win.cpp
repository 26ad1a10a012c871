// The least a program can do to put the benchmark's icons on the screen: one
// layered popup a line of LIST ("X Y EDGE PICTURE"), each picture file decoded
// once with GDI+ and drawn scaled into a canvas of the window's edge with a
// border of BORDER pixels, and one UpdateLayeredWindow each. With --blank no
// picture is read and the canvas stays clear. Prints, each on a line:
//   clock MICROSECONDS     the wall clock once the last window is drawn
//   memory pagefile=BYTES  the process's memory then
// then, with --idle MS, "idle start", the messages its thread took while it
// waited MS milliseconds ("wakeups N"), how many of them were the system's
// pointer tracking ("tracking N": Wine's WM_SYSTIMER that polls it, and the
// hover and leave messages it posts), and "idle end". With --track-leave each
// window asks to be told when the pointer leaves it (TrackMouseEvent,
// TME_LEAVE) at every move of the pointer over it, as an icon does for its
// highlight.
//   startup_floor.exe LIST BORDER [--blank] [--track-leave] [--idle MS]
#include <windows.h>

#include <gdiplus.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/win32_guards_win.h"
#include "common/wide_text_win.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr char kClass[] = "QuilletStartupFloor";
constexpr UINT kSystemTimer = 0x0118;  // WM_SYSTIMER, Wine's timers of its own

bool IsPointerTracking(UINT message) {
    return message == kSystemTimer || message == WM_NCMOUSEHOVER || message == WM_MOUSEHOVER ||
           message == WM_NCMOUSELEAVE || message == WM_MOUSELEAVE;
}

bool g_trackLeave = false;

LRESULT CALLBACK FloorWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_trackLeave && (message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE)) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE | (message == WM_NCMOUSEMOVE ? TME_NONCLIENT : 0u),
                                 window, HOVER_DEFAULT};
        TrackMouseEvent(&track);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

struct Placed {
    int x = 0, y = 0, edge = 0;
    std::string picture;
};

std::vector<Placed> ReadList(const char* path) {
    std::vector<Placed> placed;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        Placed item;
        if (!(fields >> item.x >> item.y >> item.edge)) continue;
        std::getline(fields >> std::ws, item.picture);
        placed.push_back(item);
    }
    return placed;
}

void PrintClock() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const unsigned long long since1601 =
        (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    std::printf("clock %llu\n", since1601 / 10 - 11644473600ULL * 1000000ULL);
}

void PrintMemory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    std::printf("memory pagefile=%lu workingset=%lu\n", static_cast<unsigned long>(counters.PagefileUsage),
                static_cast<unsigned long>(counters.WorkingSetSize));
}

bool Present(HWND window, GpBitmap* canvas, int x, int y, int edge) {
    ScreenDc screen;
    MemoryDc memory(CreateCompatibleDC(screen.Get()));
    GdiBitmap bitmap;
    GdipCreateHBITMAPFromBitmap(canvas, bitmap.Put(), 0);
    SelectedObject selected(memory.Get(), bitmap.Get());
    POINT destination{x, y}, origin{0, 0};
    SIZE size{edge, edge};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return UpdateLayeredWindow(window, screen.Get(), &destination, &size, memory.Get(), &origin, 0,
                               &blend, ULW_ALPHA) != FALSE;
}

// Takes every message that comes for `milliseconds`; gives how many came,
// and how many of them were the system's pointer tracking.
unsigned long IdleFor(DWORD milliseconds, unsigned long& tracking) {
    unsigned long taken = 0;
    tracking = 0;
    const DWORD end = GetTickCount() + milliseconds;
    for (;;) {
        const LONG left = static_cast<LONG>(end - GetTickCount());
        if (left <= 0) break;
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left), QS_ALLINPUT) !=
            WAIT_OBJECT_0)
            continue;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            ++taken;
            if (IsPointerTracking(message.message)) ++tracking;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    return taken;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: startup_floor.exe LIST BORDER [--blank] [--track-leave] [--idle MS]\n");
        return 2;
    }
    const std::vector<Placed> placed = ReadList(argv[1]);
    const int border = std::atoi(argv[2]);
    bool blank = false;
    int idleMs = -1;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--blank") == 0) blank = true;
        if (std::strcmp(argv[i], "--track-leave") == 0) g_trackLeave = true;
        if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc) idleMs = std::atoi(argv[++i]);
    }

    GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (GdiplusStartup(&token, &input, nullptr) != Ok) return 1;
    int drawn = 0;
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = FloorWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kClass;
        RegisterClassA(&windowClass);

        std::map<std::string, GdipBitmap> pictures;  // each file decoded once
        std::vector<HWND> windows;
        for (const Placed& item : placed) {
            GpBitmap* picture = nullptr;
            if (!blank && !item.picture.empty()) {
                auto [slot, isNew] = pictures.try_emplace(item.picture);
                if (isNew) GdipCreateBitmapFromFile(WideText(item.picture.c_str()).c_str(), slot->second.Put());
                picture = slot->second.Get();
            }
            HWND window = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kClass, nullptr, WS_POPUP,
                                          item.x, item.y, item.edge, item.edge, nullptr, nullptr,
                                          GetModuleHandleA(nullptr), nullptr);
            if (!window) continue;
            windows.push_back(window);
            GdipBitmap canvas;
            GdipCreateBitmapFromScan0(item.edge, item.edge, 0, PixelFormat32bppARGB, nullptr, canvas.Put());
            if (picture) {
                GdipGraphics graphics;
                GdipGetImageGraphicsContext(canvas.Get(), graphics.Put());
                GdipDrawImageRectI(graphics.Get(), picture, border, border, item.edge - 2 * border,
                                   item.edge - 2 * border);
            }
            ShowWindow(window, SW_SHOWNOACTIVATE);
            drawn += Present(window, canvas.Get(), item.x, item.y, item.edge);
        }
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        PrintClock();
        PrintMemory();
        std::printf("drawn %d of %u\n", drawn, static_cast<unsigned>(placed.size()));
        std::fflush(stdout);
        if (idleMs >= 0) {
            std::printf("idle start\n");
            std::fflush(stdout);
            unsigned long tracking = 0;
            const unsigned long wakeups = IdleFor(static_cast<DWORD>(idleMs), tracking);
            std::printf("wakeups %lu\ntracking %lu\nidle end\n", wakeups, tracking);
            std::fflush(stdout);
        }
        for (HWND window : windows) DestroyWindow(window);
    }
    GdiplusShutdown(token);
    return drawn == static_cast<int>(placed.size()) ? 0 : 1;
}
