// The count of picture files the plugin opened, where the build keeps one
// (PictureFilesOpened and ResetPictureFilesOpened in the picture cache):
// found by overload resolution, so that the tools build either way.
#pragma once

#include <cstdint>
#include <utility>

#include "window/picture_cache_win.h"

namespace files_opened_probe {

template <typename... None>
auto Read(int, None&&... none) -> decltype(static_cast<std::uint64_t>(PictureFilesOpened(none...)), bool()) {
    return true;
}
template <typename... None>
bool Read(long, None&&...) {
    return false;
}

template <typename... None>
auto Count(int, None&&... none) -> decltype(static_cast<std::uint64_t>(PictureFilesOpened(none...))) {
    return PictureFilesOpened(none...);
}
template <typename... None>
std::uint64_t Count(long, None&&...) {
    return 0;
}

template <typename... None>
auto Reset(int, None&&... none) -> decltype(ResetPictureFilesOpened(none...), void()) {
    ResetPictureFilesOpened(none...);
}
template <typename... None>
void Reset(long, None&&...) {}

}  // namespace files_opened_probe

// Whether this build counts the picture files it opens.
inline bool CountsPictureFiles() { return files_opened_probe::Read(0); }
inline std::uint64_t PictureFilesOpenedSoFar() { return files_opened_probe::Count(0); }
inline void ResetPictureFilesCount() { files_opened_probe::Reset(0); }
