/*
 * Walks a program file's headers from the front and checks that what they point to lies inside the
 * file. CheckProgramImage goes from the DOS header to the PE signature, the optional header, the
 * section table and last the resource directory, each step giving the offset of the next. Head
 * bounds the reads to the bytes at hand, and its Holds has to succeed before U16 or U32 is called,
 * as those test nothing themselves. Section data is not read, only compared with the file's size.
 */
#include "window/program_image.h"

namespace {

constexpr uint64_t kDosHeaderBytes = 0x40;
constexpr uint64_t kNewHeaderPointerAt = 0x3C;
constexpr uint64_t kFileHeaderBytes = 20;
constexpr uint64_t kSectionHeaderBytes = 40;
constexpr unsigned kPe32Magic = 0x10B;
constexpr unsigned kPe32PlusMagic = 0x20B;
constexpr uint32_t kResourceDirectory = 2;

// Little-endian reads inside the bytes that were read; every offset is
// tested before it is used, in 64 bits so that no sum wraps.
class Head {
public:
    Head(const unsigned char* bytes, std::size_t count) : bytes_(bytes), count_(count) {}
    bool Holds(uint64_t offset, uint64_t length) const {
        // The offset is tested first, so the subtraction cannot wrap below zero.
        return offset <= count_ && length <= count_ - offset;
    }
    unsigned U16(uint64_t offset) const {
        return static_cast<unsigned>(bytes_[offset]) | static_cast<unsigned>(bytes_[offset + 1]) << 8;
    }
    uint32_t U32(uint64_t offset) const {
        return static_cast<uint32_t>(U16(offset)) | static_cast<uint32_t>(U16(offset + 2)) << 16;
    }

private:
    const unsigned char* bytes_;
    uint64_t count_;
};

struct Section {
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawSize;
    uint32_t rawOffset;
};

Section SectionAt(const Head& head, uint64_t offset) {
    // The struct's order differs from the header's, where the virtual size (at 8) comes before the
    // virtual address (at 12).
    return Section{head.U32(offset + 12), head.U32(offset + 8), head.U32(offset + 16),
                   head.U32(offset + 20)};
}

// The resource directory's bytes must lie in the raw data of the section that
// holds its address, and so in the file.
bool ResourcesInFile(const Head& head, uint64_t sectionTable, unsigned sectionCount, uint32_t address,
                     uint32_t size) {
    for (unsigned i = 0; i < sectionCount; ++i) {
        const Section section = SectionAt(head, sectionTable + i * kSectionHeaderBytes);
        const uint64_t start = section.virtualAddress;
        // A section's size in memory and in the file can differ, so the larger one decides whether
        // the address belongs to it. The test below then uses the raw size alone: with 0x200 raw
        // bytes, a directory 0x100 into the section and 0x180 long ends at 0x280 and fails.
        const uint64_t span = section.virtualSize > section.rawSize ? section.virtualSize : section.rawSize;
        if (address < start || address >= start + span) continue;
        const uint64_t into = address - start;
        return into + size <= section.rawSize;
    }
    return false;
}

}  // namespace

ProgramImage CheckProgramImage(const unsigned char* bytes, std::size_t headBytes, uint64_t fileBytes) {
    if (!bytes) return ProgramImage::kNotPortable;
    // After this, whatever Holds accepts also lies inside the file.
    if (headBytes > fileBytes) headBytes = static_cast<std::size_t>(fileBytes);
    const Head head(bytes, headBytes);
    if (!head.Holds(0, 2) || bytes[0] != 'M' || bytes[1] != 'Z') return ProgramImage::kNotPortable;
    if (!head.Holds(0, kDosHeaderBytes)) return ProgramImage::kBroken;

    const uint64_t signature = head.U32(kNewHeaderPointerAt);
    if (!head.Holds(signature, 4)) return ProgramImage::kBroken;
    if (bytes[signature] != 'P' || bytes[signature + 1] != 'E' || bytes[signature + 2] != 0 ||
        bytes[signature + 3] != 0) {
        return ProgramImage::kNotPortable;
    }

    const uint64_t fileHeader = signature + 4;
    if (!head.Holds(fileHeader, kFileHeaderBytes)) return ProgramImage::kBroken;
    const unsigned sectionCount = head.U16(fileHeader + 2);
    const uint64_t optionalBytes = head.U16(fileHeader + 16);
    const uint64_t optionalHeader = fileHeader + kFileHeaderBytes;
    // The two bytes are the magic read next, which tells the 32-bit layout from the 64-bit one.
    if (optionalBytes < 2 || !head.Holds(optionalHeader, optionalBytes)) return ProgramImage::kBroken;

    const unsigned magic = head.U16(optionalHeader);
    uint64_t directoryCountAt;
    if (magic == kPe32Magic) {
        // Where the count of data directories stands in the optional header; the 64-bit layout has
        // it 16 bytes later.
        directoryCountAt = 92;
    } else if (magic == kPe32PlusMagic) {
        directoryCountAt = 108;
    } else {
        return ProgramImage::kBroken;
    }
    // This also covers the read at offset 60 below, which lies before the count in both layouts.
    if (directoryCountAt + 4 > optionalBytes) return ProgramImage::kBroken;
    const uint64_t headerBytes = head.U32(optionalHeader + 60);  // SizeOfHeaders
    if (headerBytes > fileBytes) return ProgramImage::kBroken;

    const uint64_t sectionTable = optionalHeader + optionalBytes;
    // A table reaching past the bytes read is refused here, so the loops over the sections need no
    // further test.
    if (!head.Holds(sectionTable, sectionCount * kSectionHeaderBytes)) return ProgramImage::kBroken;
    for (unsigned i = 0; i < sectionCount; ++i) {
        const Section section = SectionAt(head, sectionTable + i * kSectionHeaderBytes);
        // A section without raw data takes no room in the file, so its offset is not looked at.
        if (section.rawSize == 0) continue;
        if (static_cast<uint64_t>(section.rawOffset) + section.rawSize > fileBytes) {
            return ProgramImage::kBroken;
        }
    }

    const uint64_t directoryCount = head.U32(optionalHeader + directoryCountAt);
    // The directory entries follow the count at 8 bytes each. In the 32-bit layout the resource
    // entry is at 92 + 4 + 16 = 112 and must end by 120.
    const uint64_t resourceEntry = optionalHeader + directoryCountAt + 4 + kResourceDirectory * 8;
    if (directoryCount <= kResourceDirectory || resourceEntry + 8 > optionalHeader + optionalBytes) {
        return ProgramImage::kWhole;  // no resource directory: nothing more to read
    }
    const uint32_t resourceAddress = head.U32(resourceEntry);
    const uint32_t resourceSize = head.U32(resourceEntry + 4);
    if (resourceAddress == 0 && resourceSize == 0) return ProgramImage::kWhole;
    return ResourcesInFile(head, sectionTable, sectionCount, resourceAddress, resourceSize)
               ? ProgramImage::kWhole
               : ProgramImage::kBroken;
}
