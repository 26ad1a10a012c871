// The settings file: located, read into the global settings and the icon set,
// and written back.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "icons/icon_set_win.h"
#include "icons/settings_sync.h"

// What LoadSettings read: the settings file as it found it, and whether the
// icons came from the file or from its backup.
struct LoadedFile {
    FileObservation file;
    LoadSource source;
};

// Stops a load before the icon read next when it gives true.
using StopBeforeIcon = bool (*)(const IconEntry& next);

// Locates the file and loads it. When the file is missing, holds nothing or
// cannot be read while its backup holds icons, the backup is read; what a
// cut-short save left beside the file is removed. A load that stopBefore
// stops leaves the icons after it to LoadMoreIcons.
LoadedFile LoadSettings(StopBeforeIcon stopBefore = nullptr);
// Reads and makes the icons a stopped load left, until stopBefore (when
// given) stops it again; true while icons are left.
bool LoadMoreIcons(StopBeforeIcon stopBefore = nullptr);
// Whether the last load was stopped with icons left to read.
bool IconsLeftToLoad();

// The icons that loads make are drawn at once by this when it is set, else
// at their first paint (see CreateIconWindow).
extern PresentNewIcon g_presentLoadedIcon;
// Reads the file again into the icons there are: the windows of icons whose
// settings did not change stay as they are, changed ones are updated in place
// (or made anew when their window cannot take the change), added ones made and
// removed ones destroyed, in the file's order. iconsAsLastRead: the icons
// hold what the file held when they were last read or written, so that an
// icon whose lines did not change is not read again.
LoadedFile ReloadSettings(bool iconsAsLastRead);
// Reads icon number (count + 1) and creates it; forced, an icon is made even
// when the file has none for that number. True when an icon was appended.
bool ReadIcon(bool forced);
// Writes the whole file; true when the file now holds the new bytes. On
// failure the old file and its backup stay as they were.
bool SaveSettings();

// The bytes SaveSettings would write now, formatted into storage kept warm
// between saves; valid until the next call.
std::string_view SettingsFileBytes();
// The digest of bytes; of the bytes SettingsFileBytes gave last, worked out
// once however often it is asked.
BytesDigest DigestOfSettingsBytes(std::string_view bytes);
// Writes the given bytes as the settings file, the way SaveSettings does.
bool WriteSettingsFile(std::string_view bytes);

// The settings file (or any file) as it is now: its condition, stamp, and the
// digest of its bytes.
FileObservation ObserveFile(const char* path);
// Only what the file's attributes tell: a file that is there comes back as
// holding settings with an empty digest, a directory as unreadable.
FileObservation StampOfFile(const char* path);

// The folder that holds the settings file, as a full wide path that ends in
// a backslash; "" when the file has no name.
std::wstring SettingsFolder();

enum class WriteOutcome {
    kWritten,
    kFailed,           // the old file and its backup stay; error says why
    kEditedMeanwhile,  // the file no longer held what it was expected to: nothing replaced
};

struct WriteResult {
    WriteOutcome outcome;
    DWORD error;
    FileObservation written;  // with kWritten
};

// Whether the file a save replaces joins the history: kept unless it is kept
// there already (the version an undo or redo put in place) or the save writes
// the very bytes it holds.
enum class ReplacedVersion { kKeep, kKeptAlready, kSame };

// A save that replaces the file only while it still holds what expected
// describes: its bytes are read and the file held against other writers until
// the new bytes are flushed beside it, and its stamp looked at once more right
// before the move. replaceBackup: the file being replaced becomes the backup. A file that
// holds settings and differs from the new bytes is kept in the history first
// unless replaced says it is kept already; a failure to keep it does not stop
// the save.
WriteResult WriteSettingsFileChecked(std::string_view bytes, const FileObservation& expected,
                                     bool replaceBackup, ReplacedVersion replaced);

// The settings file as a full wide path with the long-path prefix, as saves
// name it; "" when the plugin has no name for the file.
std::wstring SettingsFileWidePath();

// The icons hold what these bytes hold: the next ReloadSettings with
// iconsAsLastRead reads again only the icons whose lines differ from them.
void RememberIconsAsBytes(std::string_view bytes);

// Keeps bytes beside the settings file as "<path>.conflict", whole or not at all.
bool WriteConflictFile(std::string_view bytes);

// The seam between the flush of the new file and the check before the move;
// tests change the file there. Null in the plugin.
extern void (*g_beforeSettingsMove)();
// The seam while a save holds the file it read, with the new file flushed
// beside it and the old one kept; tests try to change the file there. Null in
// the plugin.
extern void (*g_whileSettingsFileHeld)();
// The seam after the new file is flushed, before the old one is read and
// held; tests edit the file there. Null in the plugin.
extern void (*g_afterNewSettingsFileWritten)();
