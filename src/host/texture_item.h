// The shell's texture record, as both sides lay it out.
#pragma once

#include <cstddef>
#include <cstdint>

// The plugin allocates the record and reads two members; the rest belongs to
// the shell.
struct TextureItem {
    uint32_t shellHeader[2];
    int32_t gradientType;
    unsigned char followsParent;
    unsigned char shellOwned[304 - 13];
};
static_assert(sizeof(TextureItem) == 304, "TextureItem is the shell's 304-byte record");
static_assert(offsetof(TextureItem, gradientType) == 8, "gradientType sits at byte 8");
static_assert(offsetof(TextureItem, followsParent) == 12, "followsParent sits at byte 12");
