// The settings file's history on disk: the folder "quillet-history" beside the
// file, the versions kept there by saves (a hard link to the replaced file
// where the file system allows it, else a copy), and where undo and redo stand.
// A failure to keep a version never fails the save that asked for it; a
// folder that is missing or takes no files only turns undo off.
#pragma once

#include <string>
#include <string_view>

#include "icons/settings_history.h"
#include "icons/settings_sync.h"

// All of these take the settings file as a full wide path (with the long-path
// prefix, as the writer names it); an empty path has no history.

// Keeps the file as it is now as the newest version, before a save replaces
// it. Gives the version's path, or "" when none was kept. The oldest versions
// past the limits stay until PruneAfterKeptVersion, once the save went
// through: a save that fails leaves the history as it was.
std::wstring KeepFileAsVersion(const std::wstring& settingsFile);
// Lets the oldest go past the limits, the version just kept included.
void PruneAfterKeptVersion();
// Keeps these bytes as the newest version and lets the oldest go at once.
bool KeepBytesAsVersion(const std::wstring& settingsFile, std::string_view bytes);
// Removes a version kept by KeepFileAsVersion whose save did not go through.
void ForgetVersion(const std::wstring& versionPath);

// Whether the folder is there and takes new files: without it there is no
// undo or redo.
bool HistoryUsable(const std::wstring& settingsFile);

// A quick look (names and sizes, no bytes read) for the menu: whether an undo
// or a redo has a version to put in place.
bool UndoAvailable(const std::wstring& settingsFile);
bool RedoAvailable(const std::wstring& settingsFile);

// The version an undo or redo puts in place, read whole.
struct HistoryStep {
    VersionTime time;
    std::string bytes;
    BytesDigest digest;
};
enum class StepDirection { kUndo, kRedo };
// False when there is no such step (or the folder cannot be used).
bool ReadHistoryStep(const std::wstring& settingsFile, StepDirection direction, const BytesDigest& fileNow,
                     HistoryStep& step);

// Where the file stands: after an undo or redo put a step in place, at it.
const HistoryPosition& CurrentHistoryPosition();
void MoveHistoryPosition(const HistoryStep& step);
// A new change: the versions after the position (the redo steps) go, and the
// file is newer than every version again.
void DropRedoSteps(const std::wstring& settingsFile);
// A fresh start of the plugin: the file is newer than every version.
void ResetHistoryPosition();
