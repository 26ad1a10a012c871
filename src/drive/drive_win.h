// Optical drive control: opening a drive's volume, checking for a medium,
// ejecting the tray.
#pragma once

#include <windows.h>

HANDLE OpenDriveVolume(char letter);
bool LockDriveVolume(HANDLE volume);
void EjectDrive(char letter);
// 1 when the drive holds an accessible medium, otherwise 0.
int CheckDriveMedia(char letter);
