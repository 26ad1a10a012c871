// Ejects off the shell's thread: an eject asked for returns at once while the
// device is still busy with it, runs every step on the checks' thread in the
// order asked among the media checks, and a second eject of a drive whose
// eject waits is taken by the waiting one.
#include <gtest/gtest.h>
#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "common/win32_guards_win.h"
#include "drive/drive_win.h"
#include "drive/media_check_win.h"

namespace {

HANDLE const kVolume = reinterpret_cast<HANDLE>(0x5A5A);
constexpr UINT kAnswerMessage = WM_APP + 0x31;
constexpr DWORD kBudgetMs = 10000;

// The calls made to the stand-in device, from whichever thread, and a gate
// that holds every lock request until the test opens it.
struct Device {
    bool refuseLocks = false;  // set before any eject is asked for
    std::mutex lock;
    std::vector<std::string> calls;
    std::vector<DWORD> threads;
    KernelHandle gate{CreateEventW(nullptr, TRUE, TRUE, nullptr)};
    KernelHandle lockAsked{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    KernelHandle waitingToRetry{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
};
Device* g_device = nullptr;

void Record(const std::string& call) {
    std::lock_guard<std::mutex> held(g_device->lock);
    g_device->calls.push_back(call);
    g_device->threads.push_back(GetCurrentThreadId());
}

UINT WINAPI CdromType(LPCSTR) { return DRIVE_CDROM; }
HANDLE WINAPI OpenVolume(LPCSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
    Record(std::string("open ") + path);
    return kVolume;
}
BOOL WINAPI Control(HANDLE, DWORD code, LPVOID, DWORD, LPVOID, DWORD, LPDWORD returned, LPOVERLAPPED) {
    if (returned) *returned = 0;
    if (code == kLockVolume) {
        Record("lock");
        SetEvent(g_device->lockAsked.Get());
        WaitForSingleObject(g_device->gate.Get(), kBudgetMs);
        return g_device->refuseLocks ? FALSE : TRUE;
    }
    Record(code == kEjectMedia ? "eject" : code == kCheckVerify ? "verify" : "other");
    return TRUE;
}
BOOL WINAPI CloseVolume(HANDLE) { return TRUE; }
// The wait between two tries of a lock lasts until the end is asked for,
// so that the end comes while the eject is under way.
void WINAPI SleepUntilTheEnd(DWORD) {
    SetEvent(g_device->waitingToRetry.Get());
    const DWORD start = GetTickCount();
    while (!MediaChecksStopping() && GetTickCount() - start < kBudgetMs) Sleep(1);
}
void NoOutput(const char*, std::size_t) {}

int RecordCheck(char letter) {
    Record(std::string("check ") + letter);
    return 1;
}

class DriveEjects : public ::testing::Test {
protected:
    void SetUp() override {
        g_device = &device_;
        DriveSystem fake = RealDriveSystem();
        fake.getDriveType = CdromType;
        fake.createFile = OpenVolume;
        fake.deviceIoControl = Control;
        fake.closeHandle = CloseVolume;
        fake.sleep = SleepUntilTheEnd;
        fake.writeStandardOutput = NoOutput;
        g_driveSystem = fake;
        window_ = CreateWindowExA(0, "STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        SetEvent(device_.gate.Get());
        StopMediaChecks();
        g_driveSystem = RealDriveSystem();
        DestroyWindow(window_);
        g_device = nullptr;
    }

    std::vector<std::string> Calls() {
        std::lock_guard<std::mutex> held(device_.lock);
        return device_.calls;
    }
    std::vector<DWORD> Threads() {
        std::lock_guard<std::mutex> held(device_.lock);
        return device_.threads;
    }
    // Waits until the calls number at least count.
    bool WaitForCalls(std::size_t count) {
        const DWORD start = GetTickCount();
        while (Calls().size() < count) {
            if (GetTickCount() - start > kBudgetMs) return false;
            Sleep(1);
        }
        return true;
    }
    void HoldLocks() { ResetEvent(device_.gate.Get()); }
    void ReleaseLocks() { SetEvent(device_.gate.Get()); }
    bool WaitForALock() { return WaitForSingleObject(device_.lockAsked.Get(), kBudgetMs) == WAIT_OBJECT_0; }

    Device device_;
    HWND window_ = nullptr;
};

const std::vector<std::string> kEjectOfE = {"open \\\\.\\E:", "lock", "other", "other", "eject"};

TEST_F(DriveEjects, AnEjectReturnsWhileTheDeviceIsBusyAndRunsEveryStepOnTheChecksThread) {
    HoldLocks();
    EjectDriveSoon('E');
    // Back here while the lock is held at the device.
    ASSERT_TRUE(WaitForALock());
    EXPECT_TRUE(MediaChecksRunning());
    EXPECT_EQ(Calls(), std::vector<std::string>(kEjectOfE.begin(), kEjectOfE.begin() + 2));
    ReleaseLocks();
    ASSERT_TRUE(WaitForCalls(kEjectOfE.size()));
    EXPECT_EQ(Calls(), kEjectOfE);
    for (DWORD thread : Threads()) EXPECT_NE(thread, GetCurrentThreadId());
}

TEST_F(DriveEjects, EjectsRunInTheOrderAskedAndOneWaitingTakesTheNextOfItsDrive) {
    HoldLocks();
    EjectDriveSoon('E');
    ASSERT_TRUE(WaitForALock());  // under way: what follows waits behind it
    ASSERT_TRUE(RequestMediaCheck(window_, 'F', RecordCheck, kAnswerMessage));
    EjectDriveSoon('E');
    EjectDriveSoon('E');  // taken by the one waiting
    EjectDriveSoon('G');
    ReleaseLocks();
    std::vector<std::string> expected = kEjectOfE;
    expected.push_back("check F");
    expected.insert(expected.end(), kEjectOfE.begin(), kEjectOfE.end());
    expected.insert(expected.end(), {"open \\\\.\\G:", "lock", "other", "other", "eject"});
    ASSERT_TRUE(WaitForCalls(expected.size()));
    StopMediaChecks();
    EXPECT_EQ(Calls(), expected);
}

TEST_F(DriveEjects, TheEndWaitsForTheEjectUnderWayAndDropsTheOnesWaiting) {
    HoldLocks();
    EjectDriveSoon('E');
    ASSERT_TRUE(WaitForALock());
    EjectDriveSoon('F');
    ReleaseLocks();
    StopMediaChecks();
    EXPECT_FALSE(MediaChecksRunning());
    const std::vector<std::string> calls = Calls();
    ASSERT_GE(calls.size(), kEjectOfE.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + kEjectOfE.size()), kEjectOfE);
    // F's eject either ran before the end reached the thread or was dropped
    // whole: never begun and left.
    EXPECT_TRUE(calls.size() == kEjectOfE.size() || calls.size() == 2 * kEjectOfE.size());
}

// A lock the device keeps refusing is tried again for ten seconds; the end of
// the plugin does not wait for all of them.
TEST_F(DriveEjects, TheEndStopsTheRetriesOfALockUnderWay) {
    device_.refuseLocks = true;
    EjectDriveSoon('E');
    // The first lock refused, and the wait before the next try begun.
    ASSERT_EQ(WaitForSingleObject(device_.waitingToRetry.Get(), kBudgetMs), WAIT_OBJECT_0);
    StopMediaChecks();
    // The try under way when the end came, and none after it.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"open \\\\.\\E:", "lock", "lock"}));
}

}  // namespace
