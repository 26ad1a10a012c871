// Files dropped onto an icon: which icons take them, and the arguments a drop
// hands to the icon's program.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// True when the command names a program (.exe, .com, .bat or .cmd, in any
// case): only such an icon opens files dropped onto it. Documents, folders,
// drive roots and "@" commands refuse drops.
bool AcceptsDroppedFiles(const char* cmd);

// The icon's own arguments, then each path in double quotes, all separated by
// one blank (no leading blank when the own arguments are empty). Returns false,
// with an empty result, when the whole text would not fit the buffer: a drop is
// never cut.
bool BuildDropArguments(const char* ownArguments, const std::vector<std::string>& paths,
                        char* arguments, std::size_t capacity);

template <std::size_t Capacity>
bool BuildDropArguments(const char* ownArguments, const std::vector<std::string>& paths,
                        char (&arguments)[Capacity]) {
    return BuildDropArguments(ownArguments, paths, arguments, Capacity);
}

// The caption of an icon made for a file dropped on the desktop: the file's
// name without its extension ("C:\Docs\notes.txt" gives "notes"); a folder
// gives its own name ("C:\windows\" gives "windows"), a drive root its
// path. Cut to the capacity; false when cut.
bool DroppedFileCaption(const char* path, char* caption, std::size_t capacity);

template <std::size_t Capacity>
bool DroppedFileCaption(const char* path, char (&caption)[Capacity]) {
    return DroppedFileCaption(path, caption, Capacity);
}
