// A folder watched on a thread of its own under Wine: a change posts one
// message until the window took it, nothing is posted once the watch stopped,
// and the thread and its handles are gone with it.
#include "common/folder_watch_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "support/win_test_helpers_win.h"

namespace {

constexpr UINT kWatchMessage = WM_APP + 7;
constexpr DWORD kBudgetMs = 15000;

// Gives 0 if the query fails. Tests compare the count before and after to find a handle left open.
DWORD HandlesOfThisProcess() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

// One call creates or empties the file and then writes it, which the system may report as several
// changes. The tests therefore wait for at least one and do not count the changes. The ASSERT
// leaves this helper alone, not the test that called it.
void Touch(const std::wstring& path, const char* bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, bytes, static_cast<DWORD>(strlen(bytes)), &written, nullptr);
    CloseHandle(file);
}

// Takes the place of ReadDirectoryChangesW through FolderWatch::readChanges and fails at once, as
// for a folder whose file system gives no notifications.
BOOL WINAPI RefuseWatch(HANDLE, LPVOID, DWORD, BOOL, DWORD, LPDWORD, LPOVERLAPPED,
                        LPOVERLAPPED_COMPLETION_ROUTINE) {
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
}

// Records the watch messages a window is sent, per window.
struct Received {
    HWND window;
    WPARAM what;
};
// Needs no lock: a window procedure runs on the thread that created the window, here the test's
// own, so the list grows while that thread pumps messages.
std::vector<Received> g_received;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kWatchMessage) {
        g_received.push_back({window, wParam});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Counts one window's messages, which lets two watches on the same folder be told apart.
int ReceivedBy(HWND window) {
    int count = 0;
    for (const Received& received : g_received) count += received.window == window ? 1 : 0;
    return count;
}

class FolderWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_received.clear();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = RecordingProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"FolderWatchTest";
        // The class stays registered after the first test, so later calls fail and are ignored;
        // the windows are still created from it.
        RegisterClassW(&windowClass);
        first = CreateWindowW(L"FolderWatchTest", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
        second = CreateWindowW(L"FolderWatchTest", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(first && second);
        wchar_t here[MAX_PATH];
        ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, here), 0u);
        folder = std::wstring(here) + L"\\watched\\";
        CreateDirectoryW(folder.c_str(), nullptr);
        // The system may start threads of its own at the first watch, and
        // the test framework one at the first trace; the counts below are
        // taken after both.
        { SCOPED_TRACE("warm-up"); }
        FolderWatch warmUp;
        // One start that fails and one that succeeds, so that what either sets up for the first
        // time is already in the counts the tests take.
        warmUp.Start((folder + L"missing\\").c_str(), first, kWatchMessage);
        warmUp.Start(folder.c_str(), first, kWatchMessage);
        warmUp.Stop();
    }
    void TearDown() override {
        // The pointer is shared by the whole class, so a refusal set by a test has to be undone
        // here.
        FolderWatch::readChanges = &::ReadDirectoryChangesW;
        DestroyWindow(first);
        DestroyWindow(second);
        // RemoveDirectoryW takes only an empty folder, so a test that writes a file under a new
        // name needs that name in this list.
        for (const wchar_t* name : {L"quillet.rc", L"other.txt", L"quillet.rc.bak", L"quillet.r", L"xquillet.rc"}) {
            DeleteFileW((folder + name).c_str());
        }
        RemoveDirectoryW(folder.c_str());
    }

    HWND first = nullptr;
    HWND second = nullptr;
    std::wstring folder;
};

TEST_F(FolderWatchTest, AChangePostsOneMessageUntilItIsTaken) {
    FolderWatch watch;
    ASSERT_TRUE(watch.Start(folder.c_str(), first, kWatchMessage));
    EXPECT_TRUE(watch.Running());
    PumpMessages();
    EXPECT_EQ(ReceivedBy(first), 0) << "nothing changed yet";

    // A burst of writes, renames and new files: one message while none is taken.
    Touch(folder + L"quillet.rc", "one");
    // The message has arrived at the window, but Taken() has not been called. From here on the
    // watch has to hold back further messages.
    ASSERT_TRUE(PumpUntil([&] { return ReceivedBy(first) >= 1; }, kBudgetMs));
    Touch(folder + L"quillet.rc", "two, longer");
    Touch(folder + L"other.txt", "three");
    MoveFileExW((folder + L"other.txt").c_str(), (folder + L"quillet.rc").c_str(), MOVEFILE_REPLACE_EXISTING);
    // A second watch on the folder tells when the burst has been seen.
    FolderWatch witness;
    // Posts to the second window, so its message does not disturb the count kept for the first.
    ASSERT_TRUE(witness.Start(folder.c_str(), second, kWatchMessage));
    Touch(folder + L"other.txt", "four");
    ASSERT_TRUE(PumpUntil([&] { return ReceivedBy(second) >= 1; }, kBudgetMs));
    EXPECT_EQ(ReceivedBy(first), 1);
    EXPECT_EQ(g_received.front().what, kFolderChanged);

    // Taken: the next change posts again.
    watch.Taken();
    Touch(folder + L"quillet.rc", "five");
    // The list was not cleared, so the message from before still counts and the new one makes two.
    EXPECT_TRUE(PumpUntil([&] { return ReceivedBy(first) >= 2; }, kBudgetMs));
}

// With names, only their files post; the others are read and let go.
TEST_F(FolderWatchTest, OnlyTheNamedFilesPost) {
    FolderWatch watch;
    ASSERT_TRUE(watch.Start(folder.c_str(), first, kWatchMessage, {L"quillet.rc"}));
    struct Case {
        const char* label;
        std::function<void()> change;
        bool posts;
    };
    // The cases run in order on the same files and depend on it: "another file removed" deletes
    // the file the first case made, and the last case removes one that earlier cases wrote.
    const Case cases[] = {
        {"another file", [&] { Touch(folder + L"other.txt", "a"); }, false},
        {"a name one longer", [&] { Touch(folder + L"quillet.rc.bak", "b"); }, false},
        {"a name one shorter", [&] { Touch(folder + L"quillet.r", "c"); }, false},
        {"a name one longer in front", [&] { Touch(folder + L"xquillet.rc", "d"); }, false},
        {"another file removed", [&] { DeleteFileW((folder + L"other.txt").c_str()); }, false},
        {"the file written", [&] { Touch(folder + L"quillet.rc", "e"); }, true},
        {"the file written by its name in capitals", [&] { Touch(folder + L"QUILLET.RC", "f, longer"); }, true},
        {"another file renamed onto it",
         [&] {
             Touch(folder + L"other.txt", "g");
             MoveFileExW((folder + L"other.txt").c_str(), (folder + L"quillet.rc").c_str(),
                         MOVEFILE_REPLACE_EXISTING);
         },
         true},
        {"the file removed", [&] { DeleteFileW((folder + L"quillet.rc").c_str()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        g_received.clear();
        // Without this a message from the case before would still count as waiting, and a change
        // that should post would stay silent.
        watch.Taken();
        // Read before the change is made; read afterwards, the counter might already include it
        // and the wait below would never end in time.
        const unsigned long readBefore = watch.ChangesRead();
        c.change();
        if (c.posts) {
            EXPECT_TRUE(PumpUntil([&] { return ReceivedBy(first) >= 1; }, kBudgetMs));
        } else {
            // No message alone proves little, as the watch may not have read the change yet. Once
            // the counter has moved and the queue has been pumped, a count of 0 means that the
            // change was read and let go.
            ASSERT_TRUE(PumpUntil([&] { return watch.ChangesRead() > readBefore; }, kBudgetMs))
                << "the change was never read";
            PumpMessages();
            EXPECT_EQ(ReceivedBy(first), 0);
        }
    }
}

// Names found by a function are found on the watch's thread, and the start
// does not wait for them: a change made meanwhile is judged by them once found.
TEST_F(FolderWatchTest, NamesAreFoundOnTheWatchThreadWithoutHoldingTheStart) {
    // A manual-reset event, not signalled at first: it holds the function that finds the names
    // until the changes below have been made.
    KernelHandle namesMayCome(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(namesMayCome);
    std::atomic<DWORD> foundOn{0};
    std::atomic<bool> found{false};
    // Declared after the event and the two flags, which the function uses by reference. Locals are
    // destroyed in reverse order, so the watch stops its thread before they go.
    FolderWatch watch;
    ASSERT_TRUE(watch.Start(folder.c_str(), first, kWatchMessage, [&] {
        foundOn = GetCurrentThreadId();
        // The wait has a limit, so the watch's thread does not hang for good if the test ends
        // early and the event is never set.
        WaitForSingleObject(namesMayCome.Get(), kBudgetMs);
        found = true;
        return std::vector<std::wstring>{L"quillet.rc"};
    }));
    // The function cannot set this flag before the event is signalled or its wait runs out, so a
    // start that waited for the names would return with it true.
    EXPECT_FALSE(found) << "the start waited for the names";
    Touch(folder + L"other.txt", "made while the names are found");
    // Both files change while no names are known yet. The message waited for below shows that the
    // change to the named file was not lost.
    Touch(folder + L"quillet.rc", "also");
    SetEvent(namesMayCome.Get());
    ASSERT_TRUE(PumpUntil([&] { return ReceivedBy(first) >= 1; }, kBudgetMs));
    EXPECT_TRUE(found);
    EXPECT_NE(foundOn.load(), 0u);
    EXPECT_NE(foundOn.load(), GetCurrentThreadId());

    // The names found hold from then on: another file alone posts nothing.
    watch.Taken();
    g_received.clear();
    const unsigned long readBefore = watch.ChangesRead();
    Touch(folder + L"other.txt", "again");
    ASSERT_TRUE(PumpUntil([&] { return watch.ChangesRead() > readBefore; }, kBudgetMs));
    PumpMessages();
    EXPECT_EQ(ReceivedBy(first), 0);
    Touch(folder + L"quillet.rc", "and the file");
    EXPECT_TRUE(PumpUntil([&] { return ReceivedBy(first) >= 1; }, kBudgetMs));
}

// Names that cannot be found (the function throws) leave every file to count.
TEST_F(FolderWatchTest, NamesThatCannotBeFoundLeaveEveryFileToCount) {
    FolderWatch watch;
    // The exception is thrown where the names are found, on the watch's thread. It must be caught
    // there, as one that left the thread would end the process; the watch is expected to go on
    // running without names.
    ASSERT_TRUE(watch.Start(folder.c_str(), first, kWatchMessage,
                            []() -> std::vector<std::wstring> { throw std::bad_alloc(); }));
    Touch(folder + L"other.txt", "any file");
    EXPECT_TRUE(PumpUntil([&] { return ReceivedBy(first) >= 1; }, kBudgetMs));
    EXPECT_TRUE(watch.Running());
}

TEST_F(FolderWatchTest, AStoppedWatchPostsNothingAndLeavesNoThreadOrHandle) {
    const int threadsBefore = ThreadsOfThisProcess();
    const DWORD handlesBefore = HandlesOfThisProcess();
    ASSERT_GT(threadsBefore, 0);
    {
        FolderWatch watch;
        // Each start over a running watch has to end the old thread first. After three rounds the
        // count is one above the start, not three.
        for (int round = 0; round < 3; ++round) {  // started again over a running one
            ASSERT_TRUE(watch.Start(folder.c_str(), first, kWatchMessage));
        }
        EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore + 1);
        watch.Stop();
        EXPECT_FALSE(watch.Running());
        EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
        watch.Stop();  // twice is harmless
    }
    // Taken after the inner block, so that handles the watch object keeps until its destructor are
    // closed as well.
    EXPECT_EQ(HandlesOfThisProcess(), handlesBefore);

    FolderWatch stopped;
    ASSERT_TRUE(stopped.Start(folder.c_str(), first, kWatchMessage));
    stopped.Stop();
    FolderWatch witness;
    ASSERT_TRUE(witness.Start(folder.c_str(), second, kWatchMessage));
    // The change is made after the stop. When the witness has posted, the system has reported it,
    // and the first window must still have nothing.
    Touch(folder + L"quillet.rc", "after the stop");
    ASSERT_TRUE(PumpUntil([&] { return ReceivedBy(second) >= 1; }, kBudgetMs));
    PumpMessages();
    EXPECT_EQ(ReceivedBy(first), 0);
}

// The destructor stops the thread as Stop() does.
TEST_F(FolderWatchTest, TheWatchEndsWithItsOwner) {
    const int threadsBefore = ThreadsOfThisProcess();
    {
        FolderWatch watch;
        ASSERT_TRUE(watch.Start(folder.c_str(), first, kWatchMessage));
        EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore + 1);
    }
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
}

TEST_F(FolderWatchTest, AFolderThatCannotBeWatchedStartsNothing) {
    const int threadsBefore = ThreadsOfThisProcess();
    const DWORD handlesBefore = HandlesOfThisProcess();
    struct Case {
        const char* label;
        std::wstring folder;
        HWND window;
        bool refused;
    };
    const Case cases[] = {
        {"no such folder", folder + L"missing\\", first, false},
        {"no folder at all", L"", first, false},
        {"no window", folder, nullptr, false},
        {"notifications refused", folder, first, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Set for each case, as the pointer keeps its value between rounds. For the refused case
        // the folder and the window are both good, which leaves the failing read as the reason the
        // start fails.
        FolderWatch::readChanges = c.refused ? &RefuseWatch : &::ReadDirectoryChangesW;
        FolderWatch watch;
        EXPECT_FALSE(watch.Start(c.folder.c_str(), c.window, kWatchMessage));
        EXPECT_FALSE(watch.Running());
        EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
    }
    FolderWatch watch;
    EXPECT_FALSE(watch.Start(nullptr, first, kWatchMessage));
    // Checked once after all the failed starts, so a handle left open by any of them shows up
    // here.
    EXPECT_EQ(HandlesOfThisProcess(), handlesBefore);
}

}  // namespace
