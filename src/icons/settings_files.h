// The files beside the settings file that a save uses, and the form of a path
// that the system's wide file functions take at any length.
#pragma once

#include <string>

// "<path>.tmp" holds the new file until it is complete; "<path>.bak.tmp" the
// copy of the old one until it is complete; "<path>.bak" the earlier version.
constexpr char kTemporarySuffix[] = ".tmp";
constexpr char kBackupSuffix[] = ".bak";
constexpr char kBackupTemporarySuffix[] = ".bak.tmp";
// "<path>.conflict" keeps the plugin's version when an edit on disk wins over
// changes it had not saved; "<path>.conflict.tmp" holds it until complete.
constexpr char kConflictSuffix[] = ".conflict";
constexpr char kConflictTemporarySuffix[] = ".conflict.tmp";

// A full path with the "\\?\" prefix that lifts the 260-character limit:
// "C:\dir\f" gives "\\?\C:\dir\f", "\\server\share\f" gives
// "\\?\UNC\server\share\f". Paths that already have a prefix ("\\?\" or
// "\\.\") and paths that are not full (no drive and no server) stay as they
// are, since the prefix turns off the completion of relative names.
std::wstring WithLongPathPrefix(const std::wstring& fullPath);
