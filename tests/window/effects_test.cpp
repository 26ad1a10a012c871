/*
 * Checks the calculations behind an icon's look: the 5x5 colour matrix for saturation and hue, the
 * change of a shell colour to ARGB, the gradient of a plate, and the search for partly transparent
 * pixels. The matrix tests mostly send a colour through Apply and compare the resulting channels.
 * The pixel tests fill a PixelBlock, overwrite one alpha byte and pass the raw bytes on. The tests
 * share no state and need no window, so their order does not matter.
 */
#include "window/effects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A colour as the row vector (r, g, b, a, 1) times the matrix.
std::vector<float> Apply(const EffectMatrix& matrix, float r, float g, float b, float a) {
    const float in[5] = {r, g, b, a, 1.0f};
    std::vector<float> out(5, 0.0f);
    for (int column = 0; column < 5; ++column) {
        // Each matrix column makes one output channel, and row 4 meets the constant 1, so it acts
        // as an offset. With the indices swapped, pure red at zero saturation would give 0.3086,
        // 0.6094, 0.082 instead of three equal greys.
        for (int row = 0; row < 5; ++row) out[column] += in[row] * matrix.m[row][column];
    }
    return out;
}

TEST(BuildEffectMatrix, FullSaturationAndNoHueIsIdentity) {
    const EffectMatrix matrix = BuildEffectMatrix(255, 0);
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            SCOPED_TRACE(testing::Message() << row << "," << column);
            EXPECT_NEAR(matrix.m[row][column], row == column ? 1.0f : 0.0f, 1e-6f);
        }
    }
}

TEST(BuildEffectMatrix, ZeroSaturationGreysByLuminance) {
    const EffectMatrix matrix = BuildEffectMatrix(0, 0);
    struct Colour {
        float r, g, b;
    };
    // Each primary isolates one weight; the mixed colour checks their sum: 0.0617 + 0.3047 +
    // 0.0738 = 0.4402.
    const Colour colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.2f, 0.5f, 0.9f}};
    for (const Colour& c : colours) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        const std::vector<float> out = Apply(matrix, c.r, c.g, c.b, 0.75f);
        const float grey = 0.3086f * c.r + 0.6094f * c.g + 0.082f * c.b;
        EXPECT_NEAR(out[0], grey, 1e-6f);
        EXPECT_NEAR(out[1], grey, 1e-6f);
        EXPECT_NEAR(out[2], grey, 1e-6f);
        EXPECT_NEAR(out[3], 0.75f, 1e-6f);
        EXPECT_NEAR(out[4], 1.0f, 1e-6f);
    }
}

TEST(BuildEffectMatrix, OverSaturationPushesChannelsApart) {
    // The luminance here is about 0.46, between red and green, so moving away from grey must raise
    // red and lower green. Only the direction is checked.
    const std::vector<float> out = Apply(BuildEffectMatrix(510, 0), 0.6f, 0.4f, 0.4f, 1.0f);
    EXPECT_GT(out[0], 0.6f);
    EXPECT_LT(out[1], 0.4f);
}

TEST(BuildEffectMatrix, HueScalesOpacityOnly) {
    struct Case {
        int hue;
        float alpha;
    };
    // The input alpha is 1, so the output alpha is the scale itself: hue 128 leaves about 0.498.
    const Case cases[] = {{0, 1.0f}, {128, 1.0f - 128.0f / 255.0f}, {255, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hue);
        const std::vector<float> out = Apply(BuildEffectMatrix(255, c.hue), 0.2f, 0.4f, 0.8f, 1.0f);
        EXPECT_NEAR(out[0], 0.2f, 1e-6f);
        EXPECT_NEAR(out[1], 0.4f, 1e-6f);
        EXPECT_NEAR(out[2], 0.8f, 1e-6f);
        EXPECT_NEAR(out[3], c.alpha, 1e-6f);
    }
}

TEST(ShellColorToArgb, SwapsRedAndBlueAndMakesItOpaque) {
    struct Case {
        ShellColor shell;
        uint32_t argb;
    };
    // Red sits in the lowest byte of a shell colour: 0x00123456 has red 0x56, green 0x34 and blue
    // 0x12, giving 0xFF563412.
    const Case cases[] = {
        {0x000000FFu, 0xFFFF0000u},  // red
        {0x0000FF00u, 0xFF00FF00u},  // green
        {0x00FF0000u, 0xFF0000FFu},  // blue
        {0x00123456u, 0xFF563412u},
        {0xAB000000u, 0xFF000000u},  // the top byte is ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.shell);
        EXPECT_EQ(ShellColorToArgb(c.shell), c.argb);
    }
}

TEST(PlateGradientFor, TypeDecidesRectangleModeAndEndColour) {
    const FloatRect client{0.0f, 0.0f, 36.0f, 20.0f};
    struct Case {
        int type;
        float width, height;
        GradientMode mode;
        bool flat;
    };
    // The mode repeats every four types, so 7 gives the same mode as 3. From 4 on the brush covers
    // half the client size, and from 8 on the gradient is also flat. Unequal sides reveal a
    // swapped width and height.
    const Case cases[] = {
        {0, 36, 20, GradientMode::kHorizontal, false},
        {1, 36, 20, GradientMode::kVertical, false},
        {2, 36, 20, GradientMode::kForwardDiagonal, false},
        {3, 36, 20, GradientMode::kBackwardDiagonal, false},
        {4, 18, 10, GradientMode::kHorizontal, false},
        {5, 18, 10, GradientMode::kVertical, false},
        {7, 18, 10, GradientMode::kBackwardDiagonal, false},
        {8, 18, 10, GradientMode::kHorizontal, true},
        {9, 18, 10, GradientMode::kVertical, true},
        {12, 18, 10, GradientMode::kHorizontal, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const PlateGradient gradient = PlateGradientFor(c.type, client);
        EXPECT_FLOAT_EQ(gradient.brushRect.x, 0.0f);
        EXPECT_FLOAT_EQ(gradient.brushRect.y, 0.0f);
        EXPECT_FLOAT_EQ(gradient.brushRect.width, c.width);
        EXPECT_FLOAT_EQ(gradient.brushRect.height, c.height);
        EXPECT_EQ(gradient.mode, c.mode);
        EXPECT_EQ(gradient.flat, c.flat);
    }
}

TEST(PlateGradientFor, NegativeTypeStillGivesAValidMode) {
    // The type wraps upwards, -3 + 4 = 1, hence vertical. A plain C++ remainder would stay at -3,
    // outside the four modes.
    const PlateGradient gradient = PlateGradientFor(-3, {0, 0, 10, 10});
    EXPECT_EQ(gradient.mode, GradientMode::kVertical);
    EXPECT_FLOAT_EQ(gradient.brushRect.width, 10.0f);
    EXPECT_FALSE(gradient.flat);
}

// A block of pixels with a padded stride, filled with one alpha.
struct PixelBlock {
    // The filler 0x55 would itself count as partial alpha, so a colour or padding byte mistaken
    // for alpha shows up as a wrong answer.
    PixelBlock(int width, int height, int strideBytes, uint8_t alpha)
        : width(width), height(height), stride(strideBytes),
          bytes(static_cast<size_t>(strideBytes) * height, 0x55) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) SetAlpha(x, y, alpha);
        }
    }
    // Alpha is the fourth byte of a pixel. Nothing checks the range, so x and y must lie inside
    // the block.
    void SetAlpha(int x, int y, uint8_t alpha) { bytes[y * stride + x * 4 + 3] = alpha; }
    int width, height, stride;
    std::vector<uint8_t> bytes;
};

TEST(HasPartialAlpha, OnlyAlphaStrictlyBetweenZeroAndFullCounts) {
    struct Case {
        const char* name;
        uint8_t fill;
        int x, y;
        uint8_t alpha;  // written at (x, y)
        bool partial;
    };
    const Case cases[] = {
        {"all zero", 0, 0, 0, 0, false},
        {"all opaque", 255, 0, 0, 255, false},
        {"zero and opaque", 255, 3, 2, 0, false},
        {"one at 128", 255, 2, 1, 128, true},
        {"one at 1", 0, 4, 3, 1, true},
        {"one at 254 in the last pixel", 255, 4, 3, 254, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelBlock block(5, 4, 24, c.fill);  // 4 bytes of padding per row
        block.SetAlpha(c.x, c.y, c.alpha);
        EXPECT_EQ(HasPartialAlpha(block.bytes.data(), 5, 4, 24), c.partial);
    }
}

TEST(HasPartialAlpha, PaddingIsNotPixels) {
    PixelBlock block(2, 2, 16, 255);
    // Pixels take bytes 0 to 7 of the row; byte 11 is where a third pixel's alpha would be.
    block.bytes[2 * 4 + 3] = 128;  // in the padding after the first row
    EXPECT_FALSE(HasPartialAlpha(block.bytes.data(), 2, 2, 16));
}

TEST(HasPartialAlpha, BottomUpRowsAreFollowed) {
    PixelBlock block(3, 3, 12, 255);
    block.SetAlpha(1, 0, 100);  // lowest address: the last row of a bottom-up block
    // The walk starts at byte 24 and steps down to 12 and 0. Three rows reach the changed pixel;
    // two stop before it.
    const uint8_t* top = block.bytes.data() + 2 * 12;
    EXPECT_TRUE(HasPartialAlpha(top, 3, 3, -12));
    EXPECT_FALSE(HasPartialAlpha(top, 3, 2, -12));
}

TEST(HasPartialAlpha, NoPixelsHaveNoPartialAlpha) {
    // The one pixel is partly transparent, so a true answer would mean it was read despite a zero
    // width or height.
    PixelBlock block(1, 1, 4, 128);
    EXPECT_FALSE(HasPartialAlpha(block.bytes.data(), 0, 1, 4));
    EXPECT_FALSE(HasPartialAlpha(block.bytes.data(), 1, 0, 4));
    EXPECT_FALSE(HasPartialAlpha(nullptr, 4, 4, 16));
}

}  // namespace
