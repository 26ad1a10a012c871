/*
 * Opens a drive's volume by its letter and sends it control requests through the g_driveSystem
 * table. EjectDrive and CheckDriveMedia each open a handle with OpenDriveVolume, use it and close
 * it before they return. EjectDriveSoon passes EjectDrive to the media checks' queue, where the
 * wait in LockDriveVolume can be cut short by MediaChecksStopping.
 */
#include "drive/drive_win.h"

#include <cstdio>
#include <cstring>

#include "drive/media_check_win.h"

namespace {

constexpr int kLockAttempts = 20;
constexpr DWORD kLockRetryMilliseconds = 500;

// The exact bytes, without the C runtime's text-mode line ends.
void WriteToStandardOutput(const char* text, std::size_t bytes) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    // Null means the process has no standard output, as is usual for a windowed program; the text
    // is then dropped.
    if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(output, text, static_cast<DWORD>(bytes), &written, nullptr);
}

void Report(const char* text) {
    g_driveSystem.writeStandardOutput(text, std::strlen(text));
}

// A control request with no output buffer, sent synchronously.
bool SendControl(HANDLE volume, DWORD code, void* input = nullptr, DWORD inputBytes = 0) {
    DWORD bytesReturned = 0;
    return g_driveSystem.deviceIoControl(volume, code, input, inputBytes, nullptr, 0,
                                               &bytesReturned, nullptr) != FALSE;
}

}  // namespace

DriveSystem RealDriveSystem() {
    return DriveSystem{::GetDriveTypeA, ::CreateFileA, ::DeviceIoControl, ::CloseHandle,
                       ::GetLastError,  ::Sleep,       WriteToStandardOutput};
}

DriveSystem g_driveSystem = RealDriveSystem();

HANDLE OpenDriveVolume(char letter) {
    DriveSystem& system = g_driveSystem;
    char rootPath[8];
    std::snprintf(rootPath, sizeof rootPath, "%c:\\", letter);
    DWORD access = 0;
    switch (system.getDriveType(rootPath)) {
        case DRIVE_REMOVABLE:
            access = GENERIC_READ | GENERIC_WRITE;
            break;
        case DRIVE_CDROM:
            access = GENERIC_READ;
            break;
        default:
            Report("Cannot eject. Drive type is incorrect.\n");
            return INVALID_HANDLE_VALUE;
    }

    char devicePath[16];
    // No backslash at the end, unlike the root path above: with one, the name would mean the root
    // folder and not the volume.
    std::snprintf(devicePath, sizeof devicePath, "\\\\.\\%c:", letter);
    HANDLE volume = system.createFile(devicePath, access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (volume == INVALID_HANDLE_VALUE) {
        char message[64];
        // The error is read before Report, whose own system calls could replace it.
        std::snprintf(message, sizeof message, "Error %d: %s\n",
                      static_cast<int>(system.getLastError()), "CreateFile");
        Report(message);
    }
    return volume;
}

bool LockDriveVolume(HANDLE volume) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        if (SendControl(volume, kLockVolume)) return true;
        // The plugin is ending and waits for this eject: it goes undone.
        if (MediaChecksStopping()) return false;
        g_driveSystem.sleep(kLockRetryMilliseconds);
    }
    return false;
}

void EjectDrive(char letter) {
    HANDLE volume = OpenDriveVolume(letter);
    if (volume == INVALID_HANDLE_VALUE) return;
    // A step that fails skips those after it, but the close below is still reached.
    if (LockDriveVolume(volume) && SendControl(volume, kDismountVolume)) {
        PREVENT_MEDIA_REMOVAL removal = {};
        removal.PreventMediaRemoval = FALSE;  // allow removal
        if (SendControl(volume, kMediaRemoval, &removal, sizeof removal)) {
            SendControl(volume, kEjectMedia);
        }
    }
    g_driveSystem.closeHandle(volume);
}

void EjectDriveSoon(char letter) {
    // False means nothing was queued, so the eject cannot run twice.
    if (!RequestDriveWork(letter, EjectDrive)) EjectDrive(letter);
}

int CheckDriveMedia(char letter) {
    HANDLE volume = OpenDriveVolume(letter);
    if (volume == INVALID_HANDLE_VALUE) return 0;
    const bool verified = SendControl(volume, kCheckVerify);
    // Closed in a statement of its own: within the && below, a failed check would skip the close
    // and leak the handle.
    const bool closed = g_driveSystem.closeHandle(volume) != FALSE;
    return verified && closed ? 1 : 0;
}
