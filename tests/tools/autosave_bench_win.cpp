// The autosave under Wine against the recording host: the cost of one
// autosave of 1,000 icons beside the plain save and one WriteFile of the same
// bytes, the cost of one that finds nothing changed, and the saves that a
// 100-step Ctrl+drag causes (target: 1). Medians of several runs.
// Run it with scripts/bench.sh.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "icons/icon_set_win.h"
#include "icons/settings_format.h"
#include "icons/settings_win.h"
#include "plugin/autosave_win.h"
#include "plugin/plugin_exports.h"
#include "state/plugin_state.h"
#include "support/bench_clock_win.h"
#include "support/bench_host_win.h"
#include "support/fake_host.h"
#include "window/icon_window_win.h"

namespace {

std::string IconsFile(int count) {
    std::string text = "quillet.dblclick: true\r\nquillet.snapicons: false\r\n";
    for (int i = 1; i <= count; ++i) {
        const std::string key = "quillet.icon" + std::to_string(i) + ".";
        text += key + "cmd: C:\\Tools\\program" + std::to_string(i) + ".exe\r\n";
        text += key + "workingdir: C:\\Tools\\\r\n";
        text += key + "caption: Program " + std::to_string(i) + "\r\n";
        text += key + "captionfont: Arial\r\n";
        text += key + "x: " + std::to_string((i * 37) % 1200) + "\r\n";
        text += key + "y: " + std::to_string((i * 53) % 700) + "\r\n";
    }
    return text;
}

void PumpFor(DWORD milliseconds) {
    const double end = Seconds() + milliseconds / 1000.0;
    do {
        PumpMessages();
        Sleep(5);
    } while (Seconds() < end);
}

// A change the file holds, so that the next save has new bytes to write.
void ChangeACaption(int round) {
    CopyText(g_icons[0].caption, ("Changed " + std::to_string(round)).c_str());
}

// The move loop's records of a Ctrl+drag in 100 steps, 20 ms apart (about a
// mouse's pace), then the drop; counted until the autosave has had its time.
int SavesOfADrag(int round) {
    const int before = SettingsFileCounters().saves;
    const HWND window = g_icons[1].hwnd;
    RECT from{};
    GetWindowRect(window, &from);
    {
        UserMoveScope userMove(window);
        for (int step = 1; step <= 100; ++step) {
            SetWindowPos(window, nullptr, from.left + step * 3, from.top + (round % 2 ? step : -step),
                         0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            PumpFor(20);
        }
    }
    NoteSettingsChanged();  // as the end of the move loop does
    PumpFor(3000);
    return SettingsFileCounters().saves - before;
}

}  // namespace

int main() {
    TempFolder folder;
    StartBenchHost(folder);
    const std::string settingsPath = folder.File("quIllet.rc");
    WriteTextFile(settingsPath, IconsFile(1000));
    for (const char* name : {"quillet.rc", "quilletrc"}) DeleteFileA((ProgramDirectory() + name).c_str());

    HINSTANCE instance = GetModuleHandleA(nullptr);
    std::fprintf(stderr, "loading 1,000 icons...\n");
    if (beginPlugin(instance) != 0 || g_icons.size() != 1000) {
        std::printf("the plugin did not start with 1,000 icons\n");
        return 1;
    }
    PumpMessages();

    std::fprintf(stderr, "measuring the autosave...\n");
    std::vector<double> autosaves, unchanged, saves, writes;
    const int savesBefore = SettingsFileCounters().saves;
    for (int round = 0; round < 21; ++round) {
        ChangeACaption(round);
        double start = Seconds();
        SavePendingChanges();
        autosaves.push_back(Seconds() - start);

        start = Seconds();
        SavePendingChanges();  // nothing changed since
        unchanged.push_back(Seconds() - start);
    }
    const int autosavesWritten = SettingsFileCounters().saves - savesBefore;
    // The plain save and the one WriteFile, in a loop of their own: a save
    // behind the autosave's back would read to it as an edit on disk.
    for (int round = 0; round < 21; ++round) {
        ChangeACaption(round + 100);
        double start = Seconds();
        SaveSettings();
        saves.push_back(Seconds() - start);

        const std::string bytes = FormatSettingsFile(g_settings, g_icons, g_plugin.layeredSupported);
        writes.push_back(OneWriteSeconds(folder.File("one-write.rc"), bytes));
    }
    WriteSettingsNow();  // known to the autosave again
    if (autosavesWritten != static_cast<int>(autosaves.size())) {
        std::printf("  (%d of %u autosaves wrote the file)\n", autosavesWritten,
                    static_cast<unsigned>(autosaves.size()));
    }

    std::fprintf(stderr, "measuring the saves of 100-step Ctrl+drags...\n");
    std::vector<double> dragSaves;
    for (int round = 0; round < 3; ++round) dragSaves.push_back(SavesOfADrag(round));

    endPlugin(instance);

    const double autosave = Median(autosaves), save = Median(saves), write = Median(writes);
    std::printf("Autosave under Wine, recording host, 1,000 icons; medians of %u runs.\n",
                static_cast<unsigned>(autosaves.size()));
    std::printf("  one autosave (stamp, format, compare, save):  %8.3f ms\n", autosave * 1e3);
    std::printf("  an autosave that finds nothing changed:       %8.3f ms\n", Median(unchanged) * 1e3);
    std::printf("  the save alone (SaveSettings), the floor:     %8.3f ms\n", save * 1e3);
    std::printf("  one WriteFile of the same bytes:              %8.3f ms\n", write * 1e3);
    std::printf("  autosave / save: %.2fx   autosave / one WriteFile: %.2fx\n", autosave / save,
                autosave / write);
    const double perDrag = Median(dragSaves);
    std::printf("  saves caused by a 100-step Ctrl+drag: %.0f (target 1)  %s\n", perDrag,
                perDrag == 1 ? "met" : "MISSED");

    std::printf("bench autosave_ms_1000 %.4f\n", autosave * 1e3);
    std::printf("bench autosave_unchanged_ms_1000 %.4f\n", Median(unchanged) * 1e3);
    std::printf("bench autosave_save_ms_1000 %.4f\n", save * 1e3);
    std::printf("bench autosave_write_ms_1000 %.4f\n", write * 1e3);
    std::printf("bench drag_saves_100_steps %.0f\n", perDrag);
    return 0;
}
