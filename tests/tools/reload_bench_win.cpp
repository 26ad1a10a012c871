// A hand edit of one caption among 300 and among 1,000 icons, loaded the way
// the watch on the settings file loads it (only the changed icon changes)
// beside the full rebuild that every load used to be (all windows destroyed
// and made again), each from the load's start to its last repaint. The two
// sides alternate in one process; medians of several runs. Target: at most
// 100 ms at 1,000 icons. Then a style change among 1,000 icons that show ten
// pictures, from the shell's message to the last repaint (target: at most
// 1.5 s), taking turns with the least that can show its result: the 1,000
// layered updates alone, of the same windows with the frames the change
// left them, ready beforehand. Then the picture files the plugin opened for
// the change (target: none) and for the start of 100 icons that show one
// picture (target: one).
// Run it with scripts/bench.sh.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/win32_guards_win.h"
#include "icons/icon_geometry.h"
#include "icons/icon_set_win.h"
#include "icons/settings_win.h"
#include "plugin/plugin_exports.h"
#include "state/plugin_state.h"
#include "support/bench_clock_win.h"
#include "support/bench_host_win.h"
#include "support/fake_host.h"
#include "support/render_support.h"
#include "host/host_api.h"
#include "window/render_win.h"
#include "files_opened_probe_win.h"

namespace {

constexpr int kRuns = 7;

std::string IconsFile(int count, int edited, int round) {
    std::string text = "quillet.dblclick: true\r\nquillet.snapicons: false\r\n";
    for (int i = 1; i <= count; ++i) {
        const std::string key = "quillet.icon" + std::to_string(i) + ".";
        text += key + "cmd: C:\\Tools\\program" + std::to_string(i) + ".exe\r\n";
        text += key + "workingdir: C:\\Tools\\\r\n";
        text += key + "caption: Program " + std::to_string(i) +
                (i == edited ? " edited " + std::to_string(round) : std::string()) + "\r\n";
        text += key + "captionfont: Arial\r\n";
        text += key + "x: " + std::to_string((i * 37) % 1200) + "\r\n";
        text += key + "y: " + std::to_string((i * 53) % 700) + "\r\n";
    }
    return text;
}

// Until every window has had its paint: the queue holds nothing more.
double PumpUntilDrawn(double start) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return Seconds() - start;
}

// COUNT icons, the i-th showing picture i % PICTURES of the folder.
std::string PicturesFile(const TempFolder& folder, int count, int pictures) {
    for (int p = 0; p < pictures; ++p) {
        WritePng(folder.File("pic" + std::to_string(p) + ".png"),
                 Solid(48, 48, 0xFF000000u | static_cast<uint32_t>(p * 0x101F3B)));
    }
    std::string text = "quillet.dblclick: true\r\nquillet.snapicons: false\r\n";
    for (int i = 1; i <= count; ++i) {
        const std::string key = "quillet.icon" + std::to_string(i) + ".";
        const std::string picture = folder.File("pic" + std::to_string(i % pictures) + ".png");
        text += key + "cmd: " + picture + "\r\n";
        text += key + "ico: " + picture + "\r\n";
        text += key + "size: 48\r\n";
        text += key + "x: " + std::to_string((i * 37) % 1200) + "\r\n";
        text += key + "y: " + std::to_string((i * 53) % 700) + "\r\n";
    }
    return text;
}

void WriteStyle(int round) {
    const char* colours[2] = {"#D8DEE6", "#203040"};
    WriteTextFile(Host().stylePath, std::string("toolbar.button: Raised Gradient Vertical Bevel1\n"
                                                "toolbar.button.color: ") +
                                        colours[round % 2] + "\ntoolbar.button.colorTo: " +
                                        colours[(round + 1) % 2] + "\nbevelWidth: 1\nborderWidth: 1\n");
}

// The frames every icon window shows, each ready where its window stands:
// what the layered updates alone are timed with.
struct ShownFrames {
    int edge = 0;
    std::vector<POINT> places;
    std::vector<std::vector<uint32_t>> frames;
};

bool TakeShownFrames(ShownFrames& shown) {
    shown.edge = IconWindowEdge(g_icons.front().size, g_style);
    shown.places.clear();
    shown.frames.assign(g_icons.size(), {});
    for (std::size_t i = 0; i < g_icons.size(); ++i) {
        RECT rect{};
        GetWindowRect(g_icons[i].hwnd, &rect);
        if (rect.right - rect.left != shown.edge) return false;
        shown.places.push_back(POINT{rect.left, rect.top});
        if (!ComposeIconFrame(g_icons[i].hwnd, g_icons[i], shown.frames[i])) return false;
    }
    return true;
}

// Each frame copied into one DIB section and given to its window's layered
// update, one window after another.
double PresentShownFrames(const ShownFrames& shown) {
    MemoryDc dc(CreateCompatibleDC(nullptr));
    BITMAPINFO info = TopDownArgbInfo(shown.edge, shown.edge);
    void* bits = nullptr;
    GdiBitmap bitmap(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return -1.0;
    SelectedObject selected(dc.Get(), bitmap.Get());
    const std::size_t bytes = static_cast<std::size_t>(shown.edge) * shown.edge * 4u;
    SIZE size{shown.edge, shown.edge};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const double start = Seconds();
    for (std::size_t i = 0; i < shown.frames.size(); ++i) {
        std::memcpy(bits, shown.frames[i].data(), bytes);
        POINT place = shown.places[i];
        UpdateLayeredWindow(g_icons[i].hwnd, nullptr, &place, &size, dc.Get(), &origin, 0, &blend, ULW_ALPHA);
    }
    return Seconds() - start;
}

void StyleChange(HINSTANCE instance) {
    TempFolder folder;
    StartBenchHost(folder);
    WriteStyle(0);
    const std::string settingsPath = folder.File("quIllet.rc");
    WriteTextFile(settingsPath, PicturesFile(folder, 1000, 10));
    if (beginPlugin(instance) != 0 || g_icons.size() != 1000u) {
        std::printf("spoiled style_change_ms_1000 the plugin did not start with 1,000 icons\n");
        return;
    }
    PumpUntilDrawn(Seconds());
    std::vector<double> changes, presents;
    ShownFrames shown;
    ResetPictureFilesCount();
    for (int round = 1; round <= kRuns; ++round) {
        WriteStyle(round);
        const double start = Seconds();
        SendMessageA(g_plugin.controllerWindow, HOST_RECONFIGURE, 0, 0);
        changes.push_back(PumpUntilDrawn(start));
        if (!TakeShownFrames(shown)) continue;
        const double presented = PresentShownFrames(shown);
        PumpUntilDrawn(Seconds());
        if (presented >= 0) presents.push_back(presented);
    }
    if (CountsPictureFiles()) {
        std::printf("bench files_opened_style_change %.1f\n",
                    static_cast<double>(PictureFilesOpenedSoFar()) / kRuns);
    } else {
        std::printf("spoiled files_opened_style_change this build counts no picture files opened\n");
    }
    endPlugin(instance);
    std::printf("  style change among 1,000 icons with pictures: %9.2f ms (target at most 1,500 ms)\n",
                Median(changes) * 1e3);
    std::printf("bench style_change_ms_1000 %.4f\n", Median(changes) * 1e3);
    if (presents.size() == changes.size()) {
        std::printf("  its 1,000 layered updates alone, frames ready:  %9.2f ms\n", Median(presents) * 1e3);
        std::printf("bench style_change_presents_ms_1000 %.4f\n", Median(presents) * 1e3);
    } else {
        std::printf("spoiled style_change_presents_ms_1000 %u of %u runs timed the layered updates alone "
                    "(an icon's frame could not be read)\n",
                    static_cast<unsigned>(presents.size()), static_cast<unsigned>(changes.size()));
    }
    std::printf("bench style_change_runs %u\n", static_cast<unsigned>(changes.size()));
    if (!changes.empty()) std::printf("bench style_change_first_ms_1000 %.4f\n", changes.front() * 1e3);
}

// The layered updates alone, frames ready, the first time after a start:
// Wine's first update of each window after its first costs more than the
// ones after it, and the first style change pays it.
void FirstPresentsAfterStart(HINSTANCE instance) {
    TempFolder folder;
    StartBenchHost(folder);
    WriteStyle(0);
    WriteTextFile(folder.File("quIllet.rc"), PicturesFile(folder, 1000, 10));
    if (beginPlugin(instance) != 0 || g_icons.size() != 1000u) {
        std::printf("spoiled style_change_first_presents_ms_1000 the plugin did not start with 1,000 icons\n");
        return;
    }
    PumpUntilDrawn(Seconds());
    ShownFrames shown;
    const double presented = TakeShownFrames(shown) ? PresentShownFrames(shown) : -1.0;
    PumpUntilDrawn(Seconds());
    endPlugin(instance);
    if (presented < 0) {
        std::printf("spoiled style_change_first_presents_ms_1000 an icon's frame could not be read\n");
        return;
    }
    std::printf("bench style_change_first_presents_ms_1000 %.4f\n", presented * 1e3);
}

void OnePictureStart(HINSTANCE instance) {
    if (!CountsPictureFiles()) {
        std::printf("spoiled files_opened_100_icons_one_picture this build counts no picture files opened\n");
        return;
    }
    TempFolder folder;
    StartBenchHost(folder);
    WriteTextFile(folder.File("quIllet.rc"), PicturesFile(folder, 100, 1));
    ResetPictureFilesCount();
    if (beginPlugin(instance) != 0 || g_icons.size() != 100u) {
        std::printf("spoiled files_opened_100_icons_one_picture the plugin did not start with 100 icons\n");
        return;
    }
    PumpUntilDrawn(Seconds());
    std::printf("bench files_opened_100_icons_one_picture %llu\n",
                static_cast<unsigned long long>(PictureFilesOpenedSoFar()));
    endPlugin(instance);
}

}  // namespace

int main() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    std::printf("A caption edited by hand, loaded: from the load's start to the last repaint;\n"
                "medians of %d runs, the two sides alternating.\n", kRuns);
    for (int count : {300, 1000}) {
        TempFolder folder;
        StartBenchHost(folder);
        const std::string settingsPath = folder.File("quIllet.rc");
        for (const char* name : {"quillet.rc", "quilletrc"}) DeleteFileA((ProgramDirectory() + name).c_str());
        WriteTextFile(settingsPath, IconsFile(count, 0, 0));
        if (beginPlugin(instance) != 0 || g_icons.size() != static_cast<std::size_t>(count)) {
            std::printf("the plugin did not start with %d icons\n", count);
            return 1;
        }
        PumpUntilDrawn(Seconds());
        std::vector<double> changed, rebuilt;
        for (int round = 1; round <= kRuns; ++round) {
            WriteTextFile(settingsPath, IconsFile(count, count / 2, round * 2));
            double start = Seconds();
            ReloadSettings(true);
            changed.push_back(PumpUntilDrawn(start));

            WriteTextFile(settingsPath, IconsFile(count, count / 2, round * 2 + 1));
            start = Seconds();
            DestroyIcons();
            LoadSettings();
            rebuilt.push_back(PumpUntilDrawn(start));
        }
        endPlugin(instance);
        const double inPlace = Median(changed) * 1e3, full = Median(rebuilt) * 1e3;
        std::printf("  %5d icons: only the changed icon %9.2f ms   full rebuild %9.2f ms   (%.1fx faster)\n",
                    count, inPlace, full, full / inPlace);
        if (count == 1000) {
            std::printf("  target at 1,000: at most 100 ms: %s\n", inPlace <= 100 ? "met" : "MISSED");
        }
        std::printf("bench reload_changed_ms_%d %.4f\n", count, inPlace);
        std::printf("bench reload_rebuild_ms_%d %.4f\n", count, full);
    }
    std::printf("bench reload_runs %d\n", kRuns);
    StyleChange(instance);
    FirstPresentsAfterStart(instance);
    OnePictureStart(instance);
    return 0;
}
