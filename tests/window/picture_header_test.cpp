/*
 * Checks that PictureSizeFromHeader reads a picture's sides from the first bytes of a PNG or BMP,
 * and reports the size as unknown when those bytes are short, damaged or of another format. Small
 * builders make headers in memory, and Cut and Changed then spoil them at a chosen place, so no
 * picture files are needed. One table holds headers that must be understood and a second holds
 * their near misses, often a single byte or value away. The last test puts a header in front of
 * filler, as in a whole file.
 */
#include "window/picture_header.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Stores the highest byte first, as PNG does: 640 is 0x00000280 and becomes 00 00 02 80. The four
// bytes from at must already exist, since nothing here grows the vector.
void PutBig32(Bytes& bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (24 - 8 * i));
}

// Stores the lowest byte first, as BMP does: 40 becomes 28 00 00 00. As above, the vector must
// already be long enough.
void PutLittle32(Bytes& bytes, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// The start of a PNG file: signature, IHDR's length and type, the sides, and
// the rest of IHDR (depth 8, RGBA).
Bytes Png(uint32_t width, uint32_t height) {
    Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // The list above fills bytes 0 to 15. Growing to 26 makes room for the width at 16, the height
    // at 20 and the two single bytes at 24 and 25.
    bytes.resize(26, 0);
    PutBig32(bytes, 16, width);
    PutBig32(bytes, 20, height);
    bytes[24] = 8;
    bytes[25] = 6;
    return bytes;
}

// The start of a BMP file: "BM", the file header's other fields, then a
// bitmap header of headerSize bytes with the sides as given.
Bytes Bmp(uint32_t headerSize, int32_t width, int32_t height) {
    // The file header takes 14 bytes, then come the header size, width and height at 4 bytes each,
    // 26 in all. Only these are stored, even when headerSize states 124.
    Bytes bytes(26, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLittle32(bytes, 14, headerSize);
    PutLittle32(bytes, 18, static_cast<uint32_t>(width));
    // The cast keeps the bit pattern of a negative height: -48 is stored as 0xFFFFFFD0, which
    // marks rows running from the top.
    PutLittle32(bytes, 22, static_cast<uint32_t>(height));
    return bytes;
}

// The oldest bitmap header: 16-bit sides.
Bytes CoreBmp(uint16_t width, uint16_t height) {
    Bytes bytes(22, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    // The stated size of 12 is what tells this header from the later ones. Its sides take two
    // bytes each, so the height ends at byte 21; a width of 512 is stored as 00 02.
    PutLittle32(bytes, 14, 12);
    bytes[18] = static_cast<unsigned char>(width);
    bytes[19] = static_cast<unsigned char>(width >> 8);
    bytes[20] = static_cast<unsigned char>(height);
    bytes[21] = static_cast<unsigned char>(height >> 8);
    return bytes;
}

// The vector is taken by value, so the caller's header stays whole. A count above its size would
// pad with zeros instead of cutting.
Bytes Cut(Bytes bytes, std::size_t count) {
    bytes.resize(count);
    return bytes;
}

Bytes Changed(Bytes bytes, std::size_t at, unsigned char value) {
    bytes[at] = value;
    return bytes;
}

// These rows sit on the accepting side of the limits: 24 bytes suffice for a PNG, 0x7FFFFFFF is
// still a valid side, and a height of -48 is reported as 48.
TEST(PictureHeader, TellsTheSizeThePngOrBmpHeaderStates) {
    struct Case {
        const char* label;
        Bytes bytes;
        unsigned width, height;
    };
    const Case cases[] = {
        {"a large PNG", Png(1024, 1024), 1024, 1024},
        {"a PNG wider than tall", Png(300, 20), 300, 20},
        {"a PNG of one pixel", Png(1, 1), 1, 1},
        {"a PNG of the largest side a decoder takes", Png(0x7FFFFFFF, 2), 0x7FFFFFFF, 2},
        {"a PNG header of the 24 bytes that hold the sides", Cut(Png(640, 480), 24), 640, 480},
        {"a BMP with rows from the bottom", Bmp(40, 1024, 768), 1024, 768},
        {"a BMP with rows from the top", Bmp(40, 48, -48), 48, 48},
        {"a BMP with a larger header", Bmp(124, 257, 256), 257, 256},
        {"a BMP of the oldest header", CoreBmp(512, 300), 512, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const PictureSize size = PictureSizeFromHeader(c.bytes.data(), c.bytes.size());
        EXPECT_TRUE(size.known);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

// These rows sit just past the limits: 23 bytes for a PNG, 25 for a BMP, 21 for the oldest BMP,
// and 0x80000000 as a side. INT32_MIN is refused as a height because its positive counterpart does
// not fit in 32 signed bits.
TEST(PictureHeader, LeavesTheSizeUnknownForWhatItCannotReadWhole) {
    struct Case {
        const char* label;
        Bytes bytes;
    };
    const Case cases[] = {
        {"no bytes", {}},
        {"a PNG header one byte short of the height", Cut(Png(640, 480), 23)},
        {"a PNG signature changed", Changed(Png(640, 480), 1, 'Q')},
        {"a PNG whose first chunk is not IHDR", Changed(Png(640, 480), 12, 'i')},
        {"a PNG of no width", Png(0, 480)},
        {"a PNG of no height", Png(640, 0)},
        {"a PNG side past 2^31 - 1", Png(0x80000000u, 4)},
        {"a BMP header one byte short of the height", Cut(Bmp(40, 64, 64), 25)},
        {"a BMP with a bitmap header between the known sizes", Bmp(39, 64, 64)},
        {"a BMP of negative width", Bmp(40, -64, 64)},
        {"a BMP of no height", Bmp(40, 64, 0)},
        {"a BMP of the most negative height", Bmp(40, 64, INT32_MIN)},
        {"an oldest BMP header one byte short", Cut(CoreBmp(64, 64), 21)},
        {"an oldest BMP of no width", CoreBmp(0, 64)},
        {"a GIF, whose screen may differ from its first frame", {'G', 'I', 'F', '8', '9', 'a', 64, 0, 64, 0}},
        {"a JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(PictureSizeFromHeader(c.bytes.data(), c.bytes.size()).known);
    }
    // The count claims enough bytes for either format, so the null pointer itself has to be
    // noticed.
    EXPECT_FALSE(PictureSizeFromHeader(nullptr, 26).known);
}

TEST(PictureHeader, TakesTheHeaderFromTheStartOfAWholeFile) {
    // The sides of both formats lie within the bytes a caller reads.
    EXPECT_GE(kPictureHeaderBytes, 26u);
    Bytes png = Png(2048, 16);
    // Filler of 0xEE after the header must not change the answer, so the sides come from fixed
    // offsets and not from the length of the data.
    png.resize(4096, 0xEE);
    const PictureSize size = PictureSizeFromHeader(png.data(), png.size());
    EXPECT_TRUE(size.known);
    EXPECT_EQ(size.width, 2048u);
    EXPECT_EQ(size.height, 16u);
}

}  // namespace
