/*
 * Pins down the integer pixel arithmetic on 0xAARRGGBB values: premultiplying, laying one
 * straight-alpha pixel over another, framing a square, and finding the part of a layer that holds
 * anything. The first tests compare single pixels with worked values. The later ones check
 * shortcuts against the plain route: a layer cut to its covered box, or stored as palette indices,
 * must give exactly the pixels that laying the full colours gives. A shortcut's steps depend on
 * each other, since the box found first sets the size of the copy and the place where it is laid.
 */
#include "window/pixel_blend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

// The alpha byte passes through unchanged, and a colour becomes colour * alpha / 255 rounded to
// the nearest. With alpha 0x7F, 127 * 127 / 255 is 63.25 and gives 0x3F.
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
    // The array form must agree with the single-pixel form on the same inputs.
    PremultiplyPixels(pixels.data(), out.data(), pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(out[i], cases[i].premultiplied);
}

// The destination keeps its alpha * (255 - source alpha) / 255, and the colours are averaged by
// the two weights. Both divisions drop the fraction, unlike premultiplying. Half over half: 128 *
// 127 / 255 keeps 63, so alpha is 128 + 63 = 191 (0xBF), red is 255 * 128 / 191 = 170 (0xAA) and
// blue is 255 * 63 / 191 = 84 (0x54).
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
    // The three pixels cover a blend, a clear destination that takes the source as it is, and a
    // clear source that changes nothing.
    LayOver(source.data(), row.data(), row.size());
    EXPECT_EQ(row, (std::vector<uint32_t>{0xFF80007Fu, 0x80FF0000u, 0xFFFFFFFFu}));
    // A count of 2 must leave the third pixel white, which shows that the fill stops where it is
    // told.
    LayColourOver(0xFF00FF00u, row.data(), 2);
    EXPECT_EQ(row, (std::vector<uint32_t>{0xFF00FF00u, 0xFF00FF00u, 0xFFFFFFFFu}));
}

TEST(FrameSquare, SetsTheOutermostRingOnly) {
    // Edges 1 and 2 are all ring. Edge 3 is the first with an inside, the single pixel (1,1), and
    // edge 5 leaves an inside of 3 by 3.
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

// A square of the edge, transparent but for the given pixels.
std::vector<uint32_t> SquareWith(int edge, std::initializer_list<std::pair<int, int>> opaque, uint32_t colour) {
    std::vector<uint32_t> square(static_cast<std::size_t>(edge * edge), 0u);
    // Places are (x, y) pairs turned into row-by-row indices: (2,1) in a square of edge 4 is 1 * 4
    // + 2 = 6. They must lie within the square, since the index is not checked.
    for (const auto& [x, y] : opaque) square[static_cast<std::size_t>(y * edge + x)] = colour;
    return square;
}

// A pixel counts unless its whole value is zero, so 0x00FFFFFF counts despite its zero alpha.
// Sides include both ends: the band from (1,3) to (3,4) is 3 - 1 + 1 = 3 wide and 4 - 3 + 1 = 2
// high. With nothing found, the box is all zeros.
TEST(CoveredBox, TheLeastBoxHoldingEveryPixelThatIsNotClear) {
    struct Case {
        const char* name;
        std::vector<uint32_t> square;
        int left, top, width, height;
    };
    const Case cases[] = {
        {"clear throughout", SquareWith(4, {}, 0u), 0, 0, 0, 0},
        {"the first pixel", SquareWith(4, {{0, 0}}, 0xFF000000u), 0, 0, 1, 1},
        {"the last pixel", SquareWith(4, {{3, 3}}, 0xFF000000u), 3, 3, 1, 1},
        {"a clear pixel of colour counts", SquareWith(4, {{2, 1}}, 0x00FFFFFFu), 2, 1, 1, 1},
        {"two corners span the square", SquareWith(4, {{3, 0}, {0, 3}}, 0x01000000u), 0, 0, 4, 4},
        {"a band", SquareWith(5, {{1, 3}, {3, 4}}, 0x80102030u), 1, 3, 3, 2},
        {"one pixel square", SquareWith(1, {{0, 0}}, 0xFFFFFFFFu), 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The squares have edge * edge pixels, so the root is a whole number: 25 pixels give 5.
        const int edge = static_cast<int>(std::sqrt(static_cast<double>(c.square.size())));
        const LayerBox box = CoveredBox(c.square.data(), edge);
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.top, c.top);
        EXPECT_EQ(box.width, c.width);
        EXPECT_EQ(box.height, c.height);
    }
}

TEST(LayBoxOver, GivesWhatTheWholeLayerLaidOverGives) {
    constexpr int kEdge = 7;
    const std::size_t count = kEdge * kEdge;
    std::vector<uint32_t> layer(count, 0u), under(count);
    // The largest product, 48 * 0x030507, is 0x90F150. It stays below the alpha byte, so these
    // pixels are opaque and differ from one another.
    for (std::size_t i = 0; i < count; ++i) under[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x030507u);
    // Translucent, opaque and clear pixels inside the box, in its corners too.
    const std::pair<int, int> places[] = {{2, 1}, {5, 1}, {3, 3}, {2, 5}, {5, 5}, {4, 2}};
    // The last colour is zero, at (4,2) inside the box, so the copy has to carry a hole as well.
    // The other five places span columns 2 to 5 and rows 1 to 5.
    const uint32_t colours[] = {0x80FF0000u, 0xFF00FF00u, 0x200000FFu, 0xFFFFFFFFu, 0x7F102030u, 0x00000000u};
    for (std::size_t i = 0; i < std::size(places); ++i) {
        layer[static_cast<std::size_t>(places[i].second * kEdge + places[i].first)] = colours[i];
    }
    const LayerBox box = CoveredBox(layer.data(), kEdge);
    // The checks on the box are fatal because its sides set the buffer size and the indices used
    // below.
    ASSERT_EQ(box.left, 2);
    ASSERT_EQ(box.top, 1);
    ASSERT_EQ(box.width, 4);
    ASSERT_EQ(box.height, 5);
    std::vector<uint32_t> boxed(static_cast<std::size_t>(box.width * box.height));
    // The copy is packed without gaps, 4 pixels a row: index 3 is (5,1) and the last, 19, is
    // (5,5).
    CopyBoxOut(layer.data(), kEdge, box, boxed.data());
    EXPECT_EQ(boxed[0], 0x80FF0000u);
    EXPECT_EQ(boxed[3], 0xFF00FF00u);
    EXPECT_EQ(boxed.back(), 0x7F102030u);

    std::vector<uint32_t> whole = under, fromBox = under;
    LayOver(layer.data(), whole.data(), count);
    LayBoxOver(boxed.data(), box, fromBox.data(), kEdge);
    // Equality is exact because the layer is zero outside the box, and laying a zero pixel leaves
    // the destination as it was.
    EXPECT_EQ(fromBox, whole);
    // An empty box lays nothing.
    LayBoxOver(nullptr, LayerBox{}, fromBox.data(), kEdge);
    // The null source is acceptable here because an empty box has no pixels to read.
    EXPECT_EQ(fromBox, whole);
}

// count pixels cycling through colours distinct colours, translucent and opaque.
std::vector<uint32_t> Cycling(std::size_t count, uint32_t colours) {
    std::vector<uint32_t> pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t c = static_cast<uint32_t>(i % colours);
        // The multiplier is odd, so different values of c stay different after the product is
        // masked to 24 bits, even from c = 254 on, where it overflows them. Odd c is translucent
        // and even c opaque. colours must not be zero, as it divides above.
        pixels[i] = ((c % 2 ? 0x80u : 0xFFu) << 24) | (c * 0x010307u & 0xFFFFFFu);
    }
    return pixels;
}

// An index is one byte, so 256 colours are the limit: 256 succeeds and 257 is refused. The 600
// pixels are enough for all 257 to occur.
TEST(MakePaletted, KeepsUpTo256ColoursAsOneByteAPixel) {
    struct Case {
        const char* name;
        std::size_t count;
        uint32_t colours;
        bool paletted;
    };
    const Case cases[] = {
        {"no pixels", 0, 1, true},
        {"one colour", 40, 1, true},
        {"255 colours", 600, 255, true},
        {"256 colours", 600, 256, true},
        {"257 colours", 600, 257, false},
        {"three colours over many pixels", 9000, 3, true},
        {"300 colours over many pixels", 9000, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> pixels = Cycling(c.count, c.colours);
        PalettedPixels paletted;
        paletted.palette.push_back(1u);  // what was there goes
        ASSERT_EQ(MakePaletted(pixels.data(), pixels.size(), paletted), c.paletted);
        if (!c.paletted) {
            // A refusal must leave both vectors empty, including the entry put in beforehand, so
            // no half-built palette is left to draw from.
            EXPECT_TRUE(paletted.palette.empty());
            EXPECT_TRUE(paletted.indices.empty());
            continue;
        }
        ASSERT_EQ(paletted.indices.size(), pixels.size());
        EXPECT_LE(paletted.palette.size(), 256u);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // Looking each index up must return the original pixel. The order of the palette is
            // left open.
            ASSERT_EQ(paletted.palette[paletted.indices[i]], pixels[i]) << i;
        }
    }
}

TEST(LayPalettedBoxOver, GivesWhatTheSamePixelsLaidOverGive) {
    constexpr int kEdge = 9;
    const LayerBox box{2, 3, 5, 4};
    std::vector<uint32_t> layer = Cycling(static_cast<std::size_t>(box.width * box.height), 7);
    // Zero is an eighth colour beside the seven cycling ones, so the palette has to hold a clear
    // entry too.
    layer[0] = 0u;  // clear pixels leave what is under them
    std::vector<uint32_t> under(kEdge * kEdge);
    // Every third pixel is translucent, so blending over partly clear destinations is covered as
    // well. From i = 52 the product reaches bit 24, which turns 0x40 into 0x41 and leaves 0xFF as
    // it is.
    for (std::size_t i = 0; i < under.size(); ++i) under[i] = (i % 3 ? 0xFF000000u : 0x40000000u) | static_cast<uint32_t>(i * 0x050301u);
    PalettedPixels paletted;
    ASSERT_TRUE(MakePaletted(layer.data(), layer.size(), paletted));
    std::vector<uint32_t> straight = under, byPalette = under;
    LayBoxOver(layer.data(), box, straight.data(), kEdge);
    LayPalettedBoxOver(paletted, box, byPalette.data(), kEdge);
    EXPECT_EQ(byPalette, straight);
    // Without this, the comparison above would also pass if both calls drew nothing.
    EXPECT_NE(straight, under);
}
