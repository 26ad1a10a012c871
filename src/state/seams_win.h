// Every seam of the plugin in one place: where a test stands in for the
// system, a device or another part of the plugin. Each starts with the real
// calls, set where those live; the plugin itself never changes them.
#pragma once

#include <windows.h>

#include <cstddef>

#include "common/int_rect.h"
#include "state/icon_entry.h"

// What the icon window calls in the renderer, the menu and the drive code
// (defined by the icon window, with the real ones).
struct IconWindowCalls {
    void (*paintIcon)(HWND window, const IconEntry& entry);
    void (*showIconMenu)(unsigned index);
    void (*ejectDrive)(char letter);
    int (*checkDriveMedia)(char letter);
};
extern IconWindowCalls g_iconWindowCalls;

// Every system call the drive operations make, so that a test can stand in
// for the device and the clock. Defaults to the real calls.
struct DriveSystem {
    decltype(&::GetDriveTypeA) getDriveType;
    decltype(&::CreateFileA) createFile;
    decltype(&::DeviceIoControl) deviceIoControl;
    decltype(&::CloseHandle) closeHandle;
    decltype(&::GetLastError) getLastError;
    decltype(&::Sleep) sleep;
    void (*writeStandardOutput)(const char* text, std::size_t bytes);
};
// Defined by the drive code, with RealDriveSystem().
extern DriveSystem g_driveSystem;

// The virtual screen the icons are shown on (defined by the placement code:
// the system's, asked once per start and display change).
extern IntRect (*g_screenRect)();
