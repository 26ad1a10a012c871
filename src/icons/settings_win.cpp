#include "icons/settings_win.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "common/fixed_text.h"
#include "icons/icon_set_win.h"
#include "icons/screen_win.h"
#include "icons/settings_format.h"
#include "icons/settings_read.h"
#include "plugin/host_api.h"
#include "plugin/plugin_state.h"

namespace {

const SettingsReaders kShellReaders = {ReadString, ReadInt, ReadBool};

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    bool Close() {
        if (!IsOpen()) return true;
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

template <std::size_t Capacity>
bool PathWithSuffix(char (&path)[Capacity], const char* base, const char* suffix) {
    const int length = std::snprintf(path, Capacity, "%s%s", base, suffix);
    return length >= 0 && static_cast<std::size_t>(length) < Capacity;
}

// Writes all the bytes to a new file and forces them to the disk.
bool WriteWholeFile(const char* path, const std::string& bytes) {
    FileHandle file(CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen()) return false;
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(bytes.size());
    if (size != bytes.size()) return false;
    if (size > 0 && (!WriteFile(file.Get(), bytes.data(), size, &written, nullptr) || written != size))
        return false;
    if (!FlushFileBuffers(file.Get())) return false;
    return file.Close();
}

// Puts the finished file in place of the old one, which becomes the backup.
// On failure the old file keeps its name and its bytes.
bool ReplaceSettingsFile(const char* path, const char* finished, const char* backup) {
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
        return MoveFileExA(finished, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }
    if (ReplaceFileA(path, finished, backup, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        return true;
    }
    // Here the old file has already been renamed to the backup: bring it back.
    if (GetLastError() == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 && backup) {
        MoveFileExA(backup, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    }
    return false;
}

}  // namespace

void LoadSettings() {
    char modulePath[kPathBytes] = {};
    GetModuleFileNameA(g_plugin.instance, modulePath, sizeof modulePath);
    modulePath[sizeof modulePath - 1] = '\0';  // not terminated when cut on older systems
    char shellDirectory[kPathBytes] = {};
    GetKorvanePath(shellDirectory, sizeof shellDirectory);
    shellDirectory[sizeof shellDirectory - 1] = '\0';
    ChooseSettingsPath(modulePath, shellDirectory, FileExists, g_settings.settingsPath);

    ReadGlobalSettings(kShellReaders, g_settings.settingsPath, g_plugin.layeredSupported, g_settings);
    CopyText(g_settings.editor, ReadString(extensionsrcPath(nullptr), "korvane.editor:", "notepad.exe"));

    while (ReadIcon(false)) {
    }
}

bool ReadIcon(bool forced) {
    static IconEntry entry;  // about 17 KB, filled whole by each read; CreateIconWindow copies it
    const ScreenArea screen = VirtualScreenArea();
    const IconReadRequest request{g_settings.settingsPath,
                                  static_cast<int>(g_icons.size()) + 1,
                                  forced,
                                  g_plugin.layeredSupported,
                                  &g_style,
                                  screen.right,
                                  screen.bottom};
    if (!ReadIconEntry(kShellReaders, request, entry)) return false;
    return CreateIconWindow(entry);
}

// The file is written whole to a temporary file beside it and then put in its
// place, so that a save that fails half-way leaves the old file as it was.
bool SaveSettings() {
    const char* path = g_settings.settingsPath;
    if (!path[0]) return false;
    char finished[kPathBytes];
    if (!PathWithSuffix(finished, path, ".tmp")) return false;
    char backup[kPathBytes];
    const bool backupFits = PathWithSuffix(backup, path, ".bak");

    const std::string bytes = FormatSettingsFile(g_settings, g_icons, g_plugin.layeredSupported);
    if (WriteWholeFile(finished, bytes) &&
        ReplaceSettingsFile(path, finished, backupFits ? backup : nullptr)) {
        return true;
    }
    DeleteFileA(finished);
    return false;
}
