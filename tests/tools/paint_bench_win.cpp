// Paint benchmark: the time of one PaintIcon of a 48-pixel icon from a PNG, an
// ICO, an EXE and with a caption, beside the floor of presenting a blank
// canvas of the same size with UpdateLayeredWindow; then the process's memory
// before and after 10,000 paints of each source. Prints figures only.
//   paint_bench.exe [PAINTS_FOR_TIMING [PAINTS_FOR_MEMORY]]
#include <windows.h>

#include <gdiplus.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "common/win32_guards_win.h"
#include "icons/icon_geometry.h"
#include "icons/icon_set_win.h"
#include "plugin/plugin_exports.h"
#include "state/plugin_state.h"
#include "support/bench_clock_win.h"
#include "support/bench_host_win.h"
#include "support/bench_paint_win.h"
#include "support/fake_host.h"
#include "support/render_support.h"
#include "window/render_win.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr int kSize = 48;
constexpr int kLeakPaints = 10000;

struct Source {
    const char* name;
    const char* key;  // in the "bench" lines
    int index;        // into the icon set
};

void PaintTimes(int index, int count) {
    for (int i = 0; i < count; ++i) {
        IconEntry& entry = g_icons[static_cast<size_t>(index)];
        PaintIcon(entry.hwnd, entry);
    }
}

// The least a paint can do: a blank canvas of the icon's edge, presented.
void PresentBlank(HWND window, int count) {
    const int edge = IconWindowEdge(kSize, g_style);
    for (int i = 0; i < count; ++i) {
        GdipBitmap canvas;
        GdipCreateBitmapFromScan0(edge, edge, 0, PixelFormat32bppARGB, nullptr, canvas.Put());
        PresentCanvas(window, canvas.Get(), 100, 100, false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int timedPaints = argc > 1 ? std::atoi(argv[1]) : 2000;
    TempFolder folder;
    if (!StartPaintBench(folder)) return 1;

    Pixels picture = BenchPicture(kSize);
    WritePng(folder.File("bench.png"), picture);
    IconImage icon{picture, {}};
    WriteIconFile(folder.File("bench.ico"), {icon});
    WriteProgramWithIcon(folder.File("bench.exe"), {icon, OpaqueIcon(32, 0xFF20C040u)});

    IconEntry base = BenchEntry(kSize);
    CopyText(base.captionFont, "Arial");
    base.captionSize = 11;
    base.captionWeight = 40;
    IconEntry png = base, ico = base, exe = base, captioned = base;
    CopyText(png.ico, folder.File("bench.png").c_str());
    CopyText(ico.ico, folder.File("bench.ico").c_str());
    CopyText(exe.cmd, folder.File("bench.exe").c_str());
    captioned = png;
    CopyText(captioned.caption, "Bench");
    captioned.captionDisplay = 1;
    captioned.rectDisp = 1;
    for (const IconEntry* entry : {&png, &ico, &exe, &captioned}) CreateIconWindow(*entry);
    PumpMessages();
    const Source sources[] = {
        {"PNG", "png", 0}, {"ICO", "ico", 1}, {"EXE", "exe", 2}, {"PNG + caption", "png_caption", 3}};
    std::vector<std::string> benchLines;  // "bench NAME VALUE", printed at the end
    auto bench = [&benchLines](const std::string& name, double value) {
        char line[128];
        std::snprintf(line, sizeof line, "bench %s %.4f", name.c_str(), value);
        benchLines.push_back(line);
    };

    PresentBlank(g_icons[0].hwnd, 50);
    double start = Seconds();
    PresentBlank(g_icons[0].hwnd, timedPaints);
    const double floorMs = (Seconds() - start) * 1000.0 / timedPaints;
    std::printf("paint of a %d-pixel icon, mean of %d paints under Wine\n", kSize, timedPaints);
    std::printf("  %-16s %8.3f ms\n", "floor (blank)", floorMs);
    bench("paint_ms_floor", floorMs);
    for (const Source& source : sources) {
        PaintTimes(source.index, 50);
        start = Seconds();
        PaintTimes(source.index, timedPaints);
        const double ms = (Seconds() - start) * 1000.0 / timedPaints;
        std::printf("  %-16s %8.3f ms  %5.2fx floor\n", source.name, ms, ms / floorMs);
        bench(std::string("paint_ms_") + source.key, ms);
    }

    // Presenting to a shown window costs most of a paint under Wine; the
    // windows are hidden for the long run, which still makes every object.
    for (const IconEntry& entry : g_icons) ShowWindow(entry.hwnd, SW_HIDE);
    PumpMessages();
    const int leakPaints = argc > 2 ? std::atoi(argv[2]) : kLeakPaints;
    std::printf("memory (PagefileUsage) around %d paints of each source, windows hidden\n", leakPaints);
    bool allWithin = true;
    for (const Source& source : sources) {
        PaintTimes(source.index, 200);
        const SIZE_T before = PagefileUsage();
        start = Seconds();
        PaintTimes(source.index, leakPaints);
        const double ms = (Seconds() - start) * 1000.0 / leakPaints;
        const SIZE_T after = PagefileUsage();
        const double growthKb = (static_cast<double>(after) - static_cast<double>(before)) / 1024.0;
        allWithin = allWithin && growthKb < 1024.0;
        std::printf("  %-16s before %8zu KB  after %8zu KB  growth %8.1f KB  (%.3f ms a paint)\n",
                    source.name, before / 1024, after / 1024, growthKb, ms);
        bench(std::string("paint_growth_kb_") + source.key, growthKb);
    }
    std::printf("memory growth %s 1 MB for every source\n", allWithin ? "under" : "NOT under");

    // Pictures that change before every paint: the file is rewritten in turn
    // with two pictures of different lengths, so that every paint prepares
    // the picture again.
    {
        struct Changing {
            const char* name;
            const char* key;
            int index;
            std::string path;
        };
        const Changing changing[] = {{"PNG changing", "changing_png", 0, png.ico},
                                     {"ICO changing", "changing_ico", 1, ico.ico}};
        for (const Changing& source : changing) {
            const std::string other = source.path + ".other";
            if (source.index == 0) {
                WritePng(other, Solid(kSize, kSize, 0xFFE03020u));
            } else {
                WriteIconFile(other, {OpaqueIcon(32, 0xFFE03020u)});
            }
            const std::string contents[2] = {ReadTextFile(source.path), ReadTextFile(other)};
            auto paintChanged = [&](int count) {
                for (int i = 0; i < count; ++i) {
                    const std::string& text = contents[i % 2];
                    WriteBinaryFile(source.path, std::vector<unsigned char>(text.begin(), text.end()));
                    PaintTimes(source.index, 1);
                }
            };
            paintChanged(200);
            const SIZE_T before = PagefileUsage();
            start = Seconds();
            paintChanged(leakPaints);
            const double ms = (Seconds() - start) * 1000.0 / leakPaints;
            const double growthKb =
                (static_cast<double>(PagefileUsage()) - static_cast<double>(before)) / 1024.0;
            std::printf("  %-16s before %8zu KB  growth %8.1f KB  (%.3f ms a rewrite and paint)\n",
                        source.name, before / 1024, growthKb, ms);
            bench(std::string("paint_growth_kb_") + source.key, growthKb);
            WriteBinaryFile(source.path,
                            std::vector<unsigned char>(contents[0].begin(), contents[0].end()));
        }
    }

    // Where growth comes from: the composition alone, and the presentation alone.
    SIZE_T before = PagefileUsage();
    for (int i = 0; i < leakPaints; ++i) RenderEntry(g_icons[1]);
    std::printf("  %-16s growth %8.1f KB\n", "ICO compose only",
                (static_cast<double>(PagefileUsage()) - static_cast<double>(before)) / 1024.0);
    before = PagefileUsage();
    PresentBlank(g_icons[1].hwnd, leakPaints);
    const double blankGrowthKb =
        (static_cast<double>(PagefileUsage()) - static_cast<double>(before)) / 1024.0;
    std::printf("  %-16s growth %8.1f KB\n", "blank present", blankGrowthKb);
    bench("paint_growth_kb_blank_present", blankGrowthKb);
    {
        // UpdateLayeredWindow alone, with one bitmap made beforehand.
        const int edge = IconWindowEdge(kSize, g_style);
        GdipBitmap canvas;
        GdipCreateBitmapFromScan0(edge, edge, 0, PixelFormat32bppARGB, nullptr, canvas.Put());
        ScreenDc screen;
        MemoryDc memory(CreateCompatibleDC(screen.Get()));
        GdiBitmap bitmap;
        GdipCreateHBITMAPFromBitmap(canvas.Get(), bitmap.Put(), 0);
        SelectedObject selected(memory.Get(), bitmap.Get());
        POINT destination{100, 100}, origin{0, 0};
        SIZE size{edge, edge};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        before = PagefileUsage();
        for (int i = 0; i < leakPaints; ++i) {
            UpdateLayeredWindow(g_icons[1].hwnd, screen.Get(), &destination, &size, memory.Get(),
                                &origin, 0xFF00FF, &blend, ULW_ALPHA);
        }
        const double updateGrowthKb =
            (static_cast<double>(PagefileUsage()) - static_cast<double>(before)) / 1024.0;
        std::printf("  %-16s growth %8.1f KB\n", "bare layered update", updateGrowthKb);
        bench("paint_growth_kb_bare_update", updateGrowthKb);
    }
    endPlugin(GetModuleHandleA(nullptr));
    std::printf("bench paints_for_memory %d\n", leakPaints);
    for (const std::string& line : benchLines) std::printf("%s\n", line.c_str());
    return 0;
}
