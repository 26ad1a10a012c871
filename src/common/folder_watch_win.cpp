#include "common/folder_watch_win.h"

decltype(&::FindFirstChangeNotificationW) FolderWatch::findFirst = &::FindFirstChangeNotificationW;

namespace {

constexpr DWORD kWatchedChanges =
    FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE;

}  // namespace

bool FolderWatch::Start(const wchar_t* folder, HWND window, UINT message) {
    Stop();
    if (!folder || !folder[0] || !window) return false;
    change_.Reset(findFirst(folder, FALSE, kWatchedChanges));
    stop_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!change_ || !stop_) {
        Stop();
        return false;
    }
    window_ = window;
    message_ = message;
    posted_.store(false);
    thread_.Reset(CreateThread(nullptr, 0, &FolderWatch::Run, this, 0, nullptr));
    if (!thread_) {
        Stop();
        return false;
    }
    return true;
}

void FolderWatch::Stop() {
    if (thread_) {
        SetEvent(stop_.Get());
        WaitForSingleObject(thread_.Get(), INFINITE);
        thread_.Reset();
    }
    change_.Reset();
    stop_.Reset();
    window_ = nullptr;
}

DWORD WINAPI FolderWatch::Run(void* self) {
    static_cast<FolderWatch*>(self)->Watch();
    return 0;
}

void FolderWatch::Watch() {
    const HANDLE waits[] = {stop_.Get(), change_.Get()};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0) return;
        if (woken != WAIT_OBJECT_0 + 1) break;
        // A message the queue could not take is no message: the next change
        // tries again.
        if (!posted_.exchange(true) && !PostMessageW(window_, message_, kFolderChanged, 0)) {
            posted_.store(false);
        }
        if (!FindNextChangeNotification(change_.Get())) break;
    }
    // A stop asked for meanwhile wins: the window may be going.
    if (WaitForSingleObject(stop_.Get(), 0) == WAIT_OBJECT_0) return;
    PostMessageW(window_, message_, kFolderWatchEnded, 0);
}
