// Drive letters with a chosen type, declared to Wine's mount manager for one
// test: GetDriveTypeA answers the type and "\\.\E:" opens, backed by a
// directory of the host. The letter is removed again by the destructor.
// (Wine reads its registry of drive types only when it starts, so a test
// declares drives through the mount manager instead.)
#pragma once

#include <windows.h>

class WineDrive {
public:
    // type: DRIVE_CDROM, DRIVE_REMOVABLE, DRIVE_FIXED...
    WineDrive(char letter, UINT type);
    ~WineDrive();
    WineDrive(const WineDrive&) = delete;
    WineDrive& operator=(const WineDrive&) = delete;

    bool declared() const { return declared_; }

private:
    char letter_;
    bool declared_ = false;
};

// The first letter from Z down whose root has this type, or 0.
char DriveLetterOfType(UINT type);
