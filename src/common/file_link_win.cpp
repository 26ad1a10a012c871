#include "common/file_link_win.h"

#include <string>

#include "common/win32_guards_win.h"

decltype(&::CreateHardLinkW) g_createHardLink = &::CreateHardLinkW;

namespace {

// Keeps the last error of a failure across the clean-up after it.
bool FailWithoutTrace(const std::wstring& side) {
    const DWORD error = GetLastError();
    DeleteFileW(side.c_str());
    SetLastError(error);
    return false;
}

// Whether the two names are names of one file (the same volume and index).
bool SameFile(const wchar_t* left, const wchar_t* right) {
    const auto identify = [](const wchar_t* path, BY_HANDLE_FILE_INFORMATION& info) {
        FileHandle file(CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return file && GetFileInformationByHandle(file.Get(), &info);
    };
    BY_HANDLE_FILE_INFORMATION one{}, other{};
    return identify(left, one) && identify(right, other) &&
           one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
           one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

bool CopyFlushed(const wchar_t* existing, const std::wstring& copy) {
    if (!CopyFileW(existing, copy.c_str(), FALSE)) return false;
    FileHandle file(CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    if (!FlushFileBuffers(file.Get())) return false;
    return file.Close();
}

}  // namespace

bool LinkOrCopyFile(const wchar_t* existing, const wchar_t* newPath) {
    if (!existing || !newPath || !existing[0] || !newPath[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The common case: nothing under the new name yet, and a file system
    // that links. The link appears whole or not at all.
    if (g_createHardLink(newPath, existing, nullptr)) return true;
    const DWORD linkError = GetLastError();
    if (GetFileAttributesW(existing) == INVALID_FILE_ATTRIBUTES) return false;

    // The new name holds these very bytes already.
    if (SameFile(existing, newPath)) return true;

    const std::wstring side = std::wstring(newPath) + L"~";
    DeleteFileW(side.c_str());
    const bool nameTaken = linkError == ERROR_ALREADY_EXISTS || linkError == ERROR_FILE_EXISTS;
    const bool made = (nameTaken && g_createHardLink(side.c_str(), existing, nullptr)) ||
                      CopyFlushed(existing, side);
    if (!made) return FailWithoutTrace(side);
    if (!MoveFileExW(side.c_str(), newPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return FailWithoutTrace(side);
    return true;
}
