// Hover benchmark: the time of one hover enter and leave of a 48-pixel icon
// (the two repaints it causes, with the pointer tracking) beside two plain
// paints of the same icon, in the same run, as the median of several rounds;
// then the process's memory before and after 10,000 hover cycles. Prints
// figures only.
//   hover_bench.exe [CYCLES_FOR_TIMING [CYCLES_FOR_MEMORY]]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/fixed_text.h"
#include "icons/icon_set_win.h"
#include "plugin/plugin_exports.h"
#include "state/plugin_state.h"
#include "support/bench_clock_win.h"
#include "support/bench_host_win.h"
#include "support/bench_paint_win.h"
#include "support/fake_host.h"
#include "support/render_support.h"
#include "window/hover_win.h"
#include "window/render_win.h"

namespace {

constexpr int kSize = 48;
constexpr int kRounds = 7;
constexpr int kMemoryCycles = 10000;

// As the window procedure does it: the pointer comes, the icon repaints
// highlighted, the pointer goes, the icon repaints plain. The paints are
// called directly so that hidden windows paint too.
void HoverCycles(HWND window, int count) {
    for (int i = 0; i < count; ++i) {
        HoverOnPointerMove(window);
        PaintIcon(window, g_icons[0]);
        HoverOnPointerLeave(window);
        PaintIcon(window, g_icons[0]);
        PumpMessages();  // the leave notices the tracking posts
    }
}

void TwoPaints(HWND window, int count) {
    for (int i = 0; i < count; ++i) {
        PaintIcon(window, g_icons[0]);
        PaintIcon(window, g_icons[0]);
        PumpMessages();
    }
}

template <typename Run>
double MedianMs(Run run, HWND window, int count) {
    std::vector<double> rounds;
    for (int round = 0; round < kRounds; ++round) {
        const double start = Seconds();
        run(window, count);
        rounds.push_back((Seconds() - start) * 1000.0 / count);
    }
    return Median(rounds);
}

}  // namespace

int main(int argc, char** argv) {
    const int timedCycles = argc > 1 ? std::atoi(argv[1]) : 150;
    const int memoryCycles = argc > 2 ? std::atoi(argv[2]) : kMemoryCycles;
    TempFolder folder;
    if (!StartPaintBench(folder)) return 1;

    Pixels picture = BenchPicture(kSize);
    WritePng(folder.File("bench.png"), picture);
    IconEntry entry = BenchEntry(kSize);
    CopyText(entry.cmd, "C:\\Tools\\app.exe");
    CopyText(entry.ico, folder.File("bench.png").c_str());
    CreateIconWindow(entry);
    PumpMessages();
    const HWND window = g_icons[0].hwnd;

    HoverCycles(window, 20);
    TwoPaints(window, 20);
    const double paintsMs = MedianMs(TwoPaints, window, timedCycles);
    const double hoverMs = MedianMs(HoverCycles, window, timedCycles);
    std::printf("hover of a %d-pixel icon under Wine, median of %d rounds of %d\n", kSize, kRounds,
                timedCycles);
    std::printf("  %-28s %8.3f ms\n", "two paints (the floor)", paintsMs);
    std::printf("  %-28s %8.3f ms  %5.2fx floor\n", "hover enter + leave", hoverMs, hoverMs / paintsMs);

    ShowWindow(window, SW_HIDE);
    PumpMessages();
    HoverCycles(window, 200);
    const SIZE_T before = PagefileUsage();
    HoverCycles(window, memoryCycles);
    const SIZE_T after = PagefileUsage();
    const double growthKb = (static_cast<double>(after) - static_cast<double>(before)) / 1024.0;
    std::printf("memory (PagefileUsage) around %d hover cycles, window hidden: before %zu KB, after %zu KB, "
                "growth %.1f KB\n",
                memoryCycles, before / 1024, after / 1024, growthKb);
    endPlugin(GetModuleHandleA(nullptr));
    std::printf("bench hover_ms_two_paints %.4f\n", paintsMs);
    std::printf("bench hover_ms_enter_leave %.4f\n", hoverMs);
    std::printf("bench hover_cycles_for_memory %d\n", memoryCycles);
    std::printf("bench hover_growth_kb %.1f\n", growthKb);
    return 0;
}
