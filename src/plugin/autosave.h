// When the settings file is written and when it is read again: the decisions
// of the autosave and of the watch on the file, without windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "plugin/command.h"

// What one attribute query tells about the settings file.
struct FileStamp {
    bool present;
    uint64_t writeTime;  // 100-nanosecond units, as the system counts them
    uint64_t size;
};

bool operator==(const FileStamp& left, const FileStamp& right);
inline bool operator!=(const FileStamp& left, const FileStamp& right) { return !(left == right); }

// A file that is missing or empty holds nothing the plugin could load: it is
// never taken for an edit that removes the icons.
bool HoldsSettings(const FileStamp& stamp);

// The stamp of the file as the plugin last read or wrote it, and a stamp seen
// on disk that is waiting to hold for one more check.
struct StampWatch {
    FileStamp known;
    FileStamp waiting;
    bool isWaiting;
};

enum class StampCheck {
    kKnown,     // the file is as the plugin left it
    kSettling,  // a new stamp, seen once: it may still be written
    kLoad,      // a new stamp that has held for one check: load it
    kNothing,   // missing or empty: nothing to load, no icon goes
};

StampCheck CheckStamp(StampWatch& watch, const FileStamp& current);

// After the plugin has read or written the file.
void RememberStamp(StampWatch& watch, const FileStamp& current);

enum class SaveChoice {
    kNothing,   // the file already holds what the plugin would write
    kWrite,
    kEditWins,  // the file was changed on disk since: it is not overwritten
};

// Whether an autosave or the save at unload writes. bytesChanged: the bytes
// the plugin would write differ from the bytes it last read or wrote.
SaveChoice ChooseSave(const FileStamp& known, const FileStamp& current, bool bytesChanged);

// A digest of the file's bytes, to tell whether a save would change them
// without keeping a copy of the whole file.
struct BytesDigest {
    uint64_t hash;
    uint64_t length;
};

bool operator==(const BytesDigest& left, const BytesDigest& right);
inline bool operator!=(const BytesDigest& left, const BytesDigest& right) { return !(left == right); }

BytesDigest DigestOf(std::string_view bytes);

// False for the verbs that change nothing the settings file holds (the About
// box, an eject, the "RC" verbs, which read or write the file themselves).
bool VerbMaySaveChange(Verb verb);
