// Reading the settings file through the shell's readers, without windows: the
// readers come in as function pointers, so the rules run against any source.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/fixed_text.h"
#include "state/global_settings.h"
#include "state/icon_entry.h"
#include "state/style_metrics.h"

// The shell's settings readers. Each gives its default when the key is absent;
// a text stays valid only until the next call.
struct SettingsReaders {
    const char* (*readString)(const char* file, const char* key, const char* defaultText);
    int (*readInt)(const char* file, const char* key, int defaultValue);
    bool (*readBool)(const char* file, const char* key, bool defaultValue);
};

using FileExistsFunction = bool (*)(const char* path);

// Picks the settings file: "quillet.rc" in the plugin's folder (the module
// path cut after its last backslash), else "quilletrc" there, else
// "quIllet.rc" in the shell's folder (which ends in a backslash); when none
// exists, the first, for the next save to create. False when cut to fit.
bool ChooseSettingsPath(const char* modulePath, const char* shellDirectory,
                        FileExistsFunction exists, char* path, std::size_t capacity);

template <std::size_t Capacity>
bool ChooseSettingsPath(const char* modulePath, const char* shellDirectory,
                        FileExistsFunction exists, char (&path)[Capacity]) {
    return ChooseSettingsPath(modulePath, shellDirectory, exists, path, Capacity);
}

// A path and the suffix of its backup.
constexpr std::size_t kReadPathBytes = kPathBytes + 4;

// The settings file and the file its settings are read from. The path is the
// one ChooseSettingsPath picks, and it is read itself when it exists. When
// none of the three candidates exists but the backup ("<candidate>.bak") of
// one does, the first such candidate is the path and its backup is read, so
// that the next save puts the settings back under the name. False when either
// was cut to fit.
bool ChooseSettingsFiles(const char* modulePath, const char* shellDirectory,
                         FileExistsFunction exists, char* path, std::size_t pathCapacity,
                         char* readPath, std::size_t readCapacity);

template <std::size_t PathCapacity, std::size_t ReadCapacity>
bool ChooseSettingsFiles(const char* modulePath, const char* shellDirectory,
                         FileExistsFunction exists, char (&path)[PathCapacity],
                         char (&readPath)[ReadCapacity]) {
    return ChooseSettingsFiles(modulePath, shellDirectory, exists, path, PathCapacity, readPath,
                               ReadCapacity);
}

// The plugin-wide keys. The transparency keys are read only with the layered
// capability; without it both fields are off and 0. The path and the editor
// are left as they are.
void ReadGlobalSettings(const SettingsReaders& readers, const char* file, bool layered,
                        GlobalSettings& settings);

struct IconReadRequest {
    const char* file;
    int number;    // the file counts icons from 1
    bool forced;   // make an icon even when the file has no command for it
    bool layered;  // "transback:" is read only with the layered capability
    const StyleMetrics* style;  // defaults of the caption colour, font and size
    // The screen when the file was read. Positions are kept as stored, also
    // when they lie beyond it; the fields stay for the callers that fill them.
    int32_t screenRight;
    int32_t screenBottom;
};

// The command of an icon made by a forced read for a number the file has no
// command for.
constexpr char kForcedIconCommand[] = "@Quillet About";

// Fills the whole entry from the keys of one icon; texts too long for their
// field are cut to fit. False, with the entry cleared, when the call is not
// forced and the file has no command for the number.
bool ReadIconEntry(const SettingsReaders& readers, const IconReadRequest& request,
                   IconEntry& entry);
