// Drive control against a stand-in device: which calls are made, in which
// order, with which access and inputs, and what reaches standard output.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "drive/drive_win.h"
#include "support/fake_host.h"
#include "support/wine_drive.h"

namespace {

// An arbitrary value that no fake dereferences; the fakes compare against it, so a request or
// close on another handle shows up in the log.
HANDLE const kVolume = reinterpret_cast<HANDLE>(0x4321);
constexpr DWORD kUnlockVolume = 0x0009001C;  // FSCTL_UNLOCK_VOLUME, never to be sent
// Far more refusals than the twenty tries a lock gets, so the lock never succeeds.
constexpr int kAlways = 1000;

// The device as the test sets it up, and the log of every call made to it.
struct FakeDrive {
    // The defaults describe a CD-ROM drive on which every call succeeds, so a test sets only what
    // departs from that.
    UINT driveType = DRIVE_CDROM;
    bool openFails = false;
    int lockFailures = 0;  // lock requests refused before one succeeds
    bool dismountFails = false;
    bool removalFails = false;
    bool ejectFails = false;
    bool verifyFails = false;
    bool closeFails = false;
    std::string log;
    std::string output;
    int lockRequests = 0;
    int sleeps = 0;
};
// Global because the fakes are plain function pointers with no context argument. Log and output
// accumulate, so tests that run several cases assign a fresh FakeDrive before each one.
FakeDrive g_drive;

// Adds one line to the log, ended by a newline; vsnprintf cuts anything past 255 characters.
void Log(const char* format, ...) {
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    g_drive.log += line;
    g_drive.log += "\n";
}

UINT WINAPI FakeGetDriveType(LPCSTR root) {
    Log("type %s", root);
    return g_drive.driveType;
}

// Logs every argument before deciding the result, so a failed open leaves the same line as a
// successful one.
HANDLE WINAPI FakeCreateFile(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                             DWORD disposition, DWORD flags, HANDLE templateFile) {
    Log("open %s access %08lX share %lu security %s disposition %lu flags %lu template %s", path,
        access, share, security ? "set" : "none", disposition, flags, templateFile ? "set" : "none");
    if (g_drive.openFails) {
        // ERROR_ACCESS_DENIED is 5, the number the tests expect in "Error 5: CreateFile".
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return kVolume;
}

// The unlock request is spelled in capitals and matches no expected log, so sending one fails the
// comparison.
const char* RequestName(DWORD code) {
    switch (code) {
        case kLockVolume: return "lock";
        case kDismountVolume: return "dismount";
        case kMediaRemoval: return "removal";
        case kEjectMedia: return "eject";
        case kCheckVerify: return "verify";
        case kUnlockVolume: return "UNLOCK";
    }
    return "unknown";
}

// Builds the log line from the request's name plus whatever is unusual about the call. A bare
// "lock" therefore means the right handle, no input, no output buffer, a byte count pointer and no
// overlapped structure.
BOOL WINAPI FakeDeviceIoControl(HANDLE volume, DWORD code, LPVOID input, DWORD inputBytes,
                                LPVOID output, DWORD outputBytes, LPDWORD bytesReturned,
                                LPOVERLAPPED overlapped) {
    std::string call = RequestName(code);
    if (volume != kVolume) call += " on a wrong handle";
    // Reads only the first input byte. The removal request passes one byte of zero, which gives
    // "removal input 0 of 1".
    if (input) call += " input " + std::to_string(*static_cast<unsigned char*>(input));
    if (inputBytes) call += " of " + std::to_string(inputBytes);
    if (output || outputBytes) call += " with output";
    if (!bytesReturned) call += " without byte count";
    if (overlapped) call += " overlapped";
    Log("%s", call.c_str());
    switch (code) {
        // The count rises before the comparison: with lockFailures at 2, requests 1 and 2 are
        // refused and the third succeeds, as 3 > 2.
        case kLockVolume: return ++g_drive.lockRequests > g_drive.lockFailures;
        case kDismountVolume: return !g_drive.dismountFails;
        case kMediaRemoval: return !g_drive.removalFails;
        case kEjectMedia: return !g_drive.ejectFails;
        case kCheckVerify: return !g_drive.verifyFails;
    }
    // An unlock or unknown request is refused, but it has already been logged above.
    return FALSE;
}

BOOL WINAPI FakeCloseHandle(HANDLE volume) {
    Log("%s", volume == kVolume ? "close" : "close a wrong handle");
    return !g_drive.closeFails;
}

// Returns at once, so the retry tests take no real time. A wait of 500 ms is only counted, which
// keeps the expected logs down to the device calls; any other length gets a line of its own.
void WINAPI FakeSleep(DWORD milliseconds) {
    ++g_drive.sleeps;
    if (milliseconds != 500) Log("sleep %lu", milliseconds);
}

void FakeWrite(const char* text, std::size_t bytes) { g_drive.output.append(text, bytes); }

// Routes every drive call through the fakes by filling g_driveSystem, the table the drive code
// calls through, and puts the real functions back afterwards so that later tests don't inherit the
// fakes.
class DriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_drive = FakeDrive{};
        DriveSystem& system = g_driveSystem;
        system.getDriveType = FakeGetDriveType;
        system.createFile = FakeCreateFile;
        system.deviceIoControl = FakeDeviceIoControl;
        system.closeHandle = FakeCloseHandle;
        system.sleep = FakeSleep;
        system.writeStandardOutput = FakeWrite;
    }
    void TearDown() override { g_driveSystem = RealDriveSystem(); }
};

// What opening a CD-ROM drive E logs: GENERIC_READ (80000000), sharing for read and write (1 + 2 =
// 3) and OPEN_EXISTING (3).
const char kOpenCdrom[] =
    "type E:\\\n"
    "open \\\\.\\E: access 80000000 share 3 security none disposition 3 flags 0 template none\n";
const char kWrongType[] = "Cannot eject. Drive type is incorrect.\n";

// Removable drives are opened for reading and writing (C0000000 is GENERIC_READ with
// GENERIC_WRITE), CD-ROM drives for reading only, and every other type is turned down with a
// message.
TEST_F(DriveTest, AccessChosenByDriveType) {
    struct {
        UINT type;
        const char* access;  // null: not opened
    } const cases[] = {
        {DRIVE_REMOVABLE, "C0000000"}, {DRIVE_CDROM, "80000000"}, {DRIVE_UNKNOWN, nullptr},
        {DRIVE_NO_ROOT_DIR, nullptr},  {DRIVE_FIXED, nullptr},    {DRIVE_REMOTE, nullptr},
        {DRIVE_RAMDISK, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("drive type " + std::to_string(c.type));
        // The media check opens the volume the same way.
        for (bool check : {false, true}) {
            g_drive = FakeDrive{};
            g_drive.driveType = c.type;
            HANDLE volume = INVALID_HANDLE_VALUE;
            if (check) {
                CheckDriveMedia('E');
            } else {
                volume = OpenDriveVolume('E');
            }
            // The type is asked for first in every case. For a refused type this stays the only
            // line, which proves that no open was tried.
            std::string expected = "type E:\\\n";
            if (c.access) {
                expected += std::string("open \\\\.\\E: access ") + c.access +
                            " share 3 security none disposition 3 flags 0 template none\n";
                if (check) expected += "verify\nclose\n";
                EXPECT_EQ(g_drive.output, "");
                if (!check) {
                    EXPECT_EQ(volume, kVolume);
                }
            } else {
                EXPECT_EQ(g_drive.output, kWrongType);
                if (!check) {
                    EXPECT_EQ(volume, INVALID_HANDLE_VALUE);
                }
            }
            EXPECT_EQ(g_drive.log, expected) << (check ? "check" : "open");
        }
    }
}

// The letter goes into the root path without a change of case or a check that it is a letter. A
// fixed drive stops each call after the type query, so the log holds just the two paths.
TEST_F(DriveTest, LetterUsedAsItIs) {
    g_drive.driveType = DRIVE_FIXED;
    OpenDriveVolume('z');
    OpenDriveVolume('%');
    EXPECT_EQ(g_drive.log, "type z:\\\ntype %:\\\n");
    EXPECT_EQ(g_drive.output, std::string(kWrongType) + kWrongType);
}

TEST_F(DriveTest, FailedOpenIsReportedWithItsErrorCode) {
    g_drive.openFails = true;
    EXPECT_EQ(OpenDriveVolume('E'), INVALID_HANDLE_VALUE);
    EXPECT_EQ(g_drive.output, "Error 5: CreateFile\n");

    g_drive = FakeDrive{};
    g_drive.openFails = true;
    EjectDrive('E');
    EXPECT_EQ(g_drive.log, kOpenCdrom);  // nothing sent, nothing to close
    EXPECT_EQ(g_drive.output, "Error 5: CreateFile\n");

    g_drive = FakeDrive{};
    g_drive.openFails = true;
    EXPECT_EQ(CheckDriveMedia('E'), 0);
    EXPECT_EQ(g_drive.log, kOpenCdrom);
}

// Calls LockDriveVolume directly, without an open. With 19 refusals the twentieth request succeeds
// after 19 waits; with 20 there are 20 waits, so a wait follows even the last refused try.
TEST_F(DriveTest, LockRetriesTwentyTimesHalfASecondApart) {
    struct {
        int failures;
        bool locked;
        int requests;
        int sleeps;
    } const cases[] = {
        {0, true, 1, 0}, {2, true, 3, 2}, {19, true, 20, 19}, {20, false, 20, 20}, {kAlways, false, 20, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("refused " + std::to_string(c.failures) + " times");
        g_drive = FakeDrive{};
        g_drive.lockFailures = c.failures;
        EXPECT_EQ(LockDriveVolume(kVolume), c.locked);
        EXPECT_EQ(g_drive.lockRequests, c.requests);
        EXPECT_EQ(g_drive.sleeps, c.sleeps);  // FakeSleep logs any other wait than 500 ms
        EXPECT_EQ(g_drive.log.find("sleep"), std::string::npos) << g_drive.log;
    }
}

std::string Repeated(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
}

// Each step is sent only if the one before it succeeded, while the close comes last in every case,
// including those where a step is refused. Refused steps write nothing to standard output.
TEST_F(DriveTest, EjectSteps) {
    struct {
        const char* name;
        // Captureless lambdas convert to this plain function pointer; each adjusts the fresh
        // FakeDrive before the eject starts.
        void (*setUp)(FakeDrive&);
        std::string requests;  // after the open
    } const cases[] = {
        {"every step succeeds: no unlock, the lock ends with the handle", [](FakeDrive&) {},
         "lock\ndismount\nremoval input 0 of 1\neject\nclose\n"},
        {"the lock is refused twenty times: no dismount and no eject",
         [](FakeDrive& d) { d.lockFailures = kAlways; }, Repeated("lock\n", 20) + "close\n"},
        {"the lock succeeds on the fifth try", [](FakeDrive& d) { d.lockFailures = 4; },
         Repeated("lock\n", 5) + "dismount\nremoval input 0 of 1\neject\nclose\n"},
        {"dismount refused", [](FakeDrive& d) { d.dismountFails = true; }, "lock\ndismount\nclose\n"},
        {"removal refused", [](FakeDrive& d) { d.removalFails = true; },
         "lock\ndismount\nremoval input 0 of 1\nclose\n"},
        {"eject refused", [](FakeDrive& d) { d.ejectFails = true; },
         "lock\ndismount\nremoval input 0 of 1\neject\nclose\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_drive = FakeDrive{};
        c.setUp(g_drive);
        EjectDrive('E');
        EXPECT_EQ(g_drive.log, kOpenCdrom + c.requests);
        EXPECT_EQ(g_drive.output, "");
    }
}

TEST_F(DriveTest, EjectOfAFixedOrAbsentDriveSendsNothing) {
    for (UINT type : {DRIVE_FIXED, DRIVE_NO_ROOT_DIR}) {
        SCOPED_TRACE(type);
        g_drive = FakeDrive{};
        g_drive.driveType = type;
        EjectDrive('C');
        EXPECT_EQ(g_drive.log, "type C:\\\n");
        EXPECT_EQ(g_drive.output, kWrongType);
    }
}

// The result is 1 only when both the verify and the close succeed; a failed close turns a present
// medium into 0.
TEST_F(DriveTest, MediaCheckResult) {
    struct {
        const char* name;
        void (*setUp)(FakeDrive&);
        int result;
    } const cases[] = {
        {"medium present", [](FakeDrive&) {}, 1},
        {"no medium", [](FakeDrive& d) { d.verifyFails = true; }, 0},
        {"close fails", [](FakeDrive& d) { d.closeFails = true; }, 0},
        {"no medium and close fails", [](FakeDrive& d) { d.verifyFails = d.closeFails = true; }, 0},
        {"removable drive with a medium", [](FakeDrive& d) { d.driveType = DRIVE_REMOVABLE; }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_drive = FakeDrive{};
        c.setUp(g_drive);
        EXPECT_EQ(CheckDriveMedia('E'), c.result);
        // The volume is closed whatever the verify gave.
        const std::string tail = "verify\nclose\n";
        const std::string& log = g_drive.log;
        // Only the end of the log is compared, because the open line differs between CD-ROM and
        // removable drives. The size test comes first so that the subtraction can't wrap around on
        // a short log.
        EXPECT_TRUE(log.size() > tail.size() && log.compare(log.size() - tail.size(), tail.size(), tail) == 0)
            << log;
    }
}

// The real calls: Wine's own drives and the process's standard output.
class RealDriveTest : public ::testing::Test {
protected:
    // Points the process's standard output at a temporary file, so that the bytes the real write
    // function sends can be read back. The process id in the name keeps test processes running
    // side by side apart.
    void SetUp() override {
        g_driveSystem = RealDriveSystem();
        char path[MAX_PATH];
        GetTempPathA(MAX_PATH, path);
        std::snprintf(outputPath, sizeof outputPath, "%squillet-drive-%lu.txt", path,
                      GetCurrentProcessId());
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        outputFile = CreateFileA(outputPath, GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                 0, nullptr);
        savedOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        SetStdHandle(STD_OUTPUT_HANDLE, outputFile);
    }
    // Output may have closed the file already, hence the check. The handle must be closed before
    // the delete, since the file was opened without delete sharing.
    void TearDown() override {
        SetStdHandle(STD_OUTPUT_HANDLE, savedOutput);
        if (outputFile != INVALID_HANDLE_VALUE) CloseHandle(outputFile);
        DeleteFileA(outputPath);
    }
    // Call this once, after the last drive call: it restores standard output and closes the file
    // before reading it. Marking the handle invalid keeps TearDown from closing it a second time.
    std::string Output() {
        SetStdHandle(STD_OUTPUT_HANDLE, savedOutput);
        CloseHandle(outputFile);
        outputFile = INVALID_HANDLE_VALUE;
        return ReadTextFile(outputPath);
    }
    char outputPath[MAX_PATH] = {};
    HANDLE outputFile = INVALID_HANDLE_VALUE;
    HANDLE savedOutput = nullptr;
};

// Open, media check and eject each turn their drive down, so the message is expected three times
// in a row.
TEST_F(RealDriveTest, FixedAndAbsentDrivesWriteTheDriveTypeMessageExactly) {
    const char fixed = DriveLetterOfType(DRIVE_FIXED);
    const char absent = DriveLetterOfType(DRIVE_NO_ROOT_DIR);
    // A zero letter means there is no drive of that type to test with.
    ASSERT_NE(fixed, 0);
    ASSERT_NE(absent, 0);
    EXPECT_EQ(OpenDriveVolume(fixed), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CheckDriveMedia(absent), 0);
    EjectDrive(fixed);
    // Bytes as written: no carriage return before the line end.
    EXPECT_EQ(Output(), std::string(kWrongType) + kWrongType + kWrongType);
}

TEST_F(RealDriveTest, CdromAndRemovableVolumesOpenSilently) {
    WineDrive cdrom('E', DRIVE_CDROM);
    WineDrive removable('F', DRIVE_REMOVABLE);
    ASSERT_TRUE(cdrom.declared());
    ASSERT_TRUE(removable.declared());
    for (char letter : {'E', 'F'}) {
        SCOPED_TRACE(letter);
        HANDLE volume = OpenDriveVolume(letter);
        EXPECT_NE(volume, INVALID_HANDLE_VALUE);
        // OpenDriveVolume leaves the handle to its caller, unlike the media check and the eject,
        // which close the volume they open.
        if (volume != INVALID_HANDLE_VALUE) CloseHandle(volume);
        // A folder standing in for a drive holds no medium that can be verified.
        EXPECT_EQ(CheckDriveMedia(letter), 0);
        EjectDrive(letter);  // Wine locks but does not dismount such a drive
    }
    // Neither the failed media check nor the unfinished eject reports anything; only a wrong drive
    // type or a failed open writes a message in these tests.
    EXPECT_EQ(Output(), "");
}

}  // namespace
