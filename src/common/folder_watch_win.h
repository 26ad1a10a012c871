// A folder watched for changes on a thread of its own, which tells a window
// by a posted message: the window is woken only when something in the folder
// changed, never on a clock, and only for the files it asked about.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "common/win32_guards_win.h"

// The message's wParam.
constexpr WPARAM kFolderChanged = 1;   // a file in the folder was written, made, renamed or resized
constexpr WPARAM kFolderWatchEnded = 0;  // the system stopped telling; the watch thread has ended

// One folder (not its subfolders) watched for new, removed, renamed, written
// and resized files; with names, only those files count (their names in any
// case), and changes to others wake the watch's thread alone. When the system
// lost count of the changes (too many at once), they are taken to be of a
// named file. A burst of changes posts one message: the next is posted only
// after the window called Taken(). Stop() (and the destructor) ends the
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
    // No names: every file counts.
    bool Start(const wchar_t* folder, HWND window, UINT message,
               const std::vector<std::wstring>& names = {});
    // The same with the names found by namesOf, called on the watch's thread
    // once the changes are asked for: finding a file's other names may list
    // folders, which the caller's thread need not wait for. A change made
    // meanwhile is kept by the system and judged by the names found.
    using NamesOf = std::function<std::vector<std::wstring>()>;
    bool Start(const wchar_t* folder, HWND window, UINT message, NamesOf namesOf);
    void Stop();
    bool Running() const { return static_cast<bool>(thread_); }
    // The window took the last message: the next change posts again.
    void Taken() { posted_.store(false); }
    // How many times the thread has read what changed, of any file.
    unsigned long ChangesRead() const { return changesRead_.load(); }

    // How the changes are asked for; tests set a refusal to take the path
    // without notifications.
    static decltype(&::ReadDirectoryChangesW) readChanges;

private:
    static DWORD WINAPI Run(void* self);
    void Watch();
    bool AskForChanges();
    bool NamedFileChanged(DWORD bytes) const;
    void EndReading();

    FileHandle folder_;  // opened for listing, read overlapped
    KernelHandle readDone_;
    OVERLAPPED reading_{};
    bool readPending_ = false;
    KernelHandle stop_;
    KernelHandle started_;  // set once the thread asked for the first changes
    bool startedWell_ = false;
    KernelHandle thread_;
    HWND window_ = nullptr;
    UINT message_ = 0;
    NamesOf namesOf_;
    std::vector<std::wstring> names_;  // the thread's own, from namesOf_
    std::atomic<bool> posted_{false};
    std::atomic<unsigned long> changesRead_{0};
    // What the system writes the changes into: DWORD-aligned, as it asks.
    static constexpr DWORD kChangesBytes = 16 * 1024;
    alignas(DWORD) unsigned char changes_[kChangesBytes];
};
