// The working directory a launched icon command runs in.
#pragma once

#include <cstddef>

// The stored working directory when there is one; otherwise cmd up to, and
// without, its last backslash at position 1 or later; the empty text when cmd
// has none. Returns false when the result had to be cut to fit.
bool LaunchDirectoryOf(const char* cmd, const char* workingdir, char* directory,
                       std::size_t capacity);

template <std::size_t Capacity>
bool LaunchDirectoryOf(const char* cmd, const char* workingdir, char (&directory)[Capacity]) {
    return LaunchDirectoryOf(cmd, workingdir, directory, Capacity);
}
