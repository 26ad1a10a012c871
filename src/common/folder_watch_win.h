// A folder watched for changes on a thread of its own, which tells a window
// by a posted message: the window is woken only when something in the folder
// changed, never on a clock.
#pragma once

#include <windows.h>

#include <atomic>

#include "common/win32_guards_win.h"

// The message's wParam.
constexpr WPARAM kFolderChanged = 1;   // a file in the folder was written, made, renamed or resized
constexpr WPARAM kFolderWatchEnded = 0;  // the system stopped telling; the watch thread has ended

struct FreeChangeNotification {
    bool operator()(HANDLE handle) const { return FindCloseChangeNotification(handle) != 0; }
};
using ChangeNotification = Owned<HANDLE, FreeChangeNotification, InvalidHandleIsEmpty>;

// One folder (not its subfolders) watched for new, removed, renamed, written
// and resized files. A burst of changes posts one message: the next is posted
// only after the window called Taken(). Stop() (and the destructor) ends the
// thread and waits for it, so that nothing is posted afterwards; the thread
// never waits on the window, so Stop() cannot deadlock with it. Not to be
// stopped from DllMain.
class FolderWatch {
public:
    FolderWatch() = default;
    ~FolderWatch() { Stop(); }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Stops a watch that runs, then watches folder; false (with nothing
    // running) when the system cannot watch it, such as some network shares.
    bool Start(const wchar_t* folder, HWND window, UINT message);
    void Stop();
    bool Running() const { return static_cast<bool>(thread_); }
    // The window took the last message: the next change posts again.
    void Taken() { posted_.store(false); }

    // How the changes are asked for; tests set a refusal to take the path
    // without notifications.
    static decltype(&::FindFirstChangeNotificationW) findFirst;

private:
    static DWORD WINAPI Run(void* self);
    void Watch();

    ChangeNotification change_;
    KernelHandle stop_;
    KernelHandle thread_;
    HWND window_ = nullptr;
    UINT message_ = 0;
    std::atomic<bool> posted_{false};
};
