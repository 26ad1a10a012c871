// Optical drive control: opening a drive's volume, checking for a medium,
// ejecting the tray. No state survives a call.
#pragma once

#include <windows.h>
#include <winioctl.h>

#include <cstddef>

// A handle to the drive's volume ("\\.\E:"), or INVALID_HANDLE_VALUE. Only a
// removable drive (opened for reading and writing) or a CD-ROM drive (reading
// only) is opened; the two failures are reported on standard output.
HANDLE OpenDriveVolume(char letter);
// Tries FSCTL_LOCK_VOLUME up to 20 times, 500 ms apart; true once locked.
// Gives up early when the media checks' thread it runs on is being ended.
bool LockDriveVolume(HANDLE volume);
// Lock, dismount, allow removal, eject, close. The lock ends with the handle,
// so no unlock is sent. Failures are silent.
void EjectDrive(char letter);
// EjectDrive on the media checks' thread, after the checks waiting there: the
// lock alone may wait ten seconds, which the shell's thread never does. Runs
// here when that thread cannot take it.
void EjectDriveSoon(char letter);
// 1 when the drive holds an accessible medium, otherwise 0.
int CheckDriveMedia(char letter);

// Device and volume control codes the drive operations send.
constexpr DWORD kLockVolume = 0x00090018;         // FSCTL_LOCK_VOLUME
constexpr DWORD kDismountVolume = 0x00090020;     // FSCTL_DISMOUNT_VOLUME
constexpr DWORD kMediaRemoval = 0x002D4804;       // IOCTL_STORAGE_MEDIA_REMOVAL
constexpr DWORD kEjectMedia = 0x002D4808;         // IOCTL_STORAGE_EJECT_MEDIA
constexpr DWORD kCheckVerify = 0x002D4800;        // IOCTL_STORAGE_CHECK_VERIFY

// Every system call the drive operations make, so that a test can stand in
// for the device and the clock.
struct DriveSystem {
    decltype(&::GetDriveTypeA) getDriveType;
    decltype(&::CreateFileA) createFile;
    decltype(&::DeviceIoControl) deviceIoControl;
    decltype(&::CloseHandle) closeHandle;
    decltype(&::GetLastError) getLastError;
    decltype(&::Sleep) sleep;
    void (*writeStandardOutput)(const char* text, std::size_t bytes);
};

// The real calls, which g_driveSystem starts with; a test that replaced some
// puts them back from here.
DriveSystem RealDriveSystem();
extern DriveSystem g_driveSystem;
