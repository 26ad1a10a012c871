// Loads and saves settings files of 10, 100 and 1,000 icons against the
// recording host and prints the cost beside its floor: LoadSettings per icon
// (windows included) beside creating and showing the same number of bare
// layered windows, SaveSettings beside one WriteFile of the same bytes and
// beside the fair floor of a safe save that keeps a backup (temporary file,
// flush, hard link of the old file as the backup, rename).
// Run it with scripts/bench-settings.sh.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/fixed_text.h"
#include "icons/icon_set_win.h"
#include "icons/settings_format.h"
#include "icons/settings_win.h"
#include "icons/style_win.h"
#include "plugin/plugin_exports.h"
#include "rc_store.h"
#include "state/plugin_state.h"
#include "support/bench_clock_win.h"
#include "support/bench_host_win.h"
#include "support/bench_icons_win.h"
#include "support/fake_host.h"

namespace {

constexpr char kBareClass[] = "QuilletBenchBare";

// Creating and showing bare layered windows: what the plugin cannot avoid.
double BareWindowSeconds(int count) {
    std::vector<HWND> windows;
    windows.reserve(static_cast<std::size_t>(count));
    const double start = Seconds();
    for (int i = 0; i < count; ++i) {
        HWND window = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW, kBareClass, nullptr,
                                      WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, (i * 37) % 1200,
                                      (i * 53) % 700, 36, 36, nullptr, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
        ShowWindow(window, SW_SHOW);
        windows.push_back(window);
    }
    const double elapsed = Seconds() - start;
    for (HWND window : windows) DestroyWindow(window);
    return elapsed;
}

double LoadSeconds(int expected) {
    DestroyIcons();
    RcClearCache();  // each load parses the file, as the first read of a session does
    RcNewTurn();     // and runs in a turn of the shell of its own
    const double start = Seconds();
    LoadSettings();
    const double elapsed = Seconds() - start;
    if (static_cast<int>(g_icons.size()) != expected) {
        std::printf("  (loaded %u icons, expected %d)\n", static_cast<unsigned>(g_icons.size()),
                    expected);
    }
    return elapsed;
}

// Formatting as a save does it: into storage kept warm from the save before.
double FormatSeconds() {
    static SettingsText text;
    const double start = Seconds();
    const std::string_view bytes =
        FormatSettingsInto(text, g_settings, g_icons, g_plugin.layeredSupported);
    const double elapsed = Seconds() - start;
    return bytes.empty() ? 0 : elapsed;
}

double SaveSeconds() {
    const double start = Seconds();
    SaveSettings();
    return Seconds() - start;
}

// A save of a change: one caption flipped between two texts, so that every
// save replaces different bytes and keeps the version it replaces.
double ChangingSaveSeconds() {
    static bool flipped = false;
    flipped = !flipped;
    CopyText(g_icons[0].caption, flipped ? "changed" : "Icon 1");
    const double start = Seconds();
    SaveSettings();
    return Seconds() - start;
}

// The bytes written to a new file with one WriteFile and flushed.
void WriteFlushed(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    FlushFileBuffers(file);
    CloseHandle(file);
}

// The fair floor of a save that survives a power cut and keeps the version
// it replaces: the same bytes written to a temporary file with one WriteFile
// and flushed, the old file kept as the backup by a hard link, and the
// temporary file renamed onto the name.
double FairFloorSeconds(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".tmp", backup = path + ".bak";
    const double start = Seconds();
    WriteFlushed(temporary, bytes);
    DeleteFileA(backup.c_str());
    CreateHardLinkA(backup.c_str(), path.c_str(), nullptr);
    MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    return Seconds() - start;
}

// The same floor with what a save that never writes over bytes it has not
// read does beyond it: the text formatted from the icons, and the file it
// replaces opened without write sharing and read whole before the backup's
// link, then let go right before the rename.
double GuardedFloorSeconds(const std::string& path, const std::string& bytes) {
    static SettingsText text;
    static std::string read;
    const std::string temporary = path + ".tmp", backup = path + ".bak";
    const double start = Seconds();
    const std::string_view formatted = FormatSettingsInto(text, g_settings, g_icons, g_plugin.layeredSupported);
    WriteFlushed(temporary, bytes);
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER size{};
    GetFileSizeEx(held, &size);
    read.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD got = 0;
    if (!read.empty()) ReadFile(held, &read[0], static_cast<DWORD>(read.size()), &got, nullptr);
    DeleteFileA(backup.c_str());
    CreateHardLinkA(backup.c_str(), path.c_str(), nullptr);
    CloseHandle(held);
    MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    const double elapsed = Seconds() - start;
    return formatted.empty() || got != read.size() ? 0 : elapsed;
}

// The process's memory for each loaded and painted icon: the set emptied,
// then the file of the last row loaded again and every window painted.
double MemoryPerIconKb(int expected) {
    DestroyIcons();
    PumpMessages();
    const SIZE_T before = PagefileUsage();
    LoadSeconds(expected);
    PumpMessages();
    const SIZE_T after = PagefileUsage();
    return (static_cast<double>(after) - static_cast<double>(before)) / 1024.0 / expected;
}

// Keeps what a user or an earlier run left beside the program, and puts it
// back at the end.
struct SavedFile {
    std::string path;
    bool existed;
    std::string bytes;
};

SavedFile Keep(const std::string& path) {
    SavedFile saved{path, FileExistsOnDisk(path), {}};
    if (saved.existed) saved.bytes = ReadTextFile(path);
    return saved;
}

void Restore(const SavedFile& saved) {
    if (saved.existed) {
        WriteTextFile(saved.path, saved.bytes);
    } else {
        DeleteFileA(saved.path.c_str());
    }
}

}  // namespace

int main() {
    const std::string settingsPath = ProgramDirectory() + "quillet.rc";
    const SavedFile kept[] = {Keep(settingsPath), Keep(settingsPath + ".bak"),
                              Keep(ProgramDirectory() + "quilletrc")};
    DeleteFileA((ProgramDirectory() + "quilletrc").c_str());
    // The floor once more beside the settings file, in the folder the plugin
    // watches for hand edits: what that watch costs every file operation there.
    const std::string watchedFloorPath = ProgramDirectory() + "quillet-bench-floor.rc";

    RegisterBareClass(kBareClass);

    TempFolder folder;
    StartBenchHost(folder);
    DeleteFileA(settingsPath.c_str());
    RcCheckStampsOncePerTurn(true);  // as korvane.exe reads files
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (beginPlugin(instance) != 0) {
        std::printf("beginPlugin failed\n");
        return 1;
    }

    struct Row {
        int icons;
        double loadPerIcon, barePerIcon, save, oneWrite, fairFloor, format, changingSave, unchangedSave,
            changeFloor, watchedFloor, guardedFloor;
    };
    std::vector<Row> rows;
    for (int count : {10, 100, 1000}) {
        const std::string bytes = FormatSettingsFile(g_settings, BenchIcons(count), true);
        WriteTextFile(settingsPath, bytes);
        std::fprintf(stderr, "measuring %d icons...\n", count);
        if (count == 10) {  // warm-up
            BareWindowSeconds(count);
            LoadSeconds(count);
        }
        // Windows cost tens of milliseconds each under Wine: few repeats at 1,000.
        const int windowRepeats = count >= 1000 ? 3 : count >= 100 ? 3 : 9;
        std::vector<double> loads, bares, saves, writes, fairFloors, formats, changingSaves, watchedFloors,
            guardedFloors;
        WriteTextFile(folder.File("fair-floor.rc"), bytes);  // a version to keep from the first round
        WriteTextFile(watchedFloorPath, bytes);
        WriteTextFile(folder.File("guarded-floor.rc"), bytes);
        for (int r = 0; r < windowRepeats; ++r) {
            loads.push_back(LoadSeconds(count));
            bares.push_back(BareWindowSeconds(count));
        }
        for (int r = 0; r < 21; ++r) {
            saves.push_back(SaveSeconds());
            writes.push_back(OneWriteSeconds(folder.File("one-write.rc"), bytes));
            fairFloors.push_back(FairFloorSeconds(folder.File("fair-floor.rc"), bytes));
            formats.push_back(FormatSeconds());
            watchedFloors.push_back(FairFloorSeconds(watchedFloorPath, bytes));
            guardedFloors.push_back(GuardedFloorSeconds(folder.File("guarded-floor.rc"), bytes));
        }
        if (ReadTextFile(settingsPath) != bytes) std::printf("  (saved bytes differ at %d icons)\n", count);
        // Saves of changes, each beside an unchanged save and the floor.
        std::vector<double> unchangedSaves, changeFloors;
        const std::string caption = g_icons.empty() ? std::string() : std::string(g_icons[0].caption);
        for (int r = 0; r < 21 && !g_icons.empty(); ++r) {
            changingSaves.push_back(ChangingSaveSeconds());
            unchangedSaves.push_back(SaveSeconds());
            changeFloors.push_back(FairFloorSeconds(folder.File("fair-floor.rc"), bytes));
        }
        if (!g_icons.empty()) {
            CopyText(g_icons[0].caption, caption.c_str());
            SaveSettings();
        }
        rows.push_back(Row{count, Median(loads) / count, Median(bares) / count, Median(saves),
                           Median(writes), Median(fairFloors), Median(formats),
                           changingSaves.empty() ? 0.0 : Median(changingSaves),
                           unchangedSaves.empty() ? 0.0 : Median(unchangedSaves),
                           changeFloors.empty() ? 0.0 : Median(changeFloors), Median(watchedFloors),
                           Median(guardedFloors)});
    }
    for (const char* suffix : {"", ".bak", ".tmp"}) DeleteFileA((watchedFloorPath + suffix).c_str());
    const double memoryPerIconKb = MemoryPerIconKb(rows.back().icons);
    DestroyIcons();
    endPlugin(instance);
    for (const SavedFile& saved : kept) Restore(saved);

    std::printf("Settings file under Wine, recording host; medians. Bare window = CreateWindowExA\n"
                "(layered popup) + ShowWindow; one WriteFile = CreateFileA + WriteFile + CloseHandle.\n\n");
    std::printf("icons | load/icon ms | bare window/icon ms | load/bare | save ms | one WriteFile ms |"
                " save/write | temp+flush+link+rename ms | save/fair | formatting ms\n");
    for (const Row& row : rows) {
        std::printf("%5d | %12.4f | %19.4f | %9.2f | %7.3f | %16.3f | %10.2f | %19.3f | %9.2f |"
                    " %13.3f\n",
                    row.icons,
                    row.loadPerIcon * 1e3, row.barePerIcon * 1e3, row.loadPerIcon / row.barePerIcon,
                    row.save * 1e3, row.oneWrite * 1e3, row.save / row.oneWrite,
                    row.fairFloor * 1e3, row.save / row.fairFloor, row.format * 1e3);
    }
    std::printf("\nThe same floor in the watched settings folder:\n"
                "icons | floor there ms | /floor | save/floor there\n");
    for (const Row& row : rows) {
        std::printf("%5d | %14.3f | %6.2f | %16.2f\n", row.icons, row.watchedFloor * 1e3,
                    row.watchedFloor / row.fairFloor, row.save / row.watchedFloor);
    }
    std::printf("\nThe floor formatting the text and reading the file it replaces, held, first:\n"
                "icons | that floor ms | /floor | save/that floor\n");
    for (const Row& row : rows) {
        std::printf("%5d | %13.3f | %6.2f | %15.2f\n", row.icons, row.guardedFloor * 1e3,
                    row.guardedFloor / row.fairFloor, row.save / row.guardedFloor);
    }
    std::printf("\nA save of a change also keeps the version it replaces in the history:\n"
                "icons | changing save ms | unchanged save ms | history ms | changing/fair\n");
    for (const Row& row : rows) {
        std::printf("%5d | %16.3f | %17.3f | %10.3f | %13.2f\n", row.icons, row.changingSave * 1e3,
                    row.unchangedSave * 1e3, (row.changingSave - row.unchangedSave) * 1e3,
                    row.changingSave / row.changeFloor);
    }
    const Row& hundred = rows[1];
    const Row& thousand = rows[2];
    const double loadRatio = thousand.loadPerIcon / thousand.barePerIcon;
    const double saveRatio = thousand.save / thousand.fairFloor;
    const double growth = thousand.loadPerIcon / hundred.loadPerIcon;
    std::printf("\nTargets at 1,000 icons:\n");
    std::printf("  load within 2x the bare-window floor:      %.2fx  %s\n", loadRatio,
                loadRatio <= 2.0 ? "met" : "MISSED");
    std::printf("  save within 1.3x temp file + flush + backup link + rename: %.2fx  %s\n", saveRatio,
                saveRatio <= 1.3 ? "met" : "MISSED");
    std::printf("  load per icon no more than 1.5x that at 100: %.2fx  %s\n", growth,
                growth <= 1.5 ? "met" : "MISSED");
    std::printf("\nMemory (PagefileUsage) per loaded and painted icon at %d icons: %.2f KB\n",
                thousand.icons, memoryPerIconKb);

    // The same figures for scripts/bench.sh, one "bench NAME VALUE" a line.
    for (const Row& row : rows) {
        std::printf("bench load_ms_per_icon_%d %.4f\n", row.icons, row.loadPerIcon * 1e3);
        std::printf("bench bare_ms_per_icon_%d %.4f\n", row.icons, row.barePerIcon * 1e3);
        std::printf("bench save_ms_%d %.4f\n", row.icons, row.save * 1e3);
        std::printf("bench write_ms_%d %.4f\n", row.icons, row.oneWrite * 1e3);
        std::printf("bench fair_save_floor_ms_%d %.4f\n", row.icons, row.fairFloor * 1e3);
        std::printf("bench fair_save_floor_watched_ms_%d %.4f\n", row.icons, row.watchedFloor * 1e3);
        std::printf("bench changing_save_ms_%d %.4f\n", row.icons, row.changingSave * 1e3);
        std::printf("bench guarded_save_floor_ms_%d %.4f\n", row.icons, row.guardedFloor * 1e3);
    }
    std::printf("bench memory_kb_per_icon %.3f\n", memoryPerIconKb);
    return 0;
}
