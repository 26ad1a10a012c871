/*
 * Watches one folder on a thread of its own and posts a window message when a file of interest
 * changes. Start opens the folder, launches the thread and waits until Watch has made its first
 * request. Watch then waits for a stop or a finished read, filters the read through
 * NamedFileChanged and asks again. Stop waits for the thread to end before it closes the handles
 * and clears the fields the thread uses. While posted_ is set, no further change message is
 * posted.
 */
#include "common/folder_watch_win.h"

#include <cstddef>

decltype(&::ReadDirectoryChangesW) FolderWatch::readChanges = &::ReadDirectoryChangesW;

namespace {

constexpr DWORD kWatchedChanges =
    FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE;

}  // namespace

bool FolderWatch::Start(const wchar_t* folder, HWND window, UINT message,
                        const std::vector<std::wstring>& names) {
    // The lambda owns a copy of the names, as the thread calls it later.
    return Start(folder, window, message, [names] { return names; });
}

bool FolderWatch::Start(const wchar_t* folder, HWND window, UINT message, NamesOf namesOf) {
    Stop();
    if (!folder || !folder[0] || !window) return false;
    // Opening a folder takes FILE_FLAG_BACKUP_SEMANTICS; the overlapped mode lets the thread wait
    // for a stop while a read is pending.
    folder_.Reset(CreateFileW(folder, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    readDone_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    stop_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    started_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!folder_ || !readDone_ || !stop_ || !started_) {
        Stop();
        return false;
    }
    // The thread reads these fields without a lock, so they are set before it is created.
    window_ = window;
    message_ = message;
    namesOf_ = std::move(namesOf);
    names_.clear();
    posted_.store(false);
    startedWell_ = false;
    thread_.Reset(CreateThread(nullptr, 0, &FolderWatch::Run, this, 0, nullptr));
    if (!thread_) {
        Stop();
        return false;
    }
    // The thread asks for the changes itself: a request outlives only the
    // thread that made it.
    const HANDLE waits[] = {started_.Get(), thread_.Get()};
    // Waiting on the thread too ends the wait if it dies before setting started_. Watch writes
    // startedWell_ before that event, so the value is settled afterwards.
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (!startedWell_) {
        Stop();
        return false;
    }
    return true;
}

// Also cleans up after a start that failed half way. It must not run on the watch thread, for
// instance from namesOf_, as that thread would wait for itself.
void FolderWatch::Stop() {
    if (thread_) {
        SetEvent(stop_.Get());
        WaitForSingleObject(thread_.Get(), INFINITE);
        thread_.Reset();
    }
    folder_.Reset();
    readDone_.Reset();
    stop_.Reset();
    started_.Reset();
    window_ = nullptr;
    namesOf_ = nullptr;
    names_.clear();
}

DWORD WINAPI FolderWatch::Run(void* self) {
    static_cast<FolderWatch*>(self)->Watch();
    return 0;
}

bool FolderWatch::AskForChanges() {
    reading_ = OVERLAPPED{};
    reading_.hEvent = readDone_.Get();
    // The event is manual-reset and would otherwise stay set from the previous read.
    ResetEvent(readDone_.Get());
    readPending_ = readChanges(folder_.Get(), changes_, kChangesBytes, FALSE, kWatchedChanges, nullptr,
                               &reading_, nullptr) != 0;
    return readPending_;
}

void FolderWatch::EndReading() {
    if (!readPending_) return;
    // Cancelling only requests the end; until the read has finished, the system may still write to
    // changes_ and reading_.
    CancelIoEx(folder_.Get(), &reading_);
    DWORD bytes = 0;
    GetOverlappedResult(folder_.Get(), &reading_, &bytes, TRUE);  // the buffer is free again
    readPending_ = false;
}

bool FolderWatch::NamedFileChanged(DWORD bytes) const {
    if (names_.empty() || bytes == 0) return true;  // no names asked, or the system lost count
    constexpr DWORD kNameStart = offsetof(FILE_NOTIFY_INFORMATION, FileName);
    DWORD offset = 0;
    for (;;) {
        // The first test keeps the subtraction from wrapping below zero. With a name start of 12,
        // 32 bytes and an offset of 24, 24 exceeds 20 and the record counts as cut short.
        if (bytes < kNameStart || offset > bytes - kNameStart) return true;  // cut short: taken as a change
        const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(changes_ + offset);
        if (change->FileNameLength > bytes - offset - kNameStart) return true;
        // The length is given in bytes and the name has no terminator: 8 bytes are 4 characters.
        const int length = static_cast<int>(change->FileNameLength / sizeof(wchar_t));
        for (const std::wstring& name : names_) {
            if (static_cast<int>(name.size()) == length &&
                CompareStringOrdinal(change->FileName, length, name.c_str(), length, TRUE) == CSTR_EQUAL) {
                return true;
            }
        }
        if (change->NextEntryOffset == 0) return false;
        offset += change->NextEntryOffset;
    }
}

void FolderWatch::Watch() {
    // Asked before the names are looked up, so that changes during the lookup are already being
    // recorded.
    startedWell_ = AskForChanges();
    SetEvent(started_.Get());
    if (!startedWell_) return;
    // Names that cannot be found leave every file to count.
    try {
        if (namesOf_) names_ = namesOf_();
    } catch (...) {
        names_.clear();
    }
    // The stop event comes first because the lowest index wins when both are set.
    const HANDLE waits[] = {stop_.Get(), readDone_.Get()};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0) {
            EndReading();
            return;
        }
        if (woken != WAIT_OBJECT_0 + 1) break;
        DWORD bytes = 0;
        const bool read = GetOverlappedResult(folder_.Get(), &reading_, &bytes, FALSE) != 0;
        // The read is over whether it succeeded or not, so EndReading has nothing left to wait
        // for.
        readPending_ = false;
        // Too many changes for the buffer: they are told as none, and counted.
        if (!read && GetLastError() != ERROR_NOTIFY_ENUM_DIR) break;
        // A message the queue could not take is no message: the next change
        // tries again.
        if (NamedFileChanged(read ? bytes : 0) && !posted_.exchange(true) &&
            !PostMessageW(window_, message_, kFolderChanged, 0)) {
            posted_.store(false);
        }
        ++changesRead_;
        if (!AskForChanges()) break;
    }
    EndReading();
    // A stop asked for meanwhile wins: the window may be going.
    if (WaitForSingleObject(stop_.Get(), 0) == WAIT_OBJECT_0) return;
    // Reached only when waiting, reading or asking again failed, telling the window that no more
    // changes will be reported.
    PostMessageW(window_, message_, kFolderWatchEnded, 0);
}
