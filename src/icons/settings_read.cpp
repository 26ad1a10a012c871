/*
 * Finds the settings file and fills the settings records from it through the caller's reader
 * functions. The choice of file tries three candidate paths in a fixed order and, when none
 * exists, looks for their backups in the same order. An icon is read by walking the key table
 * once: the command row settles whether there is an icon and which later rows apply, and ReadKey
 * turns each row that applies into one reader call and one stored field. Texts from the readers
 * live only until the next call, so they are copied or parsed at once.
 */
#include "icons/settings_read.h"

#include <cstdio>
#include <cstring>

#include "common/fixed_text.h"
#include "common/storable_text.h"
#include "icons/icon_paths.h"
#include "icons/settings_files.h"
#include "icons/settings_keys.h"
#include "state/global_settings.h"
#include "state/style_metrics.h"

namespace {

// Reads the keys of one icon, "quillet.icon" N "." and a suffix.
struct IconReader {
    const SettingsReaders& readers;
    const char* file;
    int number;
    // Room for the longest key: 12 characters of "quillet.icon", up to 11 for the number, the dot,
    // a suffix of at most 16 and the terminator make 41.
    char key[64];

    // Number 3 and "x:" give "quillet.icon3.x:". The result points into the one shared buffer, so
    // the next call overwrites it.
    const char* Key(const char* suffix) {
        std::snprintf(key, sizeof key, "quillet.icon%d.%s", number, suffix);
        return key;
    }
    const char* String(const char* suffix, const char* defaultText) {
        return readers.readString(file, Key(suffix), defaultText);
    }
    int Number(const char* suffix, int defaultValue) {
        return readers.readInt(file, Key(suffix), defaultValue);
    }
    bool Flag(const char* suffix, bool defaultValue) {
        return readers.readBool(file, Key(suffix), defaultValue);
    }
};

const char* DefaultText(const IconKey& key, const StyleMetrics& style) {
    return key.defaultFrom == KeyDefault::kStyleTitleFont ? style.titleFont : key.defaultText;
}

// Colours are passed as int because they are read with readInt; ReadKey casts the result back, so
// 0xFF000000 travels as -16777216.
int DefaultNumber(const IconKey& key, const StyleMetrics& style) {
    switch (key.defaultFrom) {
        case KeyDefault::kStyleTitleTextColor: return static_cast<int>(style.titleTextColor);
        case KeyDefault::kStyleTitleColor: return static_cast<int>(style.titleColor);
        case KeyDefault::kStyleFontHeight: return style.fontHeight;
        case KeyDefault::kOwn:
        // A font is no number, so such a row would fall back to its own default number.
        case KeyDefault::kStyleTitleFont: break;
    }
    return key.defaultNumber;
}

// Only the member pointer that belongs to the row's kind may be used; the others are null in the
// table.
void ReadKey(IconReader& read, const IconKey& key, const StyleMetrics& style, IconEntry& entry) {
    switch (key.kind) {
        case KeyKind::kText:
            // A text cut to fit its field may end in a blank, which the file
            // could not carry.
            key.text.assignStorable(entry, read.String(key.suffix, DefaultText(key, style)));
            break;
        case KeyKind::kSizeText:
            entry.*key.number = ParseDecimal(read.String(key.suffix, key.defaultText));
            break;
        case KeyKind::kDecimal:
            entry.*key.number = read.Number(key.suffix, DefaultNumber(key, style));
            break;
        case KeyKind::kColor:
            entry.*key.color = static_cast<ShellColor>(read.Number(key.suffix, DefaultNumber(key, style)));
            break;
        case KeyKind::kFlagWord:
            entry.*key.flag = read.Flag(key.suffix, key.defaultNumber != 0) ? 1 : 0;
            break;
        case KeyKind::kFlagNumber:
            // Any number but 0 sets the flag, and it is stored as 1: both 2 and -1 give 1.
            entry.*key.flag = read.Number(key.suffix, key.defaultNumber) != 0 ? 1 : 0;
            break;
    }
}

}  // namespace

namespace {

// The three places of the settings file, in the order they are looked for.
// A candidate that would not fit is not looked for: its cut path could name
// some other file.
struct SettingsCandidates {
    char path[3][kPathBytes];
    bool fits[3];
};

// The array order is the order of preference, for the files and for their backups. Without a
// module path, or without a backslash in it, the folder stays empty and the first two candidates
// are bare file names.
void MakeCandidates(const char* modulePath, const char* shellDirectory,
                    SettingsCandidates& candidates) {
    char directory[kPathBytes] = {};
    const char* lastBackslash = modulePath ? std::strrchr(modulePath, '\\') : nullptr;
    if (lastBackslash) {
        // The backslash is kept, so the name can be appended directly: for "C:\q\quillet.dll" it
        // is at index 4 and 5 characters are kept.
        std::size_t keep = static_cast<std::size_t>(lastBackslash - modulePath) + 1;
        // A folder cut here fills the whole buffer, so any name added to it is too long below and
        // the candidate is marked as not fitting.
        if (keep >= sizeof directory) keep = sizeof directory - 1;
        std::memcpy(directory, modulePath, keep);
        directory[keep] = '\0';
    }
    const char* folders[3] = {directory, directory, shellDirectory ? shellDirectory : ""};
    const char* names[3] = {"quillet.rc", "quilletrc", "quIllet.rc"};
    for (int i = 0; i < 3; ++i) {
        const int length = std::snprintf(candidates.path[i], kPathBytes, "%s%s", folders[i], names[i]);
        // snprintf returns the length the whole path needs, without the terminator, so a length
        // equal to kPathBytes is already cut.
        candidates.fits[i] = length >= 0 && static_cast<std::size_t>(length) < kPathBytes;
    }
}

bool BackupExists(const char* path, FileExistsFunction exists) {
    // Four bytes more than a path, so a path that fits its field still fits with ".bak" added. The
    // chain stops at a cut text, and a cut name is never looked up.
    char backup[kReadPathBytes];
    return CopyText(backup, path) && AppendText(backup, kBackupSuffix) && exists(backup);
}

}  // namespace

bool ChooseSettingsPath(const char* modulePath, const char* shellDirectory,
                        FileExistsFunction exists, char* path, std::size_t capacity) {
    // With no capacity there is not even room for the terminator, so nothing is written.
    if (capacity == 0) return false;
    SettingsCandidates candidates;
    MakeCandidates(modulePath, shellDirectory, candidates);
    for (int i = 0; i < 3; ++i) {
        if (candidates.fits[i] && exists(candidates.path[i])) {
            return CopyTextBounded(path, capacity, candidates.path[i]);
        }
    }
    // The first candidate, cut when it does not fit.
    return CopyTextBounded(path, capacity, candidates.path[0]) && candidates.fits[0];
}

bool ChooseSettingsFiles(const char* modulePath, const char* shellDirectory,
                         FileExistsFunction exists, char* path, std::size_t pathCapacity,
                         char* readPath, std::size_t readCapacity) {
    if (pathCapacity == 0 || readCapacity == 0) return false;
    bool fits = ChooseSettingsPath(modulePath, shellDirectory, exists, path, pathCapacity);
    // ChooseSettingsPath also succeeds when no candidate exists, so the path is looked up again
    // here. A cut path is not looked up, as it could name another file.
    if (fits && !exists(path)) {
        SettingsCandidates candidates;
        MakeCandidates(modulePath, shellDirectory, candidates);
        for (int i = 0; i < 3; ++i) {
            // With only "quilletrc.bak" on disk, the path becomes "quilletrc" in place of the
            // first candidate, and the backup is the file to read.
            if (candidates.fits[i] && BackupExists(candidates.path[i], exists)) {
                fits = CopyTextBounded(path, pathCapacity, candidates.path[i]) &&
                       CopyTextBounded(readPath, readCapacity, path) &&
                       AppendTextBounded(readPath, readCapacity, kBackupSuffix);
                return fits;
            }
        }
    }
    // The copy stands before the test of fits, so the read path is filled even when the path was
    // cut.
    return CopyTextBounded(readPath, readCapacity, path) && fits;
}

void ReadGlobalSettings(const SettingsReaders& readers, const char* file, bool layered,
                        GlobalSettings& settings) {
    if (layered) {
        settings.transparencyEnabled =
            readers.readBool(file, "quillet.transparency.enabled:", false) ? 1 : 0;
        settings.transparencyLevel = readers.readInt(file, "quillet.transparency.level:", 60);
    } else {
        settings.transparencyEnabled = 0;
        settings.transparencyLevel = 0;
    }
    settings.dblClick = readers.readBool(file, "quillet.dblclick:", true) ? 1 : 0;
    settings.snapIcons = readers.readBool(file, "quillet.snapicons:", false) ? 1 : 0;
    settings.snapDistance = readers.readInt(file, "quillet.snapicons.distance:", 8);
}

bool ReadIconEntry(const SettingsReaders& readers, const IconReadRequest& request,
                   IconEntry& entry) {
    // Rows skipped below leave their fields as this reset made them, so nothing of an earlier icon
    // stays in the entry.
    entry = IconEntry{};
    IconReader read{readers, request.file, request.number, {}};
    const StyleMetrics& style = *request.style;
    // Tells whether the file itself gave a command. It stays false when the forced command is put
    // in, so a forced icon skips the rows that need a command from the file.
    bool fileCommand = false;
    bool broadcast = false;
    // Relies on the command row coming first: both flags are still false before it, and a
    // kFileCommand or kProgramCommand row placed ahead of it would always be skipped.
    for (const IconKey& key : kIconKeys) {
        switch (key.readWhen) {
            case ReadWhen::kFirst:
                ReadKey(read, key, style, entry);
                fileCommand = key.text.get(entry)[0] != '\0';
                if (!fileCommand) {
                    if (!request.forced) return false;
                    key.text.assign(entry, kForcedIconCommand);
                }
                broadcast = IsBroadcastCommand(key.text.get(entry));
                // The command has just been read, so this goes on to the next row without the
                // shared ReadKey below.
                continue;
            case ReadWhen::kAlways: break;
            case ReadWhen::kFileCommand:
                if (!fileCommand) continue;
                break;
            case ReadWhen::kProgramCommand:
                // For a broadcast in the file, such as "@Quillet About", the arguments and the
                // working folder are not read, while "ico:" still is.
                if (!fileCommand || broadcast) continue;
                break;
            case ReadWhen::kLayered:
                if (!request.layered) continue;
                break;
        }
        ReadKey(read, key, style, entry);
    }
    return true;
}
