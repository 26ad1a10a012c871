// The settings file and the plugin's copy of it, in one model: what the plugin
// last saw of the file, what it holds itself, and for each event one decision.
// The Win32 side only observes the file and carries the decisions out.
//
// Invariants, checked over every sequence of up to eight events
// (tests/icons/settings_sync_test.cpp):
//  1. No write replaces bytes the plugin has not read. A write is decided only
//     when the file holds the bytes the plugin last read or wrote, or holds
//     nothing (missing, empty, NUL bytes only) the plugin may write over; the
//     writer compares the digest again once its temporary file is flushed,
//     right before the final move, and a mismatch aborts the save: an edit.
//  2. The backup is replaced only by a version that loaded with at least one
//     icon or that the plugin wrote for the user; a file the plugin could not
//     read is never copied onto the backup nor written over.
//  3. A file that holds nothing (or cannot be read) while its backup holds
//     icons loads the backup; the file is put back only when the user changes
//     something.
//  4. A file that vanished or was emptied while the plugin ran is written back
//     only once it has stayed so for kGoneHoldMs, never at the first look.
//  5. A load needs the file's stamp to hold for kSettleLooks looks after the
//     one that first saw it, and waits while a drag, a menu command, a dialog
//     or a box of the plugin is under way.
//  6. The digest is compared before every write, so an edit that keeps the
//     stamp (same size and write time) wins too.
//  7. When an edit wins over unsaved changes, the plugin's version is kept
//     beside the file (".conflict") before the edit is loaded.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/file_stamp.h"

// A digest of the file's bytes, to tell whether a save would change them and
// whether the file still holds what the plugin read, without keeping a copy.
struct BytesDigest {
    uint64_t hash;
    uint64_t length;
};

bool operator==(const BytesDigest& left, const BytesDigest& right);
inline bool operator!=(const BytesDigest& left, const BytesDigest& right) { return !(left == right); }

BytesDigest DigestOf(std::string_view bytes);

constexpr uint64_t kGoneHoldMs = 5000;
constexpr int kSettleLooks = 2;

// What one look at the file tells.
enum class FileCondition {
    kMissing,
    kUnreadable,    // there, but it cannot be read (held without sharing, a directory)
    kHoldsNothing,  // empty, NUL bytes and blanks only, or no setting line at all
    kHoldsSettings,
};

struct FileObservation {
    FileCondition condition;
    FileStamp stamp;
    BytesDigest digest;  // of the bytes, when they could be read
    bool holdsIcons;     // a "quillet.icon1.cmd:" line with a command
};

// Where the icons are read from at a load.
enum class LoadSource { kFile, kBackup };

LoadSource ChooseLoadSource(const FileObservation& file, const FileObservation& backup);

// The plugin's side.
struct SyncState {
    // The file as the plugin last read or wrote it (or, after a load from the
    // backup, as it saw the file it did not read).
    FileObservation known;
    bool knownWrittenByPlugin;
    // What the plugin holds came from the backup: the file is put back at the
    // first change the user makes.
    bool fromBackup;
    // A new stamp waiting to hold.
    bool settling;
    FileObservation settlingFile;
    int settledLooks;
    // Since when the file is missing or holds nothing other than the plugin
    // last saw it.
    bool gone;
    uint64_t goneSinceMs;
    // A save found bytes the plugin has not read under the stamp it knows:
    // the looks take the file for new.
    bool editSeen;
};

enum class SyncEvent {
    kLook,     // the periodic look at the file
    kSaveDue,  // the autosave's delay after a change ran out
    kUnload,   // the plugin ends
};

struct SyncInput {
    SyncEvent event;
    FileObservation file;  // the file as it is now
    bool pending;          // the plugin holds changes the file does not
    bool busy;             // a drag, a menu command, a dialog or a box is under way
    uint64_t nowMs;
};

enum class SyncAction {
    kNothing,
    kWait,               // try again later (the autosave: soon)
    kRememberStamp,      // the same bytes under a new stamp: no load
    kWrite,              // write the plugin's bytes over the file as observed
    kLoad,               // load the file
    kKeepConflictThenLoad,  // write the plugin's bytes as ".conflict", then load
    kKeepConflict,       // write the plugin's bytes as ".conflict" only
};

struct SyncDecision {
    SyncAction action;
    // With kWrite: whether the file being replaced is copied onto the backup.
    bool replaceBackup;
};

SyncState StartedState(const FileObservation& file, LoadSource source);

SyncDecision DecideSync(SyncState& state, const SyncInput& input);

// What the Win32 side reports back once it carried a decision out.
void NoteLoaded(SyncState& state, const FileObservation& file, LoadSource source);
void NoteWritten(SyncState& state, const FileObservation& written);
void NoteStampOnly(SyncState& state, const FileObservation& file);

// A look at the file's bytes: empty, NUL bytes and blanks only, or no line that
// starts with "quillet." hold nothing; icons are held when icon 1 has a command.
struct BytesLook {
    bool holdsSettings;
    bool holdsIcons;
};
BytesLook LookAtSettingsBytes(const char* bytes, uint64_t length);

// The digests of a settings text piece by piece: the lines of each icon
// number ("quillet.iconN." keys, in the order they stand), and the rest. A
// reload reads again only the icons whose lines changed.
struct SettingsBlocks {
    BytesDigest rest;
    std::vector<BytesDigest> icons;  // [i] for icon number i + 1; empty digests for numbers without lines
};
SettingsBlocks DigestBlocks(std::string_view bytes);

// Two observations of the same file content (condition, stamp and digest).
bool SameFile(const FileObservation& left, const FileObservation& right);
