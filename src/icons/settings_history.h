// The settings file's history: the versions that saves replaced, kept as files
// named "<file name>.YYYYMMDD-HHMMSS-mmm" in a folder beside the file, so that
// their names sort by time; which of them go when the folder is over its
// limits; and where undo and redo stand among them.
//
// Undo moves within the history rather than making a new change: the file
// then holds the version at the position, which is kept already, so the write
// that put it in place keeps nothing new and the versions after it stay as
// the redo steps. A new change made there (a save of the plugin's own
// changes, a hand edit loaded) drops the redo steps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "icons/settings_sync.h"

extern const char kHistoryFolderName[];  // "quillet-history"

// The newest versions the folder keeps, and the most bytes they may hold.
struct HistoryLimits {
    std::size_t versions;
    uint64_t bytes;
};
constexpr HistoryLimits kHistoryLimits = {20, 5ull * 1024 * 1024};

// A version's time: milliseconds since 1970-01-01 00:00:00.000 UTC. Names
// hold years 1970 to 9999, which all have the same length and sort by time.
using VersionTime = uint64_t;

// The calendar time as a VersionTime; months and days from 1. False for a
// time outside the years the names hold or with fields out of their ranges.
struct CalendarTime {
    int year, month, day, hour, minute, second, millisecond;
};
bool VersionTimeOf(const CalendarTime& calendar, VersionTime& time);

// "<baseName>.YYYYMMDD-HHMMSS-mmm".
std::string VersionFileName(std::string_view baseName, VersionTime time);

// The time in the name of a version of baseName (compared ignoring ASCII
// case, as the file system does); false for any other name, which the history
// neither counts nor removes.
bool ParseVersionFileName(std::string_view baseName, std::string_view fileName, VersionTime& time);

// The time for a new version: now, or just after the newest there is when
// the clock reads no later than that, so that names stay distinct and in the
// order the versions were kept.
VersionTime NextVersionTime(VersionTime now, bool anyVersion, VersionTime newest);

// A version file as a look at the folder found it.
struct HistoryVersion {
    VersionTime time;
    uint64_t bytes;
    // What its bytes hold, when they were read: only a version that holds
    // settings is ever put in place, and one equal to the file would change
    // nothing. A look that reads no bytes takes every non-empty version for
    // one with settings and knows no digest.
    bool holdsSettings;
    bool digestKnown;
    BytesDigest digest;
};

// The versions that go, oldest first: the newest are kept while they number
// at most limits.versions and hold at most limits.bytes together; every older
// one goes. The versions may come in any order.
std::vector<VersionTime> VersionsToPrune(const std::vector<HistoryVersion>& versions,
                                         const HistoryLimits& limits);

// Where the settings file stands in its history.
struct HistoryPosition {
    // The file holds the version of this time (put there by an undo or a
    // redo); false while the file is newer than every version kept.
    bool inHistory;
    VersionTime time;
    BytesDigest digest;  // of that version's bytes
};

constexpr HistoryPosition kPositionAfterHistory = {false, 0, {0, 0}};

// The version an undo puts in place: the newest before the position (before
// every version's time when the file is newer than all of them) that holds
// settings and differs from the file as it is now. An index into versions,
// or -1 when there is none. The versions may come in any order.
int UndoTarget(const std::vector<HistoryVersion>& versions, const HistoryPosition& position,
               const BytesDigest& fileNow);

// The version a redo puts in place: the oldest after the position that holds
// settings and differs from the file; -1 when the file is newer than every
// version or nothing comes after it.
int RedoTarget(const std::vector<HistoryVersion>& versions, const HistoryPosition& position,
               const BytesDigest& fileNow);

// Whether the bytes a save replaces are kept already: the file still holds
// the version at the position.
bool ReplacedIsKept(const HistoryPosition& position, FileCondition condition, const BytesDigest& fileNow);

// The redo steps: every version after the position, which a new change made
// there drops. None while the file is newer than every version.
std::vector<VersionTime> RedoSteps(const std::vector<HistoryVersion>& versions,
                                   const HistoryPosition& position);
