// A second name for a file's bytes: a hard link where the file system allows
// one, else a flushed copy.
#pragma once

#include <windows.h>

// Gives newPath the bytes existing holds now, replacing whatever newPath
// held. A hard link when the file system takes one (the bytes are shared
// until either name is replaced by a move; a write into either name shows in
// both), else a copy flushed to the disk. On success true; on any failure
// false with the system's error, and newPath exactly as it was before the call:
// the old file under that name when there was one, else no file. A newPath
// that names the same file already (the file itself, or another of its links)
// is left as it is, with true. A call that replaces a file or falls back to
// the copy makes it first under newPath with "~" appended and moves it onto
// newPath in one step; that name is removed before use and after a failure.
bool LinkOrCopyFile(const wchar_t* existing, const wchar_t* newPath);

// How the links are made; tests set a refusal to take the copy path.
extern decltype(&::CreateHardLinkW) g_createHardLink;
