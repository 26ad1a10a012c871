#include "plugin/autosave_win.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/folder_watch_win.h"
#include "icons/icon_set_win.h"
#include "icons/settings_history_win.h"
#include "icons/settings_sync.h"
#include "state/plugin_state.h"
#include "window/icon_window_win.h"

namespace {

// The kinds of failure told to the user, each once a session.
enum class Failure { kNoName, kSave, kCount };

bool g_reported[static_cast<int>(Failure::kCount)];
std::string g_waitingReport;

void ShowMessageBox(HWND owner, const char* text) {
    MessageBoxA(owner, text, "Quillet", MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

std::string SystemReason(DWORD error) {
    char text[512] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, text, sizeof text, nullptr);
    std::string reason(text, length < sizeof text ? length : 0);
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n' || reason.back() == ' ')) {
        reason.pop_back();
    }
    char number[32];
    std::snprintf(number, sizeof number, "error %lu", static_cast<unsigned long>(error));
    return reason.empty() ? number : reason + " (" + number + ")";
}

// The box is shown from a message of its own, never inside a save or a load.
void ReportOnce(Failure kind, const std::string& text) {
    bool& reported = g_reported[static_cast<int>(kind)];
    if (reported) return;
    reported = true;
    g_waitingReport = text;
    PostMessageA(g_plugin.controllerWindow, kSettingsReportMessage, 0, 0);
}

SyncState g_sync;
BytesDigest g_ownBytes;  // of what the plugin would write, as it last read or wrote the file
SettingsFileCounts g_counts;
UINT g_retryMs = kFirstRetryMs;  // the wait before the next try of a failed save

// Stopped by endPlugin; never destroyed with the module's globals, since a
// wait for the thread inside DllMain could deadlock with the loader.
FolderWatch& g_folderWatch = *new FolderWatch;
std::wstring g_watchedFolder;
std::wstring g_watchedFile;
bool g_lookArmed = false;      // kStampCheckTimer runs
bool g_lastLookWaited = false;  // the last decision was to wait (a held file)
bool g_lastPending = false;     // the plugin held unsaved changes at the last decision

uint64_t NowMs() { return GetTickCount64(); }

void WatchSettingsFolder();

std::string NoNameText() {
    return "Quillet cannot name its settings file: the path of its folder does not fit the "
           "shell's settings readers.\r\n\r\nIts icons are neither loaded nor saved. Move the "
           "plugin to a folder with a shorter name.";
}

// The next look a second from now, while the model waits for one: a new
// stamp settling (or held back by a dialog), an edit a save ran into, a file
// held by another program (letting it go changes nothing a watch sees), or a
// vanished file with changes to write back once it stayed away.
void ArmNextLook() {
    const bool wanted = g_sync.settling || g_sync.editSeen || g_lastLookWaited ||
                        g_sync.known.condition == FileCondition::kUnreadable ||
                        (g_sync.gone && g_lastPending);
    if (wanted && !g_lookArmed) {
        g_lookArmed = SetTimer(g_plugin.controllerWindow, kStampCheckTimer, kStampCheckPeriodMs, nullptr) != 0;
    } else if (!wanted && g_lookArmed) {
        KillTimer(g_plugin.controllerWindow, kStampCheckTimer);
        g_lookArmed = false;
    }
}

void RestartAutosave(UINT delayMs) {
    SetTimer(g_plugin.controllerWindow, kAutosaveTimer, delayMs, nullptr);
}

void CancelAutosave() { KillTimer(g_plugin.controllerWindow, kAutosaveTimer); }

bool Busy() { return g_plugin.openDialogs > 0 || UserMovingWindow() != nullptr; }

bool Pending(std::string_view bytes) { return DigestOfSettingsBytes(bytes) != g_ownBytes; }

void RememberLoaded(const LoadedFile& loaded) {
    NoteLoaded(g_sync, loaded.file, loaded.source);
    g_ownBytes = DigestOf(SettingsFileBytes());
}

// A load of an edit seen on disk changes the icons that changed; "RC Read"
// rebuilds every icon. The file's look before it is what was read, and an edit
// made while it read is taken for new at the next look.
enum class LoadKind { kChangedIcons, kEveryIcon };

void Reload(LoadKind kind, bool iconsAsLastRead) {
    CancelAutosave();
    if (kind == LoadKind::kEveryIcon) DestroyIcons();
    const LoadedFile loaded =
        kind == LoadKind::kEveryIcon ? LoadSettings() : ReloadSettings(iconsAsLastRead);
    ++g_counts.loads;
    RememberLoaded(loaded);
    const FileObservation after = StampOfFile(g_settings.settingsPath);
    if (!(after.stamp == loaded.file.stamp)) g_sync.editSeen = true;
    WatchSettingsFolder();
    ArmNextLook();
}

void KeepConflict(std::string_view bytes) {
    if (WriteConflictFile(bytes)) ++g_counts.conflicts;
}

bool HoldsKnownBytes(const FileObservation& file) {
    return file.condition == FileCondition::kHoldsSettings &&
           g_sync.known.condition == FileCondition::kHoldsSettings && file.digest == g_sync.known.digest;
}

// Whether the file being replaced may become the backup: it loaded with an
// icon or the plugin wrote it.
bool ReplacedMayBecomeBackup(const FileObservation& file) {
    return file.condition == FileCondition::kHoldsSettings &&
           (g_sync.known.holdsIcons || g_sync.knownWrittenByPlugin);
}

// A save of a new change: while the file still holds the version an undo or
// redo put in place, that version is kept already and the redo steps go once
// the save is through; when it holds anything else, the position was left
// behind by a change the plugin did not make, and the steps go first.
ReplacedVersion PrepareHistoryForChange(const FileObservation& replaced, std::string_view bytes) {
    const HistoryPosition& position = CurrentHistoryPosition();
    if (!position.inHistory) return ReplacedVersion::kKeep;
    // The same bytes again (the save at unload after an undo) are no change.
    if (replaced.condition == FileCondition::kHoldsSettings && replaced.digest == DigestOfSettingsBytes(bytes)) {
        return ReplacedVersion::kSame;
    }
    if (ReplacedIsKept(position, replaced.condition, replaced.digest)) return ReplacedVersion::kKeptAlready;
    DropRedoSteps(SettingsFileWidePath());
    return ReplacedVersion::kKeep;
}

void ReportSaveFailure(DWORD error) {
    ++g_counts.failures;
    ReportOnce(Failure::kSave, g_settings.settingsPath[0]
                                   ? std::string("Quillet could not save its icons to\r\n") +
                                         g_settings.settingsPath + "\r\n\r\n" + SystemReason(error) +
                                         "\r\n\r\nIt tries again while the shell runs."
                                   : NoNameText());
}

// Carries a write out; a failure is tried again later, an edit found right
// before the move is left for the looks to load.
void Write(std::string_view bytes, const FileObservation& expected, bool replaceBackup) {
    const ReplacedVersion replaced = PrepareHistoryForChange(expected, bytes);
    const WriteResult result = WriteSettingsFileChecked(bytes, expected, replaceBackup, replaced);
    switch (result.outcome) {
        case WriteOutcome::kWritten:
            NoteWritten(g_sync, result.written);
            g_ownBytes = result.written.digest;
            g_retryMs = kFirstRetryMs;
            ++g_counts.saves;
            if (replaced == ReplacedVersion::kKeptAlready) DropRedoSteps(SettingsFileWidePath());
            return;
        case WriteOutcome::kEditedMeanwhile:
            // Looked at, the file may turn out to hold what it held (another
            // program only had it open): the change is then saved a moment later.
            g_sync.editSeen = true;
            ArmNextLook();
            RestartAutosave(kSaveWaitMs);
            return;
        case WriteOutcome::kFailed:
            ReportSaveFailure(result.error);
            RestartAutosave(g_retryMs);
            g_retryMs = std::min<UINT>(g_retryMs * 2, kLongestRetryMs);
            return;
    }
}

// An edit on disk is about to be loaded over what the plugin holds: what the
// user saw stays in the history (unless it is the version the file held), and
// the redo steps go, since the edit is a new change.
void KeepWhatTheEditReplaces(std::string_view ownBytes) {
    const std::wstring target = SettingsFileWidePath();
    const bool kept = ReplacedIsKept(CurrentHistoryPosition(), FileCondition::kHoldsSettings,
                                     DigestOf(ownBytes));
    DropRedoSteps(target);
    if (!kept && LookAtSettingsBytes(ownBytes.data(), ownBytes.size()).holdsSettings) {
        KeepBytesAsVersion(target, ownBytes);
    }
}

void Carry(const SyncDecision& decision, const FileObservation& file, std::string_view bytes) {
    switch (decision.action) {
        case SyncAction::kNothing:
            return;
        case SyncAction::kWait:
            return;
        case SyncAction::kRememberStamp:
            NoteStampOnly(g_sync, file);
            return;
        case SyncAction::kWrite:
            Write(bytes, file, decision.replaceBackup);
            return;
        case SyncAction::kKeepConflict:
            KeepConflict(bytes);
            return;
        case SyncAction::kKeepConflictThenLoad:
            KeepConflict(bytes);
            KeepWhatTheEditReplaces(bytes);
            Reload(LoadKind::kChangedIcons, false);
            return;
        case SyncAction::kLoad: {
            const bool asLastRead = !Pending(bytes);
            KeepWhatTheEditReplaces(bytes);
            Reload(LoadKind::kChangedIcons, asLastRead);
            return;
        }
    }
}

// What a decision is made on. A save that is due finds the file, most often,
// with the stamp it had when the plugin last read or wrote it, and takes its
// bytes for those: the write reads them before it replaces them, and an edit
// that kept the stamp then comes back as an edit seen, which the next look
// reads whole.
FileObservation LookForDecision(SyncEvent event) {
    if (event == SyncEvent::kSaveDue && !g_sync.editSeen && !g_sync.settling && !g_sync.gone &&
        g_sync.known.condition == FileCondition::kHoldsSettings) {
        const FileObservation quick = StampOfFile(g_settings.settingsPath);
        if (quick.condition == g_sync.known.condition && quick.stamp == g_sync.known.stamp) return g_sync.known;
    }
    return ObserveFile(g_settings.settingsPath);
}

void Decide(SyncEvent event) {
    const FileObservation file = LookForDecision(event);
    // The bytes are formatted once: their digest tells whether anything is
    // pending, and they are what a write writes.
    const std::string_view bytes = SettingsFileBytes();
    const SyncInput input{event, file, Pending(bytes), Busy(), NowMs()};
    const SyncDecision decision = DecideSync(g_sync, input);
    if (event == SyncEvent::kSaveDue && decision.action == SyncAction::kWait) {
        RestartAutosave(kSaveWaitMs);
    }
    g_lastPending = input.pending;
    if (event == SyncEvent::kLook) g_lastLookWaited = decision.action == SyncAction::kWait;
    Carry(decision, file, bytes);
    if (event != SyncEvent::kUnload) ArmNextLook();
}

void RunAutosave() {
    CancelAutosave();
    Decide(SyncEvent::kSaveDue);
}

void LookAtFile() {
    ++g_counts.checks;
    // Most looks find the file as the plugin left it: only its attributes are asked.
    const FileObservation quick = StampOfFile(g_settings.settingsPath);
    if (!g_sync.editSeen && !g_sync.settling && !g_sync.gone && quick.condition == g_sync.known.condition &&
        quick.stamp == g_sync.known.stamp) {
        g_lastLookWaited = false;
        ArmNextLook();
        return;
    }
    Decide(SyncEvent::kLook);
}

// The names a change of the file may be told by: as the path gives it, and its
// long and short forms (a change made through the short name is told by it).
std::vector<std::wstring> NamesOfFile(const std::wstring& path) {
    std::vector<std::wstring> names;
    const auto add = [&names](const std::wstring& full) {
        const std::size_t slash = full.find_last_of(L'\\');
        const std::wstring name = slash == std::wstring::npos ? full : full.substr(slash + 1);
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    add(path);
    for (auto form : {&GetLongPathNameW, &GetShortPathNameW}) {
        const DWORD needed = form(path.c_str(), nullptr, 0);
        if (needed == 0) continue;  // the file is not there (yet)
        std::wstring other(needed, L'\0');
        const DWORD length = form(path.c_str(), &other[0], needed);
        if (length == 0 || length >= needed) continue;
        other.resize(length);
        add(other);
    }
    return names;
}

void StartSlowLook() {
    SetTimer(g_plugin.controllerWindow, kSlowLookTimer, kSlowLookPeriodMs, nullptr);
}

// Watches the folder the settings file is in now (a reload may have found
// the file elsewhere); the slow look stands in where it cannot be watched.
void WatchSettingsFolder() {
    const std::wstring folder = SettingsFolder();
    const std::wstring file = SettingsFileWidePath();
    if (folder == g_watchedFolder && file == g_watchedFile && (g_folderWatch.Running() || folder.empty())) {
        return;
    }
    g_watchedFolder = folder;
    g_watchedFile = file;
    if (folder.empty()) {
        g_folderWatch.Stop();
        KillTimer(g_plugin.controllerWindow, kSlowLookTimer);
        return;
    }
    if (g_folderWatch.Start(folder.c_str(), g_plugin.controllerWindow, kSettingsFolderMessage,
                            [file] { return NamesOfFile(file); })) {
        KillTimer(g_plugin.controllerWindow, kSlowLookTimer);
    } else {
        StartSlowLook();
    }
}

}  // namespace

void (*g_showSettingsReport)(HWND owner, const char* text) = ShowMessageBox;

void ShowSettingsReport() {
    if (g_waitingReport.empty()) return;
    const std::string text = g_waitingReport;
    g_waitingReport.clear();
    // Saves and loads go on under the box: it is owned by the shell, not an icon.
    g_showSettingsReport(g_plugin.hostWindow, text.c_str());
}

void StartSettingsWatch(const LoadedFile& loaded) {
    g_counts = SettingsFileCounts{};
    for (bool& reported : g_reported) reported = false;
    g_waitingReport.clear();
    if (!g_settings.settingsPath[0]) ReportOnce(Failure::kNoName, NoNameText());
    g_sync = StartedState(loaded.file, loaded.source);
    ResetHistoryPosition();
    g_ownBytes = DigestOf(SettingsFileBytes());
    g_retryMs = kFirstRetryMs;
    g_lookArmed = false;
    g_lastLookWaited = false;
    g_lastPending = false;
    StopSettingsWatch();
    WatchSettingsFolder();
    ArmNextLook();
}

void StopSettingsWatch() {
    g_folderWatch.Stop();
    g_watchedFolder.clear();
    g_watchedFile.clear();
    if (g_plugin.controllerWindow) {
        KillTimer(g_plugin.controllerWindow, kSlowLookTimer);
        KillTimer(g_plugin.controllerWindow, kStampCheckTimer);
    }
    g_lookArmed = false;
}

bool SettingsFolderWatched() { return g_folderWatch.Running(); }

bool HandleSettingsTimer(UINT_PTR timer) {
    switch (timer) {
        case kAutosaveTimer: RunAutosave(); return true;
        case kStampCheckTimer:
            KillTimer(g_plugin.controllerWindow, kStampCheckTimer);
            g_lookArmed = false;
            LookAtFile();
            return true;
        case kSlowLookTimer:
            // A look the model waits for comes on its own timer.
            if (!g_lookArmed) LookAtFile();
            return true;
    }
    return false;
}

void HandleSettingsFolderMessage(WPARAM what) {
    if (what == kFolderWatchEnded) {
        // The system stopped telling (a share gone away, say): the slow look
        // takes over, and a look now covers what may have been missed.
        g_folderWatch.Stop();
        StartSlowLook();
        if (!g_lookArmed) LookAtFile();
        return;
    }
    g_folderWatch.Taken();
    // A look already waited for comes in its time: an earlier one would count
    // as one of the looks a new stamp has to hold still for.
    if (!g_lookArmed) LookAtFile();
}

void SavePendingChanges() {
    CancelAutosave();
    Decide(SyncEvent::kSaveDue);
}

void WriteSettingsNow() {
    CancelAutosave();
    const std::string_view bytes = SettingsFileBytes();
    const FileObservation file = ObserveFile(g_settings.settingsPath);
    // Asked for by the user: written whatever the file holds; bytes the plugin
    // has not read become the backup rather than be lost.
    const bool unread = file.condition == FileCondition::kHoldsSettings &&
                        !(file.digest == g_sync.known.digest);
    const bool replaceBackup = unread || ReplacedMayBecomeBackup(file);
    Write(bytes, file, replaceBackup);
}

bool StepThroughHistory(StepDirection direction) {
    const std::wstring target = SettingsFileWidePath();
    if (target.empty() || g_sync.editSeen) return false;
    FileObservation file = ObserveFile(g_settings.settingsPath);
    // An edit on disk the plugin has not read is loaded by the looks first.
    if (!HoldsKnownBytes(file)) return false;
    // A change not saved yet is the last change: it reaches the file first.
    const std::string_view pending = SettingsFileBytes();
    if (Pending(pending)) {
        CancelAutosave();
        Write(pending, file, ReplacedMayBecomeBackup(file));
        if (Pending(SettingsFileBytes())) return false;
        file = ObserveFile(g_settings.settingsPath);
        if (!HoldsKnownBytes(file)) return false;
    }
    // The save above may have made the folder.
    if (!HistoryUsable(target)) return false;
    if (CurrentHistoryPosition().inHistory &&
        !ReplacedIsKept(CurrentHistoryPosition(), file.condition, file.digest)) {
        DropRedoSteps(target);
    }
    HistoryStep step;
    if (!ReadHistoryStep(target, direction, file.digest, step)) return false;
    const std::string before(SettingsFileBytes());
    const ReplacedVersion replaced = ReplacedIsKept(CurrentHistoryPosition(), file.condition, file.digest)
                                         ? ReplacedVersion::kKeptAlready
                                         : ReplacedVersion::kKeep;
    CancelAutosave();
    const WriteResult result =
        WriteSettingsFileChecked(step.bytes, file, ReplacedMayBecomeBackup(file), replaced);
    switch (result.outcome) {
        case WriteOutcome::kWritten: break;
        case WriteOutcome::kEditedMeanwhile: g_sync.editSeen = true; return false;
        case WriteOutcome::kFailed: ReportSaveFailure(result.error); return false;
    }
    NoteWritten(g_sync, result.written);
    ++g_counts.saves;
    MoveHistoryPosition(step);
    // The version is loaded as a hand edit would be: only the icons whose
    // lines differ from what the icons held are read again.
    RememberIconsAsBytes(before);
    Reload(LoadKind::kChangedIcons, true);
    return true;
}

bool UndoLastChange() { return StepThroughHistory(StepDirection::kUndo); }

bool RedoChange() { return StepThroughHistory(StepDirection::kRedo); }

void ReloadSettingsNow() { Reload(LoadKind::kEveryIcon, false); }

void SaveAtUnload() {
    CancelAutosave();
    Decide(SyncEvent::kUnload);
}

SettingsFileCounts SettingsFileCounters() { return g_counts; }
