/*
 * Turns one drop into at most one launch. The window is matched to its icon entry, the paths are
 * read out of the drop, and the launcher gets the entry's command with a single argument text
 * built from the entry's own arguments and those paths. Each refusal returns before the launcher
 * is reached, so a drop is never launched in part.
 */
#include "window/icon_drop_win.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "host/host_api.h"
#include "icons/icon_drop.h"
#include "icons/icon_set_win.h"
#include "state/plugin_state.h"
#include "window/launch.h"

namespace {

// Releases the drop's memory on every path out of the handler.
class DropHandle {
public:
    explicit DropHandle(HDROP drop) : drop_(drop) {}
    ~DropHandle() {
        if (drop_) DragFinish(drop_);
    }
    DropHandle(const DropHandle&) = delete;
    DropHandle& operator=(const DropHandle&) = delete;
    HDROP Get() const { return drop_; }

private:
    HDROP drop_;
};

std::vector<std::string> DroppedPaths(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length leaves out the terminating zero: a path of 12 characters is read into 13
        // bytes.
        const UINT length = DragQueryFileA(drop, i, nullptr, 0);
        std::vector<char> path(static_cast<size_t>(length) + 1, '\0');
        DragQueryFileA(drop, i, path.data(), length + 1);
        path.back() = '\0';
        paths.emplace_back(path.data());
    }
    return paths;
}

}  // namespace

void TakeFilesDroppedOnIcon(HWND window, HDROP drop) {
    // Taken before the first check, so that a refused drop is released as well.
    DropHandle held(drop);
    const int index = FindIconIndex(window);
    if (index < 0 || !drop) return;
    const IconEntry& entry = g_icons[static_cast<size_t>(index)];
    if (!AcceptsDroppedFiles(entry.cmd)) return;

    // The launcher may pump messages that change the set, so it is handed
    // copies, as a click's launch is.
    const std::vector<std::string> paths = DroppedPaths(drop);
    char arguments[LongText::kBytes];
    if (paths.empty() || !BuildDropArguments(entry.arguments, paths, arguments)) return;
    char file[PathText::kBytes];
    char directory[PathText::kBytes];
    CopyText(file, entry.cmd);
    LaunchDirectoryOf(entry.cmd, entry.workingdir, directory);
    KVExecute(nullptr, "", file, arguments, directory, 1, true);
}
