// The file system's own write time and size, so that the readers parse a file
// again after every edit, also two edits within one second.
#pragma once

#include <windows.h>

#include <cstdint>

#include "common/file_stamp_win.h"

inline bool Win32FileStamp(const char* file, uint64_t* stamp, uint64_t* size) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(file, GetFileExInfoStandard, &data)) return false;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
    const FileStamp read = FileStampOf(data);
    *stamp = read.writeTime;
    *size = read.size;
    return true;
}
