// Paint benchmark, under Wine, in rounds where every side takes its turn (the
// first side moving on each round), each figure the median of the rounds:
//  - a repaint of a 48-pixel icon whose picture is kept from the paint before,
//    from a PNG, an ICO, an EXE and a PNG with a caption, beside the least a
//    present can do: one UpdateLayeredWindow of a bitmap made beforehand;
//  - a repaint after the picture file changed (PNG, ICO), beside the least a
//    program can do for it: the file decoded with GDI+, drawn onto a canvas
//    and presented;
// then the process's memory before and after 10,000 paints of each source.
// Prints figures only.
//   paint_bench.exe [PAINTS_A_ROUND [PAINTS_FOR_MEMORY]]
#include <windows.h>

#include <gdiplus.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "common/wide_text_win.h"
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
constexpr int kRounds = 9;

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

// The least a present can do: one layered update of a bitmap that is ready.
class ReadyPresent {
public:
    explicit ReadyPresent(int edge) : edge_(edge), memory_(CreateCompatibleDC(screen_.Get())) {
        GdipBitmap canvas;
        GdipCreateBitmapFromScan0(edge, edge, 0, PixelFormat32bppARGB, nullptr, canvas.Put());
        GdipCreateHBITMAPFromBitmap(canvas.Get(), bitmap_.Put(), 0);
        selected_.emplace(memory_.Get(), bitmap_.Get());
    }
    void Present(HWND window) {
        POINT destination{100, 100}, origin{0, 0};
        SIZE size{edge_, edge_};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UpdateLayeredWindow(window, screen_.Get(), &destination, &size, memory_.Get(), &origin, 0, &blend,
                            ULW_ALPHA);
    }

private:
    int edge_;
    ScreenDc screen_;
    MemoryDc memory_;
    GdiBitmap bitmap_;
    std::optional<SelectedObject> selected_;
};

// The least a program can do for a changed picture: decode the file, draw it
// onto a canvas of the edge and present that.
void DecodeDrawPresent(HWND window, const std::string& path, int edge) {
    GdipBitmap picture;
    GdipCreateBitmapFromFile(WideText(path.c_str()).c_str(), picture.Put());
    GdipBitmap canvas;
    GdipCreateBitmapFromScan0(edge, edge, 0, PixelFormat32bppARGB, nullptr, canvas.Put());
    {
        GdipGraphics graphics;
        GdipGetImageGraphicsContext(canvas.Get(), graphics.Put());
        const int inset = (edge - kSize) / 2;
        GdipDrawImageRectI(graphics.Get(), picture.Get(), inset, inset, kSize, kSize);
    }
    PresentCanvas(window, canvas.Get(), 100, 100, false);
}

// Each side's time a paint, one round: the sides in turn, starting with the
// round's own.
std::vector<std::vector<double>> TimeRounds(const std::vector<std::function<void()>>& sides, int paints) {
    std::vector<std::vector<double>> times(sides.size());
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t k = 0; k < sides.size(); ++k) {
            const std::size_t side = (k + static_cast<std::size_t>(round)) % sides.size();
            const double start = Seconds();
            for (int i = 0; i < paints; ++i) sides[side]();
            times[side].push_back((Seconds() - start) * 1000.0 / paints);
        }
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    const int timedPaints = argc > 1 ? std::atoi(argv[1]) : 200;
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

    const int edge = IconWindowEdge(kSize, g_style);
    ReadyPresent ready(edge);
    std::vector<std::function<void()>> kept = {[&] { ready.Present(g_icons[0].hwnd); }};
    for (const Source& source : sources) kept.push_back([&source] { PaintTimes(source.index, 1); });
    for (const auto& side : kept) side();  // warm: every picture kept
    const std::vector<std::vector<double>> keptTimes = TimeRounds(kept, timedPaints);
    const double floorMs = Median(keptTimes[0]);
    std::printf("repaint of a %d-pixel icon with its picture kept, medians of %d rounds of %d paints\n",
                kSize, kRounds, timedPaints);
    std::printf("  %-16s %8.3f ms\n", "floor (one ready layered update)", floorMs);
    bench("paint_ms_floor", floorMs);
    bench("paint_rounds", static_cast<double>(keptTimes[0].size()));
    for (std::size_t k = 0; k < std::size(sources); ++k) {
        const double ms = Median(keptTimes[k + 1]);
        std::printf("  %-16s %8.3f ms  %5.2fx floor\n", sources[k].name, ms, ms / floorMs);
        bench(std::string("paint_ms_") + sources[k].key, ms);
    }

    // The picture file rewritten before every paint, two pictures in turn.
    {
        const std::string pngPath(png.ico), icoPath(ico.ico);
        const std::string pngOther = folder.File("bench-other.png"), icoOther = folder.File("bench-other.ico");
        WritePng(pngOther, Solid(kSize, kSize, 0xFFE03020u));
        WriteIconFile(icoOther, {OpaqueIcon(kSize, 0xFFE03020u)});
        const std::string pngBytes[2] = {ReadTextFile(pngPath), ReadTextFile(pngOther)};
        const std::string icoBytes[2] = {ReadTextFile(icoPath), ReadTextFile(icoOther)};
        int turn = 0;
        auto rewrite = [&turn](const std::string& path, const std::string (&bytes)[2]) {
            const std::string& text = bytes[++turn % 2];
            WriteBinaryFile(path, std::vector<unsigned char>(text.begin(), text.end()));
        };
        const std::string floorPng = folder.File("floor.png"), floorIco = folder.File("floor.ico");
        const std::vector<std::function<void()>> changed = {
            [&] { rewrite(floorPng, pngBytes); DecodeDrawPresent(g_icons[0].hwnd, floorPng, edge); },
            [&] { rewrite(pngPath, pngBytes); PaintTimes(0, 1); },
            [&] { rewrite(floorIco, icoBytes); DecodeDrawPresent(g_icons[1].hwnd, floorIco, edge); },
            [&] { rewrite(icoPath, icoBytes); PaintTimes(1, 1); },
        };
        const int changedPaints = std::max(1, timedPaints / 4);
        const std::vector<std::vector<double>> changedTimes = TimeRounds(changed, changedPaints);
        const double pngFloor = Median(changedTimes[0]), pngMs = Median(changedTimes[1]);
        const double icoFloor = Median(changedTimes[2]), icoMs = Median(changedTimes[3]);
        std::printf("repaint after the picture file changed, medians of %d rounds of %d\n", kRounds,
                    changedPaints);
        std::printf("  %-16s %8.3f ms  floor (decode, draw, present) %8.3f ms  %5.2fx\n", "PNG", pngMs,
                    pngFloor, pngMs / pngFloor);
        std::printf("  %-16s %8.3f ms  floor (decode, draw, present) %8.3f ms  %5.2fx\n", "ICO", icoMs,
                    icoFloor, icoMs / icoFloor);
        bench("paint_changed_ms_png", pngMs);
        bench("paint_changed_floor_ms_png", pngFloor);
        bench("paint_changed_ms_ico", icoMs);
        bench("paint_changed_floor_ms_ico", icoFloor);
        WriteBinaryFile(pngPath, std::vector<unsigned char>(pngBytes[0].begin(), pngBytes[0].end()));
        WriteBinaryFile(icoPath, std::vector<unsigned char>(icoBytes[0].begin(), icoBytes[0].end()));
    }

    // Presenting to a shown window costs most of a paint under Wine; the
    // windows are hidden for the long run, which still makes every object.
    for (const IconEntry& entry : g_icons) ShowWindow(entry.hwnd, SW_HIDE);
    PumpMessages();
    const int leakPaints = argc > 2 ? std::atoi(argv[2]) : kLeakPaints;
    std::printf("memory (PagefileUsage) around %d paints of each source, windows hidden\n", leakPaints);
    bool allWithin = true;
    double start = 0;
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
                    source.name, static_cast<std::size_t>(before / 1024),
                    static_cast<std::size_t>(after / 1024), growthKb, ms);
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
        const Changing changing[] = {{"PNG changing", "changing_png", 0, std::string(png.ico)},
                                     {"ICO changing", "changing_ico", 1, std::string(ico.ico)}};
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
                        source.name, static_cast<std::size_t>(before / 1024), growthKb, ms);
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
