#include "plugin/autosave_win.h"

#include "common/win32_guards_win.h"
#include "icons/icon_set_win.h"
#include "icons/settings_win.h"
#include "plugin/autosave.h"
#include "state/plugin_state.h"
#include "window/icon_window_win.h"

namespace {

StampWatch g_watch;
BytesDigest g_lastBytes;  // of the file as the plugin last read or wrote it
SettingsFileCounts g_counts;

FileStamp StampOf(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path[0] || !GetFileAttributesExA(path, GetFileExInfoStandard, &data)) {
        return FileStamp{false, 0, 0};
    }
    const uint64_t writeTime =
        (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    const uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return FileStamp{true, writeTime, size};
}

BytesDigest BytesToWrite() { return DigestOf(SettingsFileBytes()); }

void RememberFile(const FileStamp& stamp, const BytesDigest& bytes) {
    RememberStamp(g_watch, stamp);
    g_lastBytes = bytes;
}

bool CanBeRead(const char* path) {
    const FileHandle file(CreateFileA(path, GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

void CancelAutosave() { KillTimer(g_plugin.controllerWindow, kAutosaveTimer); }

// The bytes are formatted once: their digest is what the plugin remembers.
bool SaveAndRemember(std::string_view bytes) {
    if (!WriteSettingsFile(bytes)) return false;
    RememberFile(StampOf(g_settings.settingsPath), DigestOf(bytes));
    ++g_counts.saves;
    return true;
}

// A save that fails leaves the old file; the next change or the unload tries
// again. always: write even when the bytes are those last read or written.
void SaveUnlessEdited(bool always) {
    const FileStamp current = StampOf(g_settings.settingsPath);
    const std::string_view bytes = SettingsFileBytes();
    const bool changed = always || DigestOf(bytes) != g_lastBytes;
    if (ChooseSave(g_watch.known, current, changed) == SaveChoice::kWrite) SaveAndRemember(bytes);
}

void RunAutosave() {
    CancelAutosave();
    // Not while the user drags an icon: the drop restarts the wait.
    if (UserMovingWindow()) {
        NoteSettingsChanged();
        return;
    }
    // When the file was edited on disk meanwhile, the edit wins: the look at
    // the file loads it once it has held still.
    SaveUnlessEdited(false);
}

void LookAtFile() {
    ++g_counts.checks;
    const FileStamp current = StampOf(g_settings.settingsPath);
    if (CheckStamp(g_watch, current) != StampCheck::kLoad) return;
    // A load destroys every icon window: not under the user's hand.
    if (UserMovingWindow() || !CanBeRead(g_settings.settingsPath)) {
        g_watch.isWaiting = true;
        g_watch.waiting = current;
        return;
    }
    ReloadSettingsNow();
}

}  // namespace

void StartSettingsWatch() {
    g_counts = SettingsFileCounts{};
    g_watch = StampWatch{};
    RememberFile(StampOf(g_settings.settingsPath), BytesToWrite());
    SetTimer(g_plugin.controllerWindow, kStampCheckTimer, kStampCheckPeriodMs, nullptr);
}

bool HandleSettingsTimer(UINT_PTR timer) {
    switch (timer) {
        case kAutosaveTimer: RunAutosave(); return true;
        case kStampCheckTimer: LookAtFile(); return true;
    }
    return false;
}

void SavePendingChanges() {
    CancelAutosave();
    SaveUnlessEdited(false);
}

void WriteSettingsNow() {
    CancelAutosave();
    SaveAndRemember(SettingsFileBytes());
}

void ReloadSettingsNow() {
    CancelAutosave();
    // The stamp before the read: an edit made while it reads is seen next time.
    const FileStamp before = StampOf(g_settings.settingsPath);
    DestroyIcons();
    LoadSettings();
    ++g_counts.loads;
    const FileStamp loaded = StampOf(g_settings.settingsPath);
    RememberFile(loaded == before ? before : FileStamp{false, 0, 0}, BytesToWrite());
}

void SaveAtUnload() {
    CancelAutosave();
    SaveUnlessEdited(true);
}

SettingsFileCounts SettingsFileCounters() { return g_counts; }
