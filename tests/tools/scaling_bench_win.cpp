// How the plugin's costs grow with the number of icons, each beside a floor
// measured in the same run:
//  - start-up per icon at 100, 1,000, 2,500, 5,000 and 10,000 icons, from
//    LoadSettings until every window has painted once, beside creating and
//    showing as many bare layered windows with one blank update each; every
//    run starts after the windows of the run before are gone;
//  - a Ctrl+drag step (one position change of an icon window) with icon
//    snapping on, beside the same step with snapping off;
//  - the window-to-icon lookup that starts every message.
// Each figure is the median of REPEATS runs (5 unless given).
//   scaling_bench.exe [REPEATS [LARGEST_SET]]
#include <windows.h>

#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "common/win32_guards_win.h"
#include "icons/icon_geometry.h"
#include "icons/icon_set_win.h"
#include "icons/settings_format.h"
#include "icons/settings_win.h"
#include "plugin/plugin_exports.h"
#include "rc_store.h"
#include "state/plugin_state.h"
#include "support/bench_clock_win.h"
#include "support/bench_host_win.h"
#include "support/bench_icons_win.h"
#include "support/fake_host.h"
#include "window/render_win.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr char kBareClass[] = "QuilletScalingBare";
constexpr int kDragSteps = 400;

// Every message, paints included, until the queue is empty.
void Drain() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void RemoveIcons() {
    DestroyIcons();
    Drain();
}

// LoadSettings as the shell's start calls it, in a turn of its own, with the
// file not parsed yet; then every first paint.
double StartUpSeconds(int expected) {
    RemoveIcons();
    RcClearCache();
    RcNewTurn();
    const double start = Seconds();
    LoadSettings();
    Drain();
    const double elapsed = Seconds() - start;
    if (static_cast<int>(g_icons.size()) != expected) {
        std::printf("  (loaded %u icons, expected %d)\n", static_cast<unsigned>(g_icons.size()),
                    expected);
    }
    return elapsed;
}

// What no icon window can do without: a layered popup created and shown, and
// one blank canvas of its edge presented.
double BareWindowsSeconds(int count) {
    const int edge = IconWindowEdge(32, g_style);
    std::vector<HWND> windows;
    windows.reserve(static_cast<std::size_t>(count));
    const double start = Seconds();
    for (int i = 0; i < count; ++i) {
        HWND window = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kBareClass, nullptr,
                                      WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, SpreadX(i),
                                      SpreadY(i), edge, edge, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
        ShowWindow(window, SW_SHOW);
        GdipBitmap canvas;
        GdipCreateBitmapFromScan0(edge, edge, 0, PixelFormat32bppARGB, nullptr, canvas.Put());
        PresentCanvas(window, canvas.Get(), SpreadX(i), SpreadY(i), false);
        windows.push_back(window);
    }
    Drain();
    const double elapsed = Seconds() - start;
    for (HWND window : windows) DestroyWindow(window);
    Drain();
    return elapsed;
}

// One icon moved step by step through the crowd, as a drag moves it.
double DragStepSeconds(bool snapIcons) {
    g_settings.snapIcons = snapIcons;
    const HWND moving = g_icons[0].hwnd;
    const int edge = IconWindowEdge(g_icons[0].size, g_style);
    const double start = Seconds();
    for (int step = 0; step < kDragSteps; ++step) {
        SetWindowPos(moving, nullptr, 200 + step % 300, 150 + (step * 7) % 400, edge, edge,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    const double elapsed = Seconds() - start;
    g_settings.snapIcons = 0;
    return elapsed / kDragSteps;
}

// Every window of the set looked up once, in set order.
double LookupSeconds() {
    const std::size_t count = g_icons.size();
    std::vector<HWND> windows;
    for (const IconEntry& icon : g_icons) windows.push_back(icon.hwnd);
    int found = 0;
    const double start = Seconds();
    for (int round = 0; round < 10; ++round) {
        for (HWND window : windows) found += FindIconIndex(window) >= 0;
    }
    const double elapsed = Seconds() - start;
    if (found != static_cast<int>(10 * count)) std::printf("  (lookups failed)\n");
    return elapsed / (10.0 * static_cast<double>(count));
}

struct Row {
    int icons;
    double startUpPerIcon, barePerIcon, dragStep, bareStep, lookup;
};

void PrintRow(const Row& row) {
    std::printf("%5d | %16.4f | %12.4f | %5.2f | %12.4f | %12.4f | %5.2f | %9.3f\n", row.icons,
                row.startUpPerIcon * 1e3, row.barePerIcon * 1e3,
                row.startUpPerIcon / row.barePerIcon, row.dragStep * 1e3, row.bareStep * 1e3,
                row.dragStep / row.bareStep, row.lookup * 1e6);
    std::printf("bench startup_ms_per_icon_%d %.4f\n", row.icons, row.startUpPerIcon * 1e3);
    std::printf("bench startup_bare_ms_per_icon_%d %.4f\n", row.icons, row.barePerIcon * 1e3);
    std::printf("bench drag_step_ms_%d %.4f\n", row.icons, row.dragStep * 1e3);
    std::printf("bench drag_bare_step_ms_%d %.4f\n", row.icons, row.bareStep * 1e3);
    std::printf("bench lookup_us_%d %.4f\n", row.icons, row.lookup * 1e6);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = std::max(1, argc > 1 ? std::atoi(argv[1]) : 5);
    const int largest = argc > 2 ? std::atoi(argv[2]) : 10000;
    const std::string settingsPath = ProgramDirectory() + "quillet.rc";
    if (FileExistsOnDisk(settingsPath) || FileExistsOnDisk(ProgramDirectory() + "quilletrc")) {
        std::printf("a settings file lies beside the program; the benchmark would overwrite it\n");
        return 1;
    }

    RegisterBareClass(kBareClass);

    TempFolder folder;
    StartBenchHost(folder);
    RcCheckStampsOncePerTurn(true);  // as korvane.exe reads files
    HINSTANCE instance = GetModuleHandleA(nullptr);
    RcNewTurn();
    if (beginPlugin(instance) != 0) {
        std::printf("beginPlugin failed\n");
        return 1;
    }

    std::printf("Scaling under Wine, recording host; medians of %d runs. Start-up = LoadSettings\n"
                "until every first paint is done; bare = CreateWindowExA (layered popup) +\n"
                "ShowWindow + one blank UpdateLayeredWindow. Drag step = one SetWindowPos of an\n"
                "icon window; bare step = the same with icon snapping off.\n\n",
                repeats);
    std::printf("icons | start-up/icon ms | bare/icon ms | ratio | drag step ms | bare step ms |"
                " ratio | lookup us\n");
    // Each row is printed when it is measured, with its figures for
    // scripts/bench.sh, one "bench NAME VALUE" a line.
    std::printf("bench scaling_runs %d\n", repeats);
    std::fflush(stdout);
    bool warmedUp = false;
    for (int count : {100, 1000, 2500, 5000, 10000}) {
        if (count > largest) break;
        WriteTextFile(settingsPath, FormatSettingsFile(g_settings, BenchIcons(count), true));
        std::fprintf(stderr, "measuring %d icons, %d runs...\n", count, repeats);
        if (!warmedUp) {
            BareWindowsSeconds(count);
            StartUpSeconds(count);
            warmedUp = true;
        }
        std::vector<double> startUps, bares, drags, bareSteps, lookups;
        for (int r = 0; r < repeats; ++r) {
            // The two sides take turns going first; each starts with no
            // window of the other left.
            if (r % 2) bares.push_back(BareWindowsSeconds(count) / count);
            startUps.push_back(StartUpSeconds(count) / count);
            DragStepSeconds(true);  // warm
            drags.push_back(DragStepSeconds(true));
            bareSteps.push_back(DragStepSeconds(false));
            lookups.push_back(LookupSeconds());
            if (!(r % 2)) {
                RemoveIcons();
                bares.push_back(BareWindowsSeconds(count) / count);
            }
        }
        RemoveIcons();
        PrintRow(Row{count, Median(startUps), Median(bares), Median(drags), Median(bareSteps),
                     Median(lookups)});
    }
    endPlugin(instance);
    DeleteFileA(settingsPath.c_str());
    DeleteFileA((settingsPath + ".bak").c_str());
    return 0;
}
