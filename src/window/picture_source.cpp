/*
 * Turns an icon's entry into the one picture it shows, by testing conditions in a fixed order and
 * returning at the first that holds. SelectPictureSource looks at the CD state first, then at the
 * entry's own icon file, then at its command. Each branch passes its rule, kind and path through
 * Source, which fills a zeroed struct, and file endings decide most of the kinds.
 */
#include "window/picture_source.h"

#include <cstring>

#include "common/fixed_text.h"

namespace {

constexpr const char* kImageEndings[] = {".png", ".tga", ".gif", ".jpg", ".bmp"};

bool HasImageEnding(const char* path) {
    for (const char* ending : kImageEndings) {
        if (HasEnding(path, ending)) return true;
    }
    return false;
}

// The pictures that show themselves when they are the command: the image
// endings and the longer ones of files desktops draw as thumbnails.
bool ShowsItselfAsCommand(const char* path) {
    // The five-character endings would fail HasEnding's length test, so they are compared
    // directly. The endings added here count only for a command: in the entry's ico they fall
    // through to rule 4.
    return HasImageEnding(path) || HasEnding(path, ".tif") || EndsWithIgnoreCase(path, ".jpeg") ||
           EndsWithIgnoreCase(path, ".tiff");
}

PictureSource Source(int rule, PictureKind kind, const char* path, bool largeIcon) {
    PictureSource source{};
    source.rule = rule;
    source.kind = kind;
    CopyText(source.path, path);
    source.largeIcon = largeIcon;
    return source;
}

}  // namespace

bool HasEnding(const char* text, const char* ending) {
    return std::strlen(ending) == 4 && EndsWithIgnoreCase(text, ending);
}

PictureSource SelectPictureSource(const IconEntry& entry, const char* shellDirectory) {
    const bool large = entry.size >= 24;
    if (entry.manageCdrom && !entry.mediaPresent) {
        return Source(1, PictureKind::kIconFile, entry.secondIcon, large);
    }
    if (entry.ico[0] != '\0') {
        if (HasEnding(entry.ico, ".ico")) return Source(2, PictureKind::kIconFile, entry.ico, large);
        if (HasImageEnding(entry.ico)) return Source(3, PictureKind::kImageFile, entry.ico, large);
        return Source(4, PictureKind::kFirstIcon, entry.ico, large);
    }
    if (HasEnding(entry.cmd, ".exe")) return Source(5, PictureKind::kFirstIcon, entry.cmd, large);
    // A picture run as the command shows itself, as desktops show thumbnails.
    if (HasEnding(entry.cmd, ".ico")) return Source(6, PictureKind::kIconFile, entry.cmd, large);
    if (ShowsItselfAsCommand(entry.cmd)) return Source(6, PictureKind::kImageFile, entry.cmd, large);
    if (!IsBroadcastCommand(entry.cmd)) {
        return Source(6, PictureKind::kAssociatedIcon, entry.cmd, large);
    }
    // The folder is copied first and the name joined straight onto it, so a folder without its
    // closing backslash would give a wrong path.
    PictureSource source = Source(7, PictureKind::kFirstIcon, shellDirectory, large);
    AppendText(source.path, "korvane.exe");
    return source;
}
