// The size of a picture as the first bytes of its file give it, for the
// formats that state it there exactly (PNG, BMP): enough to tell a large
// picture from a small one without decoding it.
#pragma once

#include <cstddef>

// Bytes of the file's start that PictureSizeFromHeader reads at most.
constexpr std::size_t kPictureHeaderBytes = 26;

struct PictureSize {
    bool known = false;
    unsigned width = 0;
    unsigned height = 0;
};

// The size the header states, or unknown: another format, a header cut
// short, or a size of zero or one no decoder takes (above 2^31 - 1 a side).
PictureSize PictureSizeFromHeader(const unsigned char* bytes, std::size_t count);
