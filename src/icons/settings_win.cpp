#include "icons/settings_win.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "common/file_link_win.h"
#include "common/file_stamp_win.h"
#include "common/fixed_text.h"
#include "common/wide_text_win.h"
#include "common/win32_guards_win.h"
#include "host/host_api.h"
#include "icons/icon_set_win.h"
#include "icons/placement_win.h"
#include "icons/settings_files.h"
#include "icons/settings_format.h"
#include "icons/settings_history_win.h"
#include "icons/settings_read.h"
#include "state/plugin_state.h"

namespace {

const SettingsReaders kShellReaders = {ReadString, ReadInt, ReadBool};

// The settings file of the last load when what was read is its backup, the
// file itself being missing; empty once a save has put the file back.
char g_backupReadFor[kPathBytes];
// The path the icons are read from, as SettingsReadPath last made it.
char g_readPath[kReadPathBytes];
// The icon being read, filled whole by each read; CreateIconWindow copies it.
IconEntry g_readEntry;
// The bytes of the file, formatted into storage kept warm from one save to
// the next.
SettingsText g_settingsText;
// Counts the formats into g_settingsText, so that a digest of its bytes is
// known to be of the text it holds now.
unsigned g_settingsTextFormats = 0;
struct SettingsTextDigest {
    bool known = false;
    unsigned formats = 0;
    BytesDigest digest{0, 0};
};
SettingsTextDigest g_settingsTextDigest;
// The pieces of the text the icons were last read from or written as; after a
// save, only the bytes are kept, and taken to pieces when a reload asks.
SettingsBlocks g_lastBlocks;
std::string g_lastWrittenBytes;
bool g_lastBlocksFromWritten = false;
// The digest of g_lastWrittenBytes, when the save that wrote them kept it: a
// save that finds those very bytes in the file knows their digest without
// working it out again.
bool g_lastWrittenDigestKnown = false;
BytesDigest g_lastWrittenDigest{0, 0};
// What saves read the file they replace into, kept from one save to the next.
std::string g_readBytes;

// The file the icons are read from: the settings file, or its backup while
// the file has not been saved since it was loaded from there.
const char* SettingsReadPath() {
    CopyText(g_readPath, g_settings.settingsPath);
    if (g_backupReadFor[0] && std::strcmp(g_backupReadFor, g_settings.settingsPath) == 0) {
        AppendText(g_readPath, kBackupSuffix);
    }
    return g_readPath;
}

// The narrow path as a full wide path with the long-path prefix, so that the
// names beside it work past MAX_PATH; empty when it cannot be converted.
std::wstring WideFullPath(const char* path) {
    const std::wstring wide = WideText(path);
    if (wide.empty()) return {};
    const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return {};
    std::wstring full(needed, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), needed, &full[0], nullptr);
    if (written == 0 || written >= needed) return {};
    full.resize(written);
    return WithLongPathPrefix(full);
}

std::wstring WithSuffix(const std::wstring& path, const char* asciiSuffix) {
    std::wstring named = path;
    for (const char* c = asciiSuffix; *c; ++c) named.push_back(static_cast<wchar_t>(*c));
    return named;
}

// Writes all the bytes to a new file and forces them to the disk.
bool WriteWholeFile(const std::wstring& path, std::string_view bytes) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(bytes.size());
    if (size != bytes.size()) return false;
    if (size > 0 && (!WriteFile(file.Get(), bytes.data(), size, &written, nullptr) || written != size))
        return false;
    if (!FlushFileBuffers(file.Get())) return false;
    return file.Close();
}

bool ReadAll(HANDLE file, std::string& bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 || size.QuadPart > 0x7FFFFFFF) return false;
    bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file, &bytes[got], static_cast<DWORD>(bytes.size() - got), &read, nullptr) ||
            read == 0)
            return false;
        got += read;
    }
    return true;
}

FileStamp StampOfHandle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(file, &information)) return FileStamp{true, 0, 0};
    return FileStampOf(information);
}

FileObservation Missing() {
    return FileObservation{FileCondition::kMissing, FileStamp{false, 0, 0}, BytesDigest{0, 0}, false};
}

FileObservation StampOfWideFile(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return Missing();
    const FileStamp stamp = FileStampOf(data);
    const FileCondition condition = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                                        ? FileCondition::kUnreadable
                                        : FileCondition::kHoldsSettings;
    return FileObservation{condition, stamp, BytesDigest{0, 0}, false};
}

FileObservation ObservationOfBytes(const std::string& bytes, const FileStamp& stamp, const BytesDigest& digest) {
    const BytesLook look = LookAtSettingsBytes(bytes.data(), bytes.size());
    return FileObservation{look.holdsSettings ? FileCondition::kHoldsSettings : FileCondition::kHoldsNothing,
                           stamp, digest, look.holdsIcons};
}

// The digest of bytes read from the file: a comparison with what the last
// save wrote, when they are those, is cheaper than the digest.
BytesDigest DigestOfReadBytes(const std::string& bytes) {
    if (g_lastWrittenDigestKnown && std::string_view(bytes) == g_lastWrittenBytes) return g_lastWrittenDigest;
    return DigestOf(bytes);
}

FileObservation ObserveWideFile(const std::wstring& path) {
    const FileObservation attributes = StampOfWideFile(path);
    if (attributes.condition != FileCondition::kHoldsSettings) return attributes;
    // Others may be writing it: they are not kept out, and a file they hold
    // without sharing is unreadable for now.
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return GetLastError() == ERROR_FILE_NOT_FOUND
                   ? Missing()
                   : FileObservation{FileCondition::kUnreadable, attributes.stamp, BytesDigest{0, 0}, false};
    }
    std::string bytes;
    const FileStamp stamp = StampOfHandle(file.Get());
    if (!ReadAll(file.Get(), bytes)) {
        return FileObservation{FileCondition::kUnreadable, stamp, BytesDigest{0, 0}, false};
    }
    return ObservationOfBytes(bytes, stamp, DigestOfReadBytes(bytes));
}

// The file opened so that no other program can write, rename or remove it
// until held is closed, and its bytes as they are then; the stamp is the one
// its name shows meanwhile. A file someone is writing cannot be held and is
// unreadable for now.
FileObservation ObserveAndHold(const std::wstring& path, FileHandle& held, bool& bytesRead) {
    bytesRead = false;
    held.Reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return Missing();
        // A folder of that name, or a file held by someone else.
        const FileObservation attributes = StampOfWideFile(path);
        if (attributes.condition == FileCondition::kMissing) return attributes;
        return FileObservation{FileCondition::kUnreadable, attributes.stamp, BytesDigest{0, 0}, false};
    }
    const FileObservation named = StampOfWideFile(path);
    if (named.condition != FileCondition::kHoldsSettings || !ReadAll(held.Get(), g_readBytes)) {
        return FileObservation{FileCondition::kUnreadable, named.stamp, BytesDigest{0, 0}, false};
    }
    bytesRead = true;
    return ObservationOfBytes(g_readBytes, named.stamp, DigestOfReadBytes(g_readBytes));
}

// Whether the file still holds what the plugin was told it holds: the same
// bytes, or still nothing.
bool StillAsExpected(const FileObservation& now, const FileObservation& expected) {
    const auto holdsNothing = [](FileCondition condition) {
        return condition == FileCondition::kMissing || condition == FileCondition::kHoldsNothing;
    };
    if (holdsNothing(expected.condition)) return holdsNothing(now.condition);
    return now.condition == FileCondition::kHoldsSettings &&
           expected.condition == FileCondition::kHoldsSettings && now.digest == expected.digest;
}

// Reads a whole file; false when it is missing, cannot be read, or is being
// written by someone else.
bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && ReadAll(file.Get(), bytes);
}

bool MoveOnto(const std::wstring& from, const std::wstring& to) {
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// The names a save writes its new file under: "<path>.tmp" first, and when
// that cannot be made (a leftover that cannot be removed, a folder of that
// name) "<path>.1.tmp" to "<path>.9.tmp".
constexpr int kTemporaryNames = 10;

std::wstring TemporaryName(const std::wstring& target, int attempt) {
    if (attempt == 0) return WithSuffix(target, kTemporarySuffix);
    const char suffix[] = {'.', static_cast<char>('0' + attempt), '.', 't', 'm', 'p', '\0'};
    return WithSuffix(target, suffix);
}

// Writes the bytes whole and flushed under the first temporary name that can
// be made; gives the name, or "" with the last error kept.
std::wstring WriteTemporaryFile(const std::wstring& target, std::string_view bytes) {
    for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
        const std::wstring name = TemporaryName(target, attempt);
        if (WriteWholeFile(name, bytes)) return name;
        const DWORD error = GetLastError();
        DeleteFileW(name.c_str());
        SetLastError(error);
        // Only a name that is taken gives way to the next one.
        if (error != ERROR_ACCESS_DENIED && error != ERROR_ALREADY_EXISTS &&
            error != ERROR_FILE_EXISTS && error != ERROR_SHARING_VIOLATION)
            break;
    }
    return {};
}

// What a save that was cut short left beside the settings file: never read,
// always made anew.
void RemoveLeftoverFiles(const char* path) {
    const std::wstring target = WideFullPath(path);
    if (target.empty()) return;
    for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
        DeleteFileW(TemporaryName(target, attempt).c_str());
    }
    const std::wstring backupCopy = WithSuffix(target, kBackupTemporarySuffix);
    DeleteFileW(backupCopy.c_str());
    DeleteFileW((backupCopy + L"~").c_str());
    DeleteFileW(WithSuffix(target, kConflictTemporarySuffix).c_str());
}

// The wide text in the system code page, when every character has a form
// there and the whole fits the shell's 260-byte paths.
bool NarrowWhole(const std::wstring& wide, char (&narrow)[kPathBytes]) {
    if (wide.empty()) return false;
    BOOL lossy = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(),
                                           static_cast<int>(wide.size()), narrow,
                                           static_cast<int>(sizeof narrow) - 1, nullptr, &lossy);
    if (length <= 0 || lossy) return false;
    narrow[length] = '\0';
    return true;
}

// The plugin's own file as the shell's narrow readers can name it: its path
// as it is, or else its short form; false when neither names it (a path too
// long even when short, characters the code page lacks and no short names).
bool ModulePathForReaders(char (&path)[kPathBytes]) {
    std::wstring wide(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(g_plugin.instance, &wide[0], static_cast<DWORD>(wide.size()));
        if (length == 0) return false;
        if (length < wide.size()) {
            wide.resize(length);
            break;
        }
        if (wide.size() >= 32768) return false;
        wide.resize(wide.size() * 2);
    }
    if (NarrowWhole(wide, path)) return true;
    const std::wstring full = WithLongPathPrefix(wide);
    const DWORD needed = GetShortPathNameW(full.c_str(), nullptr, 0);
    if (needed == 0) return false;
    std::wstring shortForm(needed, L'\0');
    const DWORD written = GetShortPathNameW(full.c_str(), &shortForm[0], needed);
    if (written == 0 || written >= needed) return false;
    shortForm.resize(written);
    // The prefix is the wide functions' own: the narrow readers take the plain path.
    if (shortForm.compare(0, 8, L"\\\\?\\UNC\\") == 0) {
        shortForm.replace(0, 8, L"\\\\");
    } else if (shortForm.compare(0, 4, L"\\\\?\\") == 0) {
        shortForm.erase(0, 4);
    }
    return NarrowWhole(shortForm, path);
}

// Locates the file, reads the plugin-wide settings and chooses where the icons
// come from; false when the plugin's folder has no name the readers take.
bool LocateAndReadGlobals(LoadedFile& loaded) {
    char modulePath[kPathBytes] = {};
    loaded = LoadedFile{Missing(), LoadSource::kFile};
    if (!ModulePathForReaders(modulePath)) {
        // No name the readers take: nothing is read, and nothing is saved
        // elsewhere (the path stays empty, which every save refuses).
        g_settings.settingsPath[0] = '\0';
        g_backupReadFor[0] = '\0';
        ReadGlobalSettings(kShellReaders, "", g_plugin.layeredSupported, g_settings);
        CopyText(g_settings.editor,
                 ReadString(extensionsrcPath(nullptr), "korvane.editor:", "notepad.exe"));
        return false;
    }
    char shellDirectory[kPathBytes] = {};
    GetKorvanePath(shellDirectory, sizeof shellDirectory);
    shellDirectory[sizeof shellDirectory - 1] = '\0';
    char loadedPath[kReadPathBytes];
    ChooseSettingsFiles(modulePath, shellDirectory, FileExists, g_settings.settingsPath, loadedPath);
    RemoveLeftoverFiles(g_settings.settingsPath);
    // A file that holds nothing or cannot be read gives way to a backup with
    // icons; the path stays the file's, which is put back at the next change.
    const std::wstring target = WideFullPath(g_settings.settingsPath);
    loaded.file = ObserveWideFile(target);
    // The backup is looked at only when the file itself holds nothing to load.
    const FileObservation backup = target.empty() || loaded.file.condition == FileCondition::kHoldsSettings
                                       ? Missing()
                                       : ObserveWideFile(WithSuffix(target, kBackupSuffix));
    loaded.source = ChooseLoadSource(loaded.file, backup);
    CopyText(g_backupReadFor, loaded.source == LoadSource::kBackup ? g_settings.settingsPath : "");
    CopyText(loadedPath, SettingsReadPath());

    ReadGlobalSettings(kShellReaders, loadedPath, g_plugin.layeredSupported, g_settings);
    CopyText(g_settings.editor, ReadString(extensionsrcPath(nullptr), "korvane.editor:", "notepad.exe"));
    return true;
}

// The pieces of the file the icons are read from now; none when it cannot be read.
SettingsBlocks BlocksOfReadFile() {
    std::string bytes;
    const std::wstring path = WideFullPath(SettingsReadPath());
    if (path.empty() || !ReadWholeFile(path, bytes)) return SettingsBlocks{};
    return DigestBlocks(bytes);
}

void SetLastBlocks(SettingsBlocks blocks) {
    g_lastBlocks = std::move(blocks);
    g_lastBlocksFromWritten = false;
}

SettingsBlocks LastBlocks() {
    if (g_lastBlocksFromWritten) SetLastBlocks(DigestBlocks(g_lastWrittenBytes));
    return g_lastBlocks;
}

// Reads the icon of this number (from 1) into g_readEntry.
bool ReadIconNumber(int number, bool forced) {
    const ScreenRect screen = g_screenRect();
    const IconReadRequest request{SettingsReadPath(), number, forced, g_plugin.layeredSupported,
                                  &g_style, screen.right, screen.bottom};
    return ReadIconEntry(kShellReaders, request, g_readEntry);
}

}  // namespace

void (*g_beforeSettingsMove)() = nullptr;
void (*g_whileSettingsFileHeld)() = nullptr;
void (*g_afterNewSettingsFileWritten)() = nullptr;

PresentNewIcon g_presentLoadedIcon = nullptr;

namespace {

bool g_iconsLeftToLoad = false;

// Reads and makes icons after those there are until the file has no more
// (false) or stopBefore stops before the one read (true).
bool ReadIconsUntil(StopBeforeIcon stopBefore) {
    g_iconsLeftToLoad = false;
    while (ReadIconNumber(static_cast<int>(g_icons.size()) + 1, false)) {
        if (stopBefore && stopBefore(g_readEntry)) {
            g_iconsLeftToLoad = true;
            return true;
        }
        if (!CreateIconWindow(g_readEntry, g_presentLoadedIcon)) break;
    }
    return false;
}

}  // namespace

LoadedFile LoadSettings(StopBeforeIcon stopBefore) {
    LoadedFile loaded;
    SetLastBlocks(SettingsBlocks{});
    g_iconsLeftToLoad = false;
    if (!LocateAndReadGlobals(loaded)) return loaded;
    SetLastBlocks(BlocksOfReadFile());
    ReadIconsUntil(stopBefore);
    return loaded;
}

bool LoadMoreIcons(StopBeforeIcon stopBefore) {
    return g_iconsLeftToLoad && ReadIconsUntil(stopBefore);
}

bool IconsLeftToLoad() { return g_iconsLeftToLoad; }

LoadedFile ReloadSettings(bool iconsAsLastRead) {
    LoadedFile loaded;
    g_iconsLeftToLoad = false;
    const SettingsBlocks last = LastBlocks();
    SetLastBlocks(SettingsBlocks{});
    if (!LocateAndReadGlobals(loaded)) {
        DestroyIcons();
        return loaded;
    }
    SetLastBlocks(BlocksOfReadFile());
    // An icon whose lines are those it was read from or written as is the
    // icon there is: the shell's readers are asked only about the others.
    const auto unchanged = [&](std::size_t index) {
        return iconsAsLastRead && index < g_icons.size() && index < last.icons.size() &&
               index < g_lastBlocks.icons.size() && last.icons[index].length > 0 &&
               last.icons[index] == g_lastBlocks.icons[index];
    };
    std::size_t kept = 0;
    for (;;) {
        if (unchanged(kept)) {
            ++kept;
            continue;
        }
        if (!ReadIconNumber(static_cast<int>(kept) + 1, false)) break;
        if (kept < g_icons.size()) {
            if (SameStoredSettings(g_icons[kept], g_readEntry) || UpdateIconInPlace(kept, g_readEntry)) {
                ++kept;
                continue;
            }
            // A window that cannot take the change goes with those after it,
            // so that the new ones are made in the file's order.
            while (g_icons.size() > kept) DeleteIcon(static_cast<unsigned>(g_icons.size() - 1));
        }
        if (!CreateIconWindow(g_readEntry, g_presentLoadedIcon)) break;
        ++kept;
    }
    while (g_icons.size() > kept) DeleteIcon(static_cast<unsigned>(g_icons.size() - 1));
    return loaded;
}

namespace {

// The icons hold what the file now holds: the bytes just written, of this digest.
void RememberWrittenFile(std::string_view bytes, const BytesDigest& digest) {
    g_lastWrittenBytes.assign(bytes.data(), bytes.size());
    g_lastBlocksFromWritten = true;
    g_lastWrittenDigestKnown = true;
    g_lastWrittenDigest = digest;
}

}  // namespace

bool ReadIcon(bool forced) {
    if (!ReadIconNumber(static_cast<int>(g_icons.size()) + 1, forced)) return false;
    return CreateIconWindow(g_readEntry, g_presentLoadedIcon);
}

// The new file is written whole and flushed beside the old one before it
// takes the name in one move, so that at every moment the name holds either
// the complete old file or the complete new one. The old file is linked or
// copied to a name of its own, and that name is moved onto the backup's only
// once the new file is in place: a save that fails leaves the file, the backup and the
// folder as they were.
std::string_view SettingsFileBytes() {
    ++g_settingsTextFormats;
    return FormatSettingsInto(g_settingsText, g_settings, g_icons, g_plugin.layeredSupported);
}

BytesDigest DigestOfSettingsBytes(std::string_view bytes) {
    const std::string_view text = g_settingsText.View();
    const bool ofText = bytes.data() == text.data() && bytes.size() == text.size();
    if (ofText && g_settingsTextDigest.known && g_settingsTextDigest.formats == g_settingsTextFormats) {
        return g_settingsTextDigest.digest;
    }
    const BytesDigest digest = DigestOf(bytes);
    if (ofText) g_settingsTextDigest = SettingsTextDigest{true, g_settingsTextFormats, digest};
    return digest;
}

bool SaveSettings() { return WriteSettingsFile(SettingsFileBytes()); }

namespace {

// The save: expected, when given, is what the file must still hold for it to
// be replaced; without it the file is written over whatever it holds, and
// kept as the backup when that holds settings.
WriteResult WriteChecked(std::string_view bytes, const FileObservation* expected, bool replaceBackup,
                         ReplacedVersion replaced) {
    WriteResult result{WriteOutcome::kFailed, ERROR_SUCCESS, Missing()};
    const char* path = g_settings.settingsPath;
    const std::wstring target = path[0] ? WideFullPath(path) : std::wstring();
    if (target.empty()) {
        result.error = ERROR_BAD_PATHNAME;
        return result;
    }
    // Windows refuses to move a file onto one marked read-only and Wine does
    // not: asked here, such a file is kept on both.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        result.error = ERROR_ACCESS_DENIED;
        return result;
    }
    // The new file is written and flushed first, the longest part of a
    // save, while others may still write the old one.
    const std::wstring finished = WriteTemporaryFile(target, bytes);
    if (finished.empty()) {
        result.error = GetLastError();
        return result;
    }
    if (g_afterNewSettingsFileWritten) g_afterNewSettingsFileWritten();
    // The file is read once, and held from that read until right before the
    // move: no one writes, renames or removes it meanwhile, so bytes the
    // plugin has not read are never written over, however the stamp looks.
    FileHandle held;
    bool replacedBytesRead = false;
    const FileObservation now = ObserveAndHold(target, held, replacedBytesRead);
    if (!expected) {
        expected = &now;
        replaceBackup = now.condition == FileCondition::kHoldsSettings;
    }
    if (!StillAsExpected(now, *expected)) {
        DeleteFileW(finished.c_str());
        result.outcome = WriteOutcome::kEditedMeanwhile;
        return result;
    }
    const std::wstring backupCopy = WithSuffix(target, kBackupTemporarySuffix);
    // The file as it is now gets a second name, a link to its bytes where the
    // file system allows one: the move below gives the settings name to the
    // new file and leaves the old bytes to this name alone. Without a file
    // (the first save, or one after a load from the backup) the backup stays
    // as it is.
    const bool backupCopied = replaceBackup && LinkOrCopyFile(target.c_str(), backupCopy.c_str());
    // The version being replaced joins the history when it holds settings and
    // the new bytes differ from it; the save goes on whether or not it could.
    // A save of the bytes the file holds already knows their digest.
    const bool sameAsReplaced = replacedBytesRead && std::string_view(g_readBytes) == bytes;
    const BytesDigest newDigest = sameAsReplaced ? now.digest : DigestOfSettingsBytes(bytes);
    const bool keepVersion = replaced == ReplacedVersion::kKeep &&
                             expected->condition == FileCondition::kHoldsSettings &&
                             !(expected->digest == newDigest);
    const std::wstring version = keepVersion ? KeepFileAsVersion(target) : std::wstring();
    const auto standBack = [&] {
        DeleteFileW(finished.c_str());
        if (backupCopied) DeleteFileW(backupCopy.c_str());
        ForgetVersion(version);
    };
    if (g_whileSettingsFileHeld) g_whileSettingsFileHeld();
    held.Close();
    if (g_beforeSettingsMove) g_beforeSettingsMove();
    // Let go, the file can change before the move takes its name: what the
    // name shows then must be what was read.
    const FileObservation beforeMove = StampOfWideFile(target);
    const bool unchanged = now.condition == FileCondition::kMissing
                               ? beforeMove.condition == FileCondition::kMissing
                               : beforeMove.condition != FileCondition::kMissing && beforeMove.stamp == now.stamp;
    if (!unchanged) {
        standBack();
        result.outcome = WriteOutcome::kEditedMeanwhile;
        return result;
    }
    if (!MoveOnto(finished, target)) {
        result.error = GetLastError();
        standBack();
        return result;
    }
    PruneAfterKeptVersion();
    if (backupCopied && !MoveOnto(backupCopy, WithSuffix(target, kBackupSuffix))) {
        DeleteFileW(backupCopy.c_str());
    }
    g_backupReadFor[0] = '\0';
    RememberWrittenFile(bytes, newDigest);
    result.outcome = WriteOutcome::kWritten;
    // What the file holds now is what was just written: its digest is known,
    // only its stamp is asked.
    const BytesLook look = LookAtSettingsBytes(bytes.data(), bytes.size());
    result.written = StampOfWideFile(target);
    result.written.condition =
        look.holdsSettings ? FileCondition::kHoldsSettings : FileCondition::kHoldsNothing;
    result.written.digest = newDigest;
    result.written.holdsIcons = look.holdsIcons;
    return result;
}

}  // namespace

bool WriteSettingsFile(std::string_view bytes) {
    return WriteChecked(bytes, nullptr, false, ReplacedVersion::kKeep).outcome == WriteOutcome::kWritten;
}

WriteResult WriteSettingsFileChecked(std::string_view bytes, const FileObservation& expected,
                                     bool replaceBackup, ReplacedVersion replaced) {
    return WriteChecked(bytes, &expected, replaceBackup, replaced);
}

bool WriteConflictFile(std::string_view bytes) {
    const char* path = g_settings.settingsPath;
    const std::wstring target = path[0] ? WideFullPath(path) : std::wstring();
    if (target.empty()) return false;
    const std::wstring copy = WithSuffix(target, kConflictTemporarySuffix);
    if (!WriteWholeFile(copy, bytes)) {
        DeleteFileW(copy.c_str());
        return false;
    }
    if (MoveOnto(copy, WithSuffix(target, kConflictSuffix))) return true;
    DeleteFileW(copy.c_str());
    return false;
}

std::wstring SettingsFolder() {
    const char* path = g_settings.settingsPath;
    std::wstring folder = path[0] ? WideFullPath(path) : std::wstring();
    const std::size_t slash = folder.find_last_of(L'\\');
    if (slash == std::wstring::npos) return {};
    folder.resize(slash + 1);
    return folder;
}

std::wstring SettingsFileWidePath() {
    return g_settings.settingsPath[0] ? WideFullPath(g_settings.settingsPath) : std::wstring();
}

void RememberIconsAsBytes(std::string_view bytes) {
    g_lastWrittenBytes.assign(bytes.data(), bytes.size());
    g_lastBlocksFromWritten = true;
    g_lastWrittenDigestKnown = false;
}

FileObservation ObserveFile(const char* path) {
    return ObserveWideFile(path && path[0] ? WideFullPath(path) : std::wstring());
}

FileObservation StampOfFile(const char* path) {
    return StampOfWideFile(path && path[0] ? WideFullPath(path) : std::wstring());
}
