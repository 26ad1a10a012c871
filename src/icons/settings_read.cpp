#include "icons/settings_read.h"

#include <cstdio>
#include <cstring>

#include "common/fixed_text.h"
#include "common/storable_text.h"
#include "icons/icon_paths.h"
#include "icons/settings_files.h"
#include "state/global_settings.h"
#include "state/style_metrics.h"

namespace {

// Reads the keys of one icon, "quillet.icon" N "." and a suffix.
struct IconReader {
    const SettingsReaders& readers;
    const char* file;
    int number;
    char key[64];

    const char* Key(const char* suffix) {
        std::snprintf(key, sizeof key, "quillet.icon%d.%s", number, suffix);
        return key;
    }
    template <std::size_t Capacity>
    void Text(const char* suffix, const char* defaultText, char (&field)[Capacity]) {
        // A text cut to fit its field may end in a blank, which the file
        // could not carry.
        CopyStorableText(field, readers.readString(file, Key(suffix), defaultText));
    }
    int Number(const char* suffix, int defaultValue) {
        return readers.readInt(file, Key(suffix), defaultValue);
    }
    unsigned char NonZero(const char* suffix) { return Number(suffix, 0) != 0 ? 1 : 0; }
    unsigned char Flag(const char* suffix, bool defaultValue) {
        return readers.readBool(file, Key(suffix), defaultValue) ? 1 : 0;
    }
    ShellColor Color(const char* suffix, ShellColor defaultColor) {
        return static_cast<ShellColor>(Number(suffix, static_cast<int>(defaultColor)));
    }
};

}  // namespace

namespace {

// The three places of the settings file, in the order they are looked for.
// A candidate that would not fit is not looked for: its cut path could name
// some other file.
struct SettingsCandidates {
    char path[3][kPathBytes];
    bool fits[3];
};

void MakeCandidates(const char* modulePath, const char* shellDirectory,
                    SettingsCandidates& candidates) {
    char directory[kPathBytes] = {};
    const char* lastBackslash = modulePath ? std::strrchr(modulePath, '\\') : nullptr;
    if (lastBackslash) {
        std::size_t keep = static_cast<std::size_t>(lastBackslash - modulePath) + 1;
        if (keep >= sizeof directory) keep = sizeof directory - 1;
        std::memcpy(directory, modulePath, keep);
        directory[keep] = '\0';
    }
    const char* folders[3] = {directory, directory, shellDirectory ? shellDirectory : ""};
    const char* names[3] = {"quillet.rc", "quilletrc", "quIllet.rc"};
    for (int i = 0; i < 3; ++i) {
        const int length = std::snprintf(candidates.path[i], kPathBytes, "%s%s", folders[i], names[i]);
        candidates.fits[i] = length >= 0 && static_cast<std::size_t>(length) < kPathBytes;
    }
}

bool BackupExists(const char* path, FileExistsFunction exists) {
    char backup[kReadPathBytes];
    return CopyText(backup, path) && AppendText(backup, kBackupSuffix) && exists(backup);
}

}  // namespace

bool ChooseSettingsPath(const char* modulePath, const char* shellDirectory,
                        FileExistsFunction exists, char* path, std::size_t capacity) {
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
    if (fits && !exists(path)) {
        SettingsCandidates candidates;
        MakeCandidates(modulePath, shellDirectory, candidates);
        for (int i = 0; i < 3; ++i) {
            if (candidates.fits[i] && BackupExists(candidates.path[i], exists)) {
                fits = CopyTextBounded(path, pathCapacity, candidates.path[i]) &&
                       CopyTextBounded(readPath, readCapacity, path) &&
                       AppendTextBounded(readPath, readCapacity, kBackupSuffix);
                return fits;
            }
        }
    }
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
    std::memset(&entry, 0, sizeof entry);
    IconReader read{readers, request.file, request.number, {}};

    read.Text("cmd:", "", entry.cmd);
    if (!entry.cmd[0]) {
        if (!request.forced) return false;
        CopyText(entry.cmd, "@Quillet About");
    } else {
        if (!IsBroadcastCommand(entry.cmd)) {
            read.Text("workingdir:", "", entry.workingdir);
            read.Text("arguments:", "", entry.arguments);
        }
        read.Text("ico:", "", entry.ico);
    }

    const StyleMetrics& style = *request.style;
    entry.alwaysOnTop = read.Flag("alwaysontop:", false);
    entry.snapWindow = read.Flag("snapwindow:", true);
    if (request.layered) entry.transBack = read.Flag("transback:", false);
    entry.inSlit = read.Flag("inslit:", false);
    read.Text("caption:", "empty", entry.caption);
    read.Text("captionfont:", style.titleFont, entry.captionFont);
    entry.captionDisplay = read.Number("caption.display:", 1);
    entry.captionWeight = read.Number("captionweight:", 40);
    entry.italic = read.NonZero("caption.italic:");
    entry.underline = read.NonZero("caption.under:");
    entry.strikeout = read.NonZero("caption.strike:");
    entry.captionAngle = read.Number("caption.angle:", 0);
    entry.captionColor = read.Color("caption.color:", style.titleTextColor);
    entry.typeCapColor = read.Number("TypeCapcolor:", 1);
    entry.saturation = read.Number("Saturation:", 255);
    entry.hue = read.Number("Hue:", 0);
    // Kept as stored, wherever it lies: the window is shown on the screen
    // without changing it (ShownPlaceOf).
    entry.x = read.Number("x:", 0);
    entry.y = read.Number("y:", 0);
    entry.captionSize = read.Number("captionsize:", style.fontHeight);
    entry.rectDisp = read.Number("RectDisp:", 1);
    entry.rectColor = read.Color("Rectcolor:", style.titleColor);
    entry.typeRectColor = read.Number("TypeRectcolor:", 1);
    entry.manageCdrom = read.NonZero("ManageCDROM:");
    read.Text("SecondIcon:", "", entry.secondIcon);
    entry.rotateFlip = read.Number("RotateFlip:", 0);
    entry.size = ParseDecimal(readers.readString(request.file, read.Key("size:"), "32"));
    return true;
}
