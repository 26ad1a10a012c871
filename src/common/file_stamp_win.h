// The file stamp from what the system reports of a file: an attribute query
// or an open handle's information.
#pragma once

#include <windows.h>

#include <cstdint>

#include "common/file_stamp.h"

inline FileStamp FileStampOf(const FILETIME& lastWrite, DWORD sizeHigh, DWORD sizeLow) {
    return FileStamp{true,
                     (static_cast<uint64_t>(lastWrite.dwHighDateTime) << 32) | lastWrite.dwLowDateTime,
                     (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow};
}

inline FileStamp FileStampOf(const WIN32_FILE_ATTRIBUTE_DATA& data) {
    return FileStampOf(data.ftLastWriteTime, data.nFileSizeHigh, data.nFileSizeLow);
}

inline FileStamp FileStampOf(const BY_HANDLE_FILE_INFORMATION& information) {
    return FileStampOf(information.ftLastWriteTime, information.nFileSizeHigh, information.nFileSizeLow);
}

// One attribute query; a file that is missing or cannot be asked gives a
// stamp that is not present.
inline FileStamp ReadFileStamp(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!path || !GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return FileStamp{};
    return FileStampOf(data);
}
