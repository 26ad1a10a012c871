// A hand edit of one caption among 300 and among 1,000 icons, loaded the way
// the watch on the settings file loads it (only the changed icon changes)
// beside the full rebuild that every load used to be (all windows destroyed
// and made again), each from the load's start to its last repaint. The two
// sides alternate in one process; medians of several runs. Target: at most
// 100 ms at 1,000 icons. Run it with scripts/bench.sh.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "icons/icon_set_win.h"
#include "icons/settings_win.h"
#include "plugin/plugin_exports.h"
#include "state/plugin_state.h"
#include "support/bench_clock_win.h"
#include "support/bench_host_win.h"
#include "support/fake_host.h"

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
    return 0;
}
