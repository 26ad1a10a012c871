// The settings file kept in step with what the user sees: every change is
// written a second after the last of a burst, and an edit made to the file by
// hand while the plugin runs is loaded, never written over unseen. The
// decisions are the settings file's model (icons/settings_sync.h); this side
// looks at the file and carries them out.
#pragma once

#include <windows.h>

#include "icons/settings_win.h"
#include "state/plugin_state.h"

// The file is looked at when something in its folder changed, as the folder
// watch tells, and again a second later for as long as the look is waiting
// for something (a new stamp to hold, a dialog to close, a held file to be
// let go): no look comes on a clock while nothing happens. Where the folder
// cannot be watched, a slow look stands in for the watch.
constexpr UINT_PTR kStampCheckTimer = 0x5154;  // one-shot: the next look a look waits for
constexpr UINT_PTR kSlowLookTimer = 0x5155;    // only without a folder watch
constexpr UINT kStampCheckPeriodMs = 1000;
constexpr UINT kSlowLookPeriodMs = 5000;
// Posted to the controller window: a failure waits to be told to the user.
constexpr UINT kSettingsReportMessage = WM_APP + 0x51;
// Posted to the controller window by the folder watch (wParam as FolderWatch posts it).
constexpr UINT kSettingsFolderMessage = WM_APP + 0x52;
// A save that waits (the file held by another program, a dialog open) is tried
// again this soon; one that failed after 2 s, doubling to a minute.
constexpr UINT kSaveWaitMs = 1000;
constexpr UINT kFirstRetryMs = 2000;
constexpr UINT kLongestRetryMs = 60000;

// After the plugin has read the file at start-up: remembers it as loaded and
// starts the look at the file.
void StartSettingsWatch(const LoadedFile& loaded);

// Ends the folder watch and its thread; at unload, before the controller
// window goes.
void StopSettingsWatch();

// Whether the folder is watched (otherwise the slow look stands in).
bool SettingsFolderWatched();

// The controller window's timers; false for a timer that is not one of these.
bool HandleSettingsTimer(UINT_PTR timer);

// The folder watch's message: something in the folder changed, or the watch ended.
void HandleSettingsFolderMessage(WPARAM what);

// The autosave, run now: writes pending changes unless the file was changed
// on disk since the plugin last read or wrote it.
void SavePendingChanges();

// "RC Write": writes what the plugin holds; an edit on disk it has not read
// becomes the backup.
void WriteSettingsNow();

// "Undo": the version before the one the file holds is put in place through
// the checked write and loaded as a hand edit is, changing only the icons that
// differ; a change not saved yet is saved first, so that it is the one taken
// back. "Redo" walks forward again until a new change drops the steps. False
// when nothing was put in place (no step, no usable history, an edit on disk
// not read yet, a failed write).
bool UndoLastChange();
bool RedoChange();

// "RC Read": every icon rebuilt from the file. (A hand edit seen on disk
// changes only the icons it changes.)
void ReloadSettingsNow();

// At unload: writes the file as today, but keeps an edit made on disk that
// the plugin has not read, and never writes over a file it could not read.
void SaveAtUnload();

// Shows a waiting report of a failure, once per kind and session, in a message
// box owned by the shell's window.
void ShowSettingsReport();

// How a report is shown: a message box; tests record it instead.
extern void (*g_showSettingsReport)(HWND owner, const char* text);

// How often the file was replaced by a save and loaded again while running.
struct SettingsFileCounts {
    int saves;
    int loads;
    int checks;     // looks at the file's stamp
    int conflicts;  // the plugin's version kept beside an edit that won
    int failures;   // saves that failed
};
SettingsFileCounts SettingsFileCounters();
