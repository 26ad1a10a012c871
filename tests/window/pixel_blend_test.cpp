#include "window/pixel_blend.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Premultiplied, ScalesEachColourByItsAlphaRounded) {
    struct Case {
        uint32_t straight, premultiplied;
    } cases[] = {
        {0xFFFF8001u, 0xFFFF8001u},  // opaque: unchanged
        {0x00FFFFFFu, 0x00000000u},  // clear: nothing left of the colour
        {0x01FFFFFFu, 0x01010101u},  // the least alpha
        {0xFEFFFFFFu, 0xFEFEFEFEu},  // the most short of opaque
        {0x80FF0000u, 0x80800000u},  // 255 * 128 / 255
        {0x80010203u, 0x80010102u},  // 0.502, 1.004 and 1.506 to the nearest
        {0x7F7F7F7Fu, 0x7F3F3F3Fu},  // 63.25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.straight);
        EXPECT_EQ(Premultiplied(c.straight), c.premultiplied);
    }
    std::vector<uint32_t> pixels;
    for (const Case& c : cases) pixels.push_back(c.straight);
    std::vector<uint32_t> out(pixels.size());
    PremultiplyPixels(pixels.data(), out.data(), pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(out[i], cases[i].premultiplied);
}

TEST(OverStraight, SourceWeighsByItsAlphaOverWhatTheDestinationKeeps) {
    struct Case {
        const char* name;
        uint32_t source, destination, over;
    } cases[] = {
        {"opaque source covers", 0xFF102030u, 0xFF405060u, 0xFF102030u},
        {"clear source leaves", 0x00102030u, 0x80405060u, 0x80405060u},
        {"over clear stays the source", 0x60CCE8FFu, 0x00000000u, 0x60CCE8FFu},
        {"half over opaque", 0x80FF0000u, 0xFF0000FFu, 0xFF80007Fu},
        {"half over half", 0x80FF0000u, 0x800000FFu, 0xBFAA0054u},
        {"the least over opaque", 0x01FFFFFFu, 0xFF000000u, 0xFF010101u},
        {"nearly opaque over opaque", 0xFE000000u, 0xFFFFFFFFu, 0xFF010101u},
        {"over what keeps nothing", 0xFE102030u, 0x01FFFFFFu, 0xFE102030u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OverStraight(c.source, c.destination), c.over) ;
    }
}

TEST(LayOver, EachPixelAndOneColourOverARow) {
    std::vector<uint32_t> row = {0xFF0000FFu, 0x00000000u, 0xFFFFFFFFu};
    const std::vector<uint32_t> source = {0x80FF0000u, 0x80FF0000u, 0x00000000u};
    LayOver(source.data(), row.data(), row.size());
    EXPECT_EQ(row, (std::vector<uint32_t>{0xFF80007Fu, 0x80FF0000u, 0xFFFFFFFFu}));
    LayColourOver(0xFF00FF00u, row.data(), 2);
    EXPECT_EQ(row, (std::vector<uint32_t>{0xFF00FF00u, 0xFF00FF00u, 0xFFFFFFFFu}));
}

TEST(FrameSquare, SetsTheOutermostRingOnly) {
    for (int edge : {1, 2, 3, 5}) {
        SCOPED_TRACE(edge);
        std::vector<uint32_t> pixels(static_cast<std::size_t>(edge * edge), 0u);
        FrameSquare(pixels.data(), edge, 7u);
        for (int y = 0; y < edge; ++y) {
            for (int x = 0; x < edge; ++x) {
                const bool ring = x == 0 || y == 0 || x == edge - 1 || y == edge - 1;
                EXPECT_EQ(pixels[static_cast<std::size_t>(y * edge + x)], ring ? 7u : 0u) << x << "," << y;
            }
        }
    }
    FrameSquare(nullptr, 3, 7u);  // nothing to frame
}
