#include "window/program_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// A small PE32 image built by hand: the DOS header, "PE", the file header, an
// optional header of 224 bytes with 16 directories, and two sections, the
// second holding the resource directory.
//   0x000 DOS header, new header at 0x40
//   0x040 "PE\0\0", file header, optional header (SizeOfHeaders 0x200)
//   0x118 section table: .text raw 0x200 at 0x200 (address 0x1000),
//                        .rsrc  raw 0x200 at 0x400 (address 0x2000)
//   resource directory: address 0x2000, 0x100 bytes; the file is 0x600 bytes.
constexpr std::size_t kNewHeader = 0x40;
constexpr std::size_t kFileHeader = kNewHeader + 4;
constexpr std::size_t kOptionalHeader = kFileHeader + 20;
constexpr std::size_t kResourceEntry = kOptionalHeader + 96 + 2 * 8;
constexpr std::size_t kSectionTable = kOptionalHeader + 224;
constexpr std::size_t kResourceSection = kSectionTable + 40;

struct Image {
    std::vector<unsigned char> bytes = std::vector<unsigned char>(0x600, 0);
    void Put16(std::size_t at, uint32_t value) {
        bytes[at] = static_cast<unsigned char>(value);
        bytes[at + 1] = static_cast<unsigned char>(value >> 8);
    }
    void Put32(std::size_t at, uint32_t value) {
        Put16(at, value & 0xFFFF);
        Put16(at + 2, value >> 16);
    }
    void Section(std::size_t at, uint32_t address, uint32_t virtualSize, uint32_t rawSize,
                 uint32_t rawOffset) {
        Put32(at + 8, virtualSize);
        Put32(at + 12, address);
        Put32(at + 16, rawSize);
        Put32(at + 20, rawOffset);
    }
    Image() {
        bytes[0] = 'M';
        bytes[1] = 'Z';
        Put32(0x3C, kNewHeader);
        bytes[kNewHeader] = 'P';
        bytes[kNewHeader + 1] = 'E';
        Put16(kFileHeader, 0x14C);     // i386
        Put16(kFileHeader + 2, 2);     // sections
        Put16(kFileHeader + 16, 224);  // optional header bytes
        Put16(kOptionalHeader, 0x10B);
        Put32(kOptionalHeader + 60, 0x200);  // SizeOfHeaders
        Put32(kOptionalHeader + 92, 16);     // directories
        Put32(kResourceEntry, 0x2000);
        Put32(kResourceEntry + 4, 0x100);
        Section(kSectionTable, 0x1000, 0x200, 0x200, 0x200);
        Section(kResourceSection, 0x2000, 0x100, 0x200, 0x400);
    }
};

ProgramImage Check(const Image& image) {
    return CheckProgramImage(image.bytes.data(), image.bytes.size(), image.bytes.size());
}

TEST(ProgramImage, WholeImagesAndFilesThatAreNoPortableProgram) {
    EXPECT_EQ(Check(Image()), ProgramImage::kWhole);

    Image plus;  // PE32+: the directories start 16 bytes later
    plus.Put16(kOptionalHeader, 0x20B);
    plus.Put32(kOptionalHeader + 92, 0);
    plus.Put32(kOptionalHeader + 108, 16);
    plus.Put32(kResourceEntry + 16, 0x2000);
    plus.Put32(kResourceEntry + 20, 0x100);
    EXPECT_EQ(Check(plus), ProgramImage::kWhole);

    Image noResources;
    noResources.Put32(kResourceEntry, 0);
    noResources.Put32(kResourceEntry + 4, 0);
    EXPECT_EQ(Check(noResources), ProgramImage::kWhole);
    Image twoDirectories;  // the resource directory is not among them
    twoDirectories.Put32(kOptionalHeader + 92, 2);
    EXPECT_EQ(Check(twoDirectories), ProgramImage::kWhole);

    const unsigned char icon[] = {0, 0, 1, 0, 1, 0};
    EXPECT_EQ(CheckProgramImage(icon, sizeof icon, sizeof icon), ProgramImage::kNotPortable);
    EXPECT_EQ(CheckProgramImage(nullptr, 0, 0), ProgramImage::kNotPortable);
    EXPECT_EQ(CheckProgramImage(icon, 0, 0), ProgramImage::kNotPortable);
    Image sixteenBit;  // "NE": not a portable program, left to the extraction
    sixteenBit.bytes[kNewHeader] = 'N';
    EXPECT_EQ(Check(sixteenBit), ProgramImage::kNotPortable);
}

TEST(ProgramImage, CutShortOrPointingPastTheEndIsBroken) {
    struct Case {
        const char* name;
        std::function<void(Image&)> change;
    };
    const Case cases[] = {
        {"cut inside the DOS header", [](Image& i) { i.bytes.resize(0x30); }},
        {"just the two letters", [](Image& i) { i.bytes.resize(2); }},
        {"cut inside the optional header", [](Image& i) { i.bytes.resize(0x100); }},
        {"cut inside the section table", [](Image& i) { i.bytes.resize(kResourceSection + 10); }},
        {"cut before the end of the headers", [](Image& i) { i.bytes.resize(0x1FF); }},
        {"cut inside the first section", [](Image& i) { i.bytes.resize(0x300); }},
        {"cut inside the resources", [](Image& i) { i.bytes.resize(0x500); }},
        {"one byte short", [](Image& i) { i.bytes.resize(0x5FF); }},
        {"new header beyond the end", [](Image& i) { i.Put32(0x3C, 0x10000); }},
        {"new header pointer that would wrap", [](Image& i) { i.Put32(0x3C, 0xFFFFFFFE); }},
        {"optional header longer than the file", [](Image& i) { i.Put16(kFileHeader + 16, 0xFFFF); }},
        {"optional header too short for its directories", [](Image& i) { i.Put16(kFileHeader + 16, 90); }},
        {"unknown optional header", [](Image& i) { i.Put16(kOptionalHeader, 0x107); }},
        {"headers larger than the file", [](Image& i) { i.Put32(kOptionalHeader + 60, 0x601); }},
        {"section table beyond the end", [](Image& i) { i.Put16(kFileHeader + 2, 0xFFFF); }},
        {"section data beyond the end", [](Image& i) { i.Section(kSectionTable, 0x1000, 0x200, 0x200, 0x500); }},
        {"section data whose end would wrap",
         [](Image& i) { i.Section(kSectionTable, 0x1000, 0x200, 0x200, 0xFFFFFF00); }},
        {"resource address beyond every section", [](Image& i) { i.Put32(kResourceEntry, 0x7FFFF000); }},
        {"resource address in no section's data", [](Image& i) { i.Put32(kResourceEntry, 0x1800); }},
        {"resource directory longer than its data", [](Image& i) { i.Put32(kResourceEntry + 4, 0x201); }},
        {"resource size that would wrap", [](Image& i) { i.Put32(kResourceEntry + 4, 0xFFFFFFFF); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image image;
        c.change(image);
        EXPECT_EQ(Check(image), ProgramImage::kBroken);
    }
}

TEST(ProgramImage, OnlyTheBytesReadAndTheFileSizeCount) {
    const Image image;
    // Headers beyond the bytes read cannot be checked: broken.
    EXPECT_EQ(CheckProgramImage(image.bytes.data(), kResourceSection, 0x600), ProgramImage::kBroken);
    // The head holds the section table: the rest of the file need not be read.
    EXPECT_EQ(CheckProgramImage(image.bytes.data(), 0x200, 0x600), ProgramImage::kWhole);
    // A head longer than the file counts up to the file's end.
    EXPECT_EQ(CheckProgramImage(image.bytes.data(), 0x600, 0x300), ProgramImage::kBroken);
}

}  // namespace
