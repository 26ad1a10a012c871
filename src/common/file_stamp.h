// A file as one attribute query reports it: whether it is there, its last
// write time and its size. The settings file's watch and the kept pictures
// both tell files apart by it.
#pragma once

#include <cstdint>

struct FileStamp {
    bool present;        // false: no such file, or it could not be asked
    uint64_t writeTime;  // 100-nanosecond units, as the system counts them
    uint64_t size;
};

// Two stamps of missing files are the same whatever else they hold.
inline bool operator==(const FileStamp& left, const FileStamp& right) {
    if (left.present != right.present) return false;
    return !left.present || (left.writeTime == right.writeTime && left.size == right.size);
}
inline bool operator!=(const FileStamp& left, const FileStamp& right) { return !(left == right); }
