#include "window/program_image_win.h"

#include <windows.h>

#include "common/win32_guards_win.h"
#include "window/picture_cache_win.h"
#include "window/program_image.h"

bool MayExtractIconsFrom(const char* path) {
    if (!path || !*path) return true;
    NotePictureFileOpened();
    FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return true;

    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0) return true;
    const uint64_t fileBytes = static_cast<uint64_t>(size.QuadPart);
    // Every paint of a program's icon reads this much: kept off the shell's
    // stack and out of the heap. Only the GUI thread paints, and nothing here
    // calls out of the plugin, so one buffer serves.
    static unsigned char head[kProgramHeadBytes];
    const DWORD wanted = static_cast<DWORD>(fileBytes < sizeof head ? fileBytes : sizeof head);
    DWORD read = 0;
    if (wanted > 0 && !ReadFile(file.Get(), head, wanted, &read, nullptr)) return true;
    return CheckProgramImage(head, read, fileBytes) != ProgramImage::kBroken;
}
