#include "window/program_image_win.h"

#include <windows.h>

#include <vector>

#include "window/gdi_guards_win.h"
#include "window/program_image.h"

namespace {

struct CloseFile {
    void operator()(HANDLE file) const { CloseHandle(file); }
};
using FileHandle = Owned<HANDLE, CloseFile>;

}  // namespace

bool MayExtractIconsFrom(const char* path) {
    if (!path || !*path) return true;
    const HANDLE opened = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return true;
    FileHandle file(opened);

    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return true;
    const uint64_t fileBytes = static_cast<uint64_t>(size.QuadPart);
    std::vector<unsigned char> head(fileBytes < kProgramHeadBytes ? static_cast<std::size_t>(fileBytes)
                                                                  : kProgramHeadBytes);
    DWORD read = 0;
    if (!head.empty() &&
        !ReadFile(file.Get(), head.data(), static_cast<DWORD>(head.size()), &read, nullptr)) {
        return true;
    }
    return CheckProgramImage(head.data(), read, fileBytes) != ProgramImage::kBroken;
}
