/*
 * Declares drive letters by sending a request to Wine's mount manager, and finds letters by asking
 * for the type of each root. The constructor and destructor of WineDrive share DefineUnixDrive,
 * and the destructor sends its removal only when the declaration succeeded. Failure is not raised,
 * so a test checks declared() before it relies on the letter.
 */
#include "support/wine_drive.h"

#include <winioctl.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Wine's own mount manager request (Wine 8 layout), not a Windows one.
constexpr DWORD kDefineUnixDrive = CTL_CODE('m', 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);

// Sent as raw bytes, so the order and width of the fields must stay as they are. Offsets count
// from the start of the request; those left at 0 carry no string.
struct UnixDriveRequest {
    ULONG size;
    ULONG type;
    ULONG fsType;
    DWORD serial;
    ULONGLONG unixDevice;
    WCHAR letter;
    USHORT mountPointOffset;
    USHORT deviceOffset;
    USHORT labelOffset;
};

// DRIVE_NO_ROOT_DIR removes the letter.
bool DefineUnixDrive(char letter, UINT type, const char* mountPoint) {
    const std::size_t pathBytes = std::strlen(mountPoint) + 1;
    std::vector<char> request(sizeof(UnixDriveRequest) + pathBytes, 0);
    auto* header = reinterpret_cast<UnixDriveRequest*>(request.data());
    header->size = static_cast<ULONG>(request.size());
    header->type = type;
    // Setting this bit makes an ASCII letter lower case: 'E' (0x45) becomes 'e' (0x65).
    header->letter = static_cast<WCHAR>(letter | 0x20);
    if (type != DRIVE_NO_ROOT_DIR) {
        // The path follows the header directly, with its terminating zero. A removal leaves the
        // offset at 0.
        header->mountPointOffset = sizeof(UnixDriveRequest);
        std::memcpy(request.data() + sizeof(UnixDriveRequest), mountPoint, pathBytes);
    }
    HANDLE manager = CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (manager == INVALID_HANDLE_VALUE) return false;
    DWORD bytesReturned = 0;
    const BOOL done = DeviceIoControl(manager, kDefineUnixDrive, request.data(),
                                      static_cast<DWORD>(request.size()), nullptr, 0,
                                      &bytesReturned, nullptr);
    CloseHandle(manager);
    return done != FALSE;
}

}  // namespace

WineDrive::WineDrive(char letter, UINT type) : letter_(letter) {
    // The run's private folder (a host path) backs the drive; /tmp otherwise.
    const char* runDirectory = std::getenv("QUILLET_RUN_DIR");
    declared_ = DefineUnixDrive(letter, type, runDirectory && *runDirectory ? runDirectory : "/tmp");
}

WineDrive::~WineDrive() {
    if (declared_) DefineUnixDrive(letter_, DRIVE_NO_ROOT_DIR, "");
}

char DriveLetterOfType(UINT type) {
    // Ends at C, so A and B are not tried.
    for (char letter = 'Z'; letter >= 'C'; --letter) {
        const char root[] = {letter, ':', '\\', '\0'};
        if (GetDriveTypeA(root) == type) return letter;
    }
    return 0;
}
