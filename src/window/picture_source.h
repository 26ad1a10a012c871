// Which picture an icon shows: the seven rules, first match wins; under rule 6
// a picture file that is the command shows itself. Pure logic.
#pragma once

#include "state/icon_entry.h"

enum class PictureKind {
    kIconFile,        // loaded as an icon file, size x size
    kImageFile,       // decoded as an image
    kFirstIcon,       // the first icon extracted from a file
    kAssociatedIcon,  // the icon the system associates with a file
};

struct PictureSource {
    int rule;  // 1 to 7
    PictureKind kind;
    // The file the picture comes from. For the associated icon this is also
    // the working copy that the extraction may overwrite.
    char path[260];
    bool largeIcon;  // for extracted icons: large when size >= 24, else small
};

// shellDirectory is the shell's folder ending in a backslash; only the "@"
// command rule uses it.
PictureSource SelectPictureSource(const IconEntry& entry, const char* shellDirectory);

// True when the last four characters of text equal ending (".ico" and the
// like), compared without regard to case.
bool HasEnding(const char* text, const char* ending);
