#include "window/picture_header.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint32_t kLargestSide = 0x7FFFFFFFu;

uint32_t BigEndian32(const unsigned char* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

uint32_t LittleEndian32(const unsigned char* bytes) {
    return (uint32_t{bytes[3]} << 24) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[1]} << 8) | bytes[0];
}

uint16_t LittleEndian16(const unsigned char* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

PictureSize SizeOf(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) return {};
    return {true, width, height};
}

// The signature, then the first chunk, which is always IHDR: its length (13),
// its type, then the width and the height.
PictureSize PngSize(const unsigned char* bytes, std::size_t count) {
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (count < 24 || std::memcmp(bytes, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        return {};
    }
    return SizeOf(BigEndian32(bytes + 16), BigEndian32(bytes + 20));
}

// The file header (14 bytes), then the bitmap header, whose first field is its
// own size: 12 for the oldest, with 16-bit sides; 40 and more with 32-bit
// ones, the height negative for rows from the top.
PictureSize BmpSize(const unsigned char* bytes, std::size_t count) {
    if (count < 18 || bytes[0] != 'B' || bytes[1] != 'M') return {};
    const uint32_t headerSize = LittleEndian32(bytes + 14);
    if (headerSize == 12) {
        if (count < 22) return {};
        return SizeOf(LittleEndian16(bytes + 18), LittleEndian16(bytes + 20));
    }
    if (headerSize < 40 || count < 26) return {};
    const auto height = static_cast<int32_t>(LittleEndian32(bytes + 22));
    const uint32_t rows = height < 0 ? 0u - static_cast<uint32_t>(height) : static_cast<uint32_t>(height);
    const auto width = static_cast<int32_t>(LittleEndian32(bytes + 18));
    if (width < 0) return {};
    return SizeOf(static_cast<uint32_t>(width), rows);
}

}  // namespace

PictureSize PictureSizeFromHeader(const unsigned char* bytes, std::size_t count) {
    if (!bytes) return {};
    const PictureSize png = PngSize(bytes, count);
    if (png.known) return png;
    return BmpSize(bytes, count);
}
