// The memory an icon costs in a fresh process, beside the floor of a bare
// layered window of the same edge with one blank update. Each figure comes
// from a process of its own that starts the plugin with no icons, takes the
// process's private bytes (PagefileUsage), then either loads COUNT icons from
// a settings file and paints them, or makes COUNT bare windows, and takes the
// private bytes again. The two kinds of process alternate; each figure is the
// median of RUNS processes. The shell's parse of the settings file is made
// before the first figure, since it is the shell's memory: a second plugin
// row counts it too, and a third leaves out the canvas each icon keeps
// between paints (pictures not kept). Beside them, what the plugin's caches
// hold per icon in those processes: the picture layers' pixels, the captions
// and the frames kept whole.
//   icon_memory_bench.exe [RUNS [COUNT]]
#include <windows.h>

#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/win32_guards_win.h"
#include "icons/icon_geometry.h"
#include "icons/icon_set_win.h"
#include "icons/settings_format.h"
#include "host/host_api.h"
#include "icons/settings_win.h"
#include "plugin/plugin_exports.h"
#include "rc_store.h"
#include "state/plugin_state.h"
#include "support/bench_clock_win.h"
#include "support/bench_host_win.h"
#include "support/bench_icons_win.h"
#include "support/fake_host.h"
#include "window/picture_cache_win.h"
#include "window/render_win.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr char kBareClass[] = "QuilletMemoryBare";
constexpr double kTarget = 1.5;

void Drain() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

enum class Side { kIcons, kIconsWithParse, kIconsNotKept, kBare };

const char* SideName(Side side) {
    switch (side) {
        case Side::kIcons: return "icons";
        case Side::kIconsWithParse: return "icons+parse";
        case Side::kIconsNotKept: return "icons-not-kept";
        case Side::kBare: return "bare";
    }
    return "";
}

// One measuring process: the growth of its private bytes over COUNT icons or
// COUNT bare windows.
int MeasureOnce(Side side, int count) {
    const std::string settingsPath = ProgramDirectory() + "quillet.rc";
    DeleteFileA(settingsPath.c_str());
    DeleteFileA((settingsPath + ".bak").c_str());
    RegisterBareClass(kBareClass);
    TempFolder folder;
    StartBenchHost(folder);
    RcCheckStampsOncePerTurn(true);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (beginPlugin(instance) != 0) return 1;
    Drain();

    const std::string bytes = FormatSettingsFile(g_settings, BenchIcons(count), true);
    if (side != Side::kBare) {
        WriteTextFile(settingsPath, bytes);
        RcClearCache();
        RcNewTurn();
        if (side != Side::kIconsWithParse) ReadString(settingsPath.c_str(), "quillet.icon1.cmd:", "");
    }
    const int edge = IconWindowEdge(32, g_style);
    std::vector<HWND> windows;
    windows.reserve(static_cast<std::size_t>(count));
    Drain();

    const SIZE_T before = PagefileUsage();
    if (side == Side::kBare) {
        for (int i = 0; i < count; ++i) {
            HWND window = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kBareClass, nullptr,
                                          WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, SpreadX(i),
                                          SpreadY(i), edge, edge, nullptr, nullptr, instance, nullptr);
            ShowWindow(window, SW_SHOW);
            GdipBitmap canvas;
            GdipCreateBitmapFromScan0(edge, edge, 0, PixelFormat32bppARGB, nullptr, canvas.Put());
            PresentCanvas(window, canvas.Get(), SpreadX(i), SpreadY(i), false);
            windows.push_back(window);
        }
    } else {
        SetPictureKeeping(side != Side::kIconsNotKept);
        LoadSettings();
    }
    Drain();
    const SIZE_T after = PagefileUsage();

    const bool complete = side == Side::kBare ? windows.size() == static_cast<std::size_t>(count)
                                              : g_icons.size() == static_cast<std::size_t>(count);
    std::printf("%s %lld\n", complete ? "grew" : "incomplete",
                static_cast<long long>(after) - static_cast<long long>(before));
    std::printf("kept %llu %llu %llu\n", static_cast<unsigned long long>(KeptLayerPixelBytes()),
                static_cast<unsigned long long>(KeptCaptionBytes()),
                static_cast<unsigned long long>(KeptPictureBytes()));
    std::fflush(stdout);
    for (HWND window : windows) DestroyWindow(window);
    DestroyIcons();
    endPlugin(instance);
    DeleteFileA(settingsPath.c_str());
    DeleteFileA((settingsPath + ".bak").c_str());
    return complete ? 0 : 1;
}

// Runs this program again for one figure; false when it gave none.
// What the caches held at the end of a measuring process.
struct KeptBytes {
    double layers = 0, captions = 0, frames = 0;
};

bool MeasureInFreshProcess(Side side, int count, const std::string& outputPath, double& grewBytes,
                           KeptBytes& kept) {
    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    std::string commandLine = std::string("\"") + program + "\" --measure " + SideName(side) + " " +
                              std::to_string(count);
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    FileHandle output(CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!output) return false;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output.Get();
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    output.Close();
    const std::string text = ReadTextFile(outputPath);
    long long grew = 0;
    unsigned long long layers = 0, captions = 0, frames = 0;
    if (std::sscanf(text.c_str(), "grew %lld kept %llu %llu %llu", &grew, &layers, &captions, &frames) != 4) {
        return false;
    }
    grewBytes = static_cast<double>(grew);
    kept = KeptBytes{static_cast<double>(layers), static_cast<double>(captions), static_cast<double>(frames)};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--measure") {
        const std::string side = argv[2];
        const int count = std::atoi(argv[3]);
        const Side sides[] = {Side::kIcons, Side::kIconsWithParse, Side::kIconsNotKept, Side::kBare};
        for (Side known : sides) {
            if (side == SideName(known)) return MeasureOnce(known, count);
        }
        return 1;
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    TempFolder folder;
    const Side sides[] = {Side::kBare, Side::kIcons, Side::kIconsWithParse, Side::kIconsNotKept};
    constexpr int kSides = 4;
    std::vector<double> grown[kSides];
    std::vector<double> keptLayers, keptCaptions, keptFrames;  // of the "icons" side
    for (int run = 0; run < runs; ++run) {
        for (int s = 0; s < kSides; ++s) {
            std::fprintf(stderr, "run %d of %d: %s...\n", run + 1, runs, SideName(sides[s]));
            double bytes = 0;
            KeptBytes kept;
            if (MeasureInFreshProcess(sides[s], count, folder.File("figure.txt"), bytes, kept)) {
                grown[s].push_back(bytes);
                if (sides[s] == Side::kIcons) {
                    keptLayers.push_back(kept.layers);
                    keptCaptions.push_back(kept.captions);
                    keptFrames.push_back(kept.frames);
                }
            } else {
                std::printf("  (run %d of %s gave no figure)\n", run + 1, SideName(sides[s]));
            }
        }
    }
    for (const std::vector<double>& figures : grown) {
        if (figures.empty()) return 1;
    }
    const double bare = Median(grown[0]) / count;
    const double icons = Median(grown[1]) / count;
    const double withParse = Median(grown[2]) / count;
    const double notKept = Median(grown[3]) / count;
    std::printf("Private bytes (PagefileUsage) per icon from a fresh process, %d icons, median of %d"
                " processes each, interleaved:\n", count, runs);
    std::printf("  bare layered window, one blank update:       %9.0f bytes\n", bare);
    std::printf("  icon loaded and painted:                     %9.0f bytes  %.2fx  %s (target %.1fx)\n",
                icons, icons / bare, icons / bare <= kTarget ? "met" : "MISSED", kTarget);
    std::printf("  the same with the shell's parse of the file: %9.0f bytes  %.2fx\n", withParse,
                withParse / bare);
    std::printf("  the same without the canvas kept per icon:   %9.0f bytes  %.2fx\n", notKept,
                notKept / bare);
    std::printf("  the icon record itself:                      %9u bytes\n",
                static_cast<unsigned>(sizeof(IconEntry)));
    std::printf("  of the icons' growth, kept by the plugin: picture layers %.0f, captions %.0f,"
                " frames kept whole %.0f bytes an icon\n",
                Median(keptLayers) / count, Median(keptCaptions) / count, Median(keptFrames) / count);
    std::printf("bench fresh_bare_bytes_per_icon %.0f\n", bare);
    std::printf("bench fresh_icon_bytes_per_icon %.0f\n", icons);
    std::printf("bench fresh_icon_with_parse_bytes_per_icon %.0f\n", withParse);
    std::printf("bench fresh_icon_not_kept_bytes_per_icon %.0f\n", notKept);
    return 0;
}
