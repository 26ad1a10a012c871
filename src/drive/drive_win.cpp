#include "drive/drive_win.h"

// Filled in with the drive control.
HANDLE OpenDriveVolume(char) { return INVALID_HANDLE_VALUE; }
bool LockDriveVolume(HANDLE) { return false; }
void EjectDrive(char) {}
int CheckDriveMedia(char) { return 0; }
