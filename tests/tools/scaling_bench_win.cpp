// How the plugin's costs grow with the number of icons, each beside a floor
// measured in the same run, at 100, 1,000 and 10,000 icons (each set loaded
// once, in a process that started none before it):
//  - a Ctrl+drag step (one position change of an icon window) with icon
//    snapping on and off, beside the same step of a bare layered window of
//    the same edge (one that does nothing of its own) among the same crowd,
//    each in one user move as the move loop runs it; the bare window made
//    after the icons and never drawn, and one made before them and drawn
//    once with the moved icon's pixels, which lies where that icon lies
//    (below every other icon, in Wine's order of windows and in the X
//    server's); and the moved icon's own window with a bare window's
//    procedure, so that what the plugin does per step is told from what
//    moving that window costs;
//  - the window-to-icon lookup that starts every message;
//  - the snapping of those steps alone, without a window moved, and the
//    first step of a move with snapping (which looks at the whole set);
// Each figure is the median of REPEATS rounds (5 unless given), the sides
// taking turns. A set that does not load whole, or a settings file changed
// under the run, prints "spoiled" lines.
//   scaling_bench.exe [REPEATS [LARGEST_SET]]
#include <windows.h>

#include <gdiplus.h>

#include <algorithm>
#include <cstdint>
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
#include "support/render_support.h"
#include "window/icon_window_win.h"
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
// file not parsed yet; then every first paint. False when the set is not
// whole.
bool LoadSet(int expected) {
    RemoveIcons();
    RcClearCache();
    RcNewTurn();
    LoadSettings();
    Drain();
    return static_cast<int>(g_icons.size()) == expected;
}

// One window moved step by step through the crowd, as the move loop of a
// Ctrl+drag moves it, in one user move from its first step on: the first
// icon, or a bare window of its edge. The icon's stored place is put back
// and the save the move asked for is called off, so that the set and its
// file stay as loaded. firstStep, when given, gets the first step's time.
double DragStepSeconds(bool snapIcons, HWND bare = nullptr, double* firstStep = nullptr) {
    g_settings.snapIcons = snapIcons;
    const HWND moving = bare ? bare : g_icons[0].hwnd;
    const int edge = IconWindowEdge(g_icons[0].size, g_style);
    const int32_t storedX = g_icons[0].x, storedY = g_icons[0].y;
    const double start = Seconds();
    {
        UserMoveScope userMove(moving);
        for (int step = 0; step < kDragSteps; ++step) {
            SetWindowPos(moving, nullptr, 200 + step % 300, 150 + (step * 7) % 400, edge, edge,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            if (step == 0 && firstStep) *firstStep = Seconds() - start;
        }
    }
    const double elapsed = Seconds() - start;
    g_settings.snapIcons = 0;
    g_icons[0].x = storedX;
    g_icons[0].y = storedY;
    KillTimer(g_plugin.controllerWindow, kAutosaveTimer);
    return elapsed / kDragSteps;
}

// The same drag of the first icon's window, with snapping off, while the
// window's procedure is a bare window's: what moving that window costs,
// without the plugin.
double PlainProcedureStepSeconds() {
    const HWND moving = g_icons[0].hwnd;
    const LONG_PTR procedure =
        SetWindowLongPtrA(moving, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcA));
    const double step = DragStepSeconds(false, moving);
    SetWindowLongPtrA(moving, GWLP_WNDPROC, procedure);
    return step;
}

// A bare layered window of the edge at (x, y), shown, never drawn.
HWND MakeBareWindow(int x, int y, int edge, DWORD style = WS_POPUP) {
    HWND window = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kBareClass, nullptr, style, x, y,
                                  edge, edge, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window) ShowWindow(window, SW_SHOWNOACTIVATE);
    return window;
}

// The same, given one layered update of an opaque grey canvas: the first
// update that shows a pixel is what puts a layered window on the X server's
// screen, on top of its stacking order (a window never drawn, or drawn only
// with transparent pixels, is not on it, and Wine moves it for less).
HWND MakeDrawnBareWindow(int x, int y, int edge) {
    HWND window = MakeBareWindow(x, y, edge, WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    if (!window) return nullptr;
    GdipBitmap canvas;
    GdipCreateBitmapFromScan0(edge, edge, 0, PixelFormat32bppARGB, nullptr, canvas.Put());
    bool cleared = false;
    if (canvas) {
        GdipGraphics graphics;
        cleared = GdipGetImageGraphicsContext(canvas.Get(), graphics.Put()) == Ok &&
                  GdipGraphicsClear(graphics.Get(), 0xFF808080) == Ok;
    }
    if (!cleared || !PresentCanvas(window, canvas.Get(), x, y, false)) {
        DestroyWindow(window);
        return nullptr;
    }
    return window;
}

// One layered update of the window with the frame of the first icon, the
// pixels its own window shows (the X server takes a window's shape from
// them): false when there is no frame or the update fails.
bool ShowFirstIconsFrame(HWND window) {
    RECT place{};
    GetWindowRect(window, &place);
    const int edge = place.right - place.left;
    std::vector<uint32_t> frame;
    if (edge != IconWindowEdge(g_icons[0].size, g_style) ||
        !ComposeIconFrame(g_icons[0].hwnd, g_icons[0], frame) ||
        frame.size() != static_cast<std::size_t>(edge) * edge) {
        return false;
    }
    BITMAPINFO info = TopDownArgbInfo(edge, edge);
    ScreenDc screen;
    MemoryDc memory(CreateCompatibleDC(screen.Get()));
    void* bits = nullptr;
    GdiBitmap bitmap(CreateDIBSection(memory.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!memory || !bitmap || !bits) return false;
    std::copy(frame.begin(), frame.end(), static_cast<uint32_t*>(bits));
    SelectedObject selected(memory.Get(), bitmap.Get());
    POINT destination{place.left, place.top}, origin{0, 0};
    SIZE size{edge, edge};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return UpdateLayeredWindow(window, screen.Get(), &destination, &size, memory.Get(), &origin, 0,
                               &blend, ULW_ALPHA) != FALSE;
}

// Of the steps of a drag with snapping: those that snapping moved, and those
// that it left where the step before it ended, so that the window did not
// move at all (a dense crowd holds a window in place for a few steps).
struct SnapSteps {
    int snapped = 0;
    int unmoved = 0;
};

// The snapping of the same steps alone, without moving a window: what the
// plugin adds to each step, the first one (which looks at the whole set)
// included.
double SnapOnlySeconds(SnapSteps* stepsSeen = nullptr) {
    g_settings.snapIcons = 1;
    const HWND moving = g_icons[0].hwnd;
    const int edge = IconWindowEdge(g_icons[0].size, g_style);
    SnapSteps counts;
    POINT last = {INT32_MIN, INT32_MIN};
    const double start = Seconds();
    {
        UserMoveScope userMove(moving);
        for (int step = 0; step < kDragSteps; ++step) {
            WINDOWPOS position = {moving, nullptr, 200 + step % 300, 150 + (step * 7) % 400,
                                  edge, edge, SWP_NOZORDER | SWP_NOACTIVATE};
            SnapToIcons(moving, &position);
            counts.snapped += position.x != 200 + step % 300 || position.y != 150 + (step * 7) % 400;
            counts.unmoved += position.x == last.x && position.y == last.y;
            last = {position.x, position.y};
        }
    }
    const double elapsed = Seconds() - start;
    g_settings.snapIcons = 0;
    if (stepsSeen) *stepsSeen = counts;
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
    double dragStep, unsnappedStep, bareStep, lookup, firstStep, snapOnly, bareBelowStep,
        plainProcedureStep;
    SnapSteps steps;
};

void PrintRow(const Row& row) {
    std::printf("%5d | %12.4f | %14.4f | %12.4f | %5.2f | %9.3f\n", row.icons, row.dragStep * 1e3,
                row.unsnappedStep * 1e3, row.bareStep * 1e3, row.dragStep / row.bareStep,
                row.lookup * 1e6);
    std::printf("bench drag_step_ms_%d %.4f\n", row.icons, row.dragStep * 1e3);
    std::printf("bench drag_unsnapped_step_ms_%d %.4f\n", row.icons, row.unsnappedStep * 1e3);
    std::printf("bench drag_bare_step_ms_%d %.4f\n", row.icons, row.bareStep * 1e3);
    std::printf("bench drag_bare_below_step_ms_%d %.4f\n", row.icons, row.bareBelowStep * 1e3);
    std::printf("bench drag_plain_procedure_step_ms_%d %.4f\n", row.icons, row.plainProcedureStep * 1e3);
    std::printf("bench lookup_us_%d %.4f\n", row.icons, row.lookup * 1e6);
    std::printf("bench drag_first_step_ms_%d %.4f\n", row.icons, row.firstStep * 1e3);
    std::printf("bench snap_only_us_%d %.4f\n", row.icons, row.snapOnly * 1e6);
    std::printf("bench drag_snapped_steps_%d %d\n", row.icons, row.steps.snapped);
    std::printf("bench drag_unmoved_steps_%d %d\n", row.icons, row.steps.unmoved);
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

    std::printf("Scaling under Wine, recording host; medians of %d rounds. Drag step = one\n"
                "SetWindowPos of an icon window among the set; bare = the same of a layered\n"
                "window that does nothing of its own, of the same edge.\n\n",
                repeats);
    std::printf("icons | drag step ms | unsnapped ms | bare step ms | ratio | lookup us\n");
    // Each row is printed when it is measured, with its figures for
    // scripts/bench.sh, one "bench NAME VALUE" a line.
    std::printf("bench scaling_runs %d\n", repeats);
    std::fflush(stdout);
    const int sets[] = {100, 1000, 10000};
    int lastSet = 0;
    for (int count : sets) {
        if (count <= largest) lastSet = count;
    }
    for (int count : sets) {
        if (count > largest) break;
        const std::string bytes = FormatSettingsFile(g_settings, BenchIcons(count), true);
        WriteTextFile(settingsPath, bytes);
        std::fprintf(stderr, "loading %d icons, then %d rounds...\n", count, repeats);
        const double loadStart = Seconds();
        // Made and drawn before the icons, so that every icon lies above it
        // on the X server, then drawn with the first icon's pixels once that
        // icon is there and put right below it in Wine's order of windows.
        HWND bareBelow = MakeDrawnBareWindow(200, 150, IconWindowEdge(BenchIcons(1)[0].size, g_style));
        if (!LoadSet(count)) {
            std::printf("spoiled drag_step_ms_%d loaded %u icons, expected %d\n", count,
                        static_cast<unsigned>(g_icons.size()), count);
            if (bareBelow) DestroyWindow(bareBelow);
            continue;
        }
        const int edge = IconWindowEdge(g_icons[0].size, g_style);
        HWND bare = MakeBareWindow(200, 150, edge);
        const bool bareBelowDrawn = bareBelow && ShowFirstIconsFrame(bareBelow) &&
                                    SetWindowPos(bareBelow, g_icons[0].hwnd, 0, 0, 0, 0,
                                                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Drain();
        if (!bareBelowDrawn || GetWindow(g_icons[0].hwnd, GW_HWNDNEXT) != bareBelow) {
            std::printf("spoiled drag_bare_below_step_ms_%d no drawn bare window lies right below icon 0\n",
                        count);
        }
        const double roundsStart = Seconds();
        std::vector<double> drags, unsnapped, bareSteps, lookups, firstSteps, snapOnly, bareBelowSteps,
            plainProcedureSteps;
        DragStepSeconds(true);  // warm
        DragStepSeconds(false, bare);
        DragStepSeconds(false, bareBelow);
        PlainProcedureStepSeconds();
        SnapSteps steps;
        SnapOnlySeconds(&steps);
        for (int r = 0; r < repeats; ++r) {
            if (r % 2) bareSteps.push_back(DragStepSeconds(false, bare));
            double firstStep = 0;
            drags.push_back(DragStepSeconds(true, nullptr, &firstStep));
            firstSteps.push_back(firstStep);
            unsnapped.push_back(DragStepSeconds(false));
            lookups.push_back(LookupSeconds());
            bareBelowSteps.push_back(DragStepSeconds(false, bareBelow));
            snapOnly.push_back(SnapOnlySeconds());
            plainProcedureSteps.push_back(PlainProcedureStepSeconds());
            if (!(r % 2)) bareSteps.push_back(DragStepSeconds(false, bare));
        }
        const double removeStart = Seconds();
        DestroyWindow(bare);
        DestroyWindow(bareBelow);
        if (ReadTextFile(settingsPath) != bytes) {
            std::printf("spoiled drag_step_ms_%d the settings file changed under the run\n", count);
        }
        const Row row{count,
                      Median(drags),
                      Median(unsnapped),
                      Median(bareSteps),
                      Median(lookups),
                      Median(firstSteps),
                      Median(snapOnly),
                      Median(bareBelowSteps),
                      Median(plainProcedureSteps),
                      steps};
        std::fprintf(stderr, "%d icons: loaded in %.1f s, rounds %.1f s\n", count,
                     roundsStart - loadStart, removeStart - roundsStart);
        if (count == lastSet) {
            PrintRow(row);
            break;
        }
        RemoveIcons();
        std::fprintf(stderr, "%d icons removed in %.1f s\n", count, Seconds() - removeStart);
        PrintRow(row);
    }
    DeleteFileA(settingsPath.c_str());
    DeleteFileA((settingsPath + ".bak").c_str());
    // The last set is left to the end of the process, which takes its windows
    // down at once: one by one, 10,000 of them take Wine minutes, and nothing
    // is measured after them.
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 0);
    return 0;
}
