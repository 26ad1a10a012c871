// The integer blending beside GDI+'s own: the premultiplied pixels GDI+ hands
// a layered update, and a straight pixel laid over another on a canvas.
#include <gtest/gtest.h>
#include <windows.h>

#include <gdiplus.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/win32_guards_win.h"
#include "support/plugin_fixture.h"
#include "window/pixel_blend.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// GDI+ must be started before its functions are called. The tests here don't do that themselves,
// so they depend on the set-up and Start() having done it.
class PixelBlendTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        ASSERT_EQ(Start(), 0);
    }
};

// Compares the four bytes one by one, alpha included, and returns the widest difference. The casts
// to int let the difference go negative before abs: 0xFF80007F against 0xFF81007D gives 2.
int LargestChannelGap(uint32_t left, uint32_t right) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int gap = std::abs(static_cast<int>((left >> shift) & 0xFF) - static_cast<int>((right >> shift) & 0xFF));
        if (gap > most) most = gap;
    }
    return most;
}

// Every colour level at every alpha, 256 x 256 pixels.
std::vector<uint32_t> EveryLevelAtEveryAlpha() {
    std::vector<uint32_t> pixels(256u * 256u);
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        for (uint32_t level = 0; level < 256; ++level) {
            // Alpha picks the row and level the column. Red rises, green falls and blue is level
            // with some bits flipped, so the channels differ within a pixel while each still takes
            // all 256 values in a row. Alpha 0x80 with level 0xFF gives 0x80FF00A5.
            pixels[alpha * 256 + level] = (alpha << 24) | (level << 16) | ((255 - level) << 8) | (level ^ 0x5A);
        }
    }
    return pixels;
}

TEST_F(PixelBlendTest, PremultipliedAsGdiplusConvertsForALayeredUpdate) {
    std::vector<uint32_t> straight = EveryLevelAtEveryAlpha();
    GdipBitmap bitmap;
    // The bitmap uses the vector's memory instead of copying it, so straight must outlive bitmap;
    // being declared first, it is destroyed last.
    GdipCreateBitmapFromScan0(256, 256, 256 * 4, PixelFormat32bppARGB,
                              reinterpret_cast<BYTE*>(straight.data()), bitmap.Put());
    ASSERT_TRUE(bitmap);
    std::vector<uint32_t> converted(straight.size());
    BitmapData data{};
    data.Width = 256;
    data.Height = 256;
    data.Stride = 256 * 4;
    data.PixelFormat = PixelFormat32bppPARGB;
    data.Scan0 = converted.data();
    const GpRect area(0, 0, 256, 256);
    // With the user-buffer flag, GDI+ writes into the Scan0 given in data, using its stride.
    // Asking for the premultiplied format makes the lock do the conversion, so converted holds
    // GDI+'s result.
    ASSERT_EQ(GdipBitmapLockBits(bitmap.Get(), &area, ImageLockModeRead | ImageLockModeUserInputBuf,
                                 PixelFormat32bppPARGB, &data),
              Ok);
    GdipBitmapUnlockBits(bitmap.Get(), &data);
    std::vector<uint32_t> ours(straight.size());
    PremultiplyPixels(straight.data(), ours.data(), straight.size());
    int differing = 0, most = 0;
    for (std::size_t i = 0; i < straight.size(); ++i) {
        const int gap = LargestChannelGap(ours[i], converted[i]);
        if (gap) ++differing;
        if (gap > most) most = gap;
    }
    // The match must be exact for all 65536 pixels; the largest gap is kept just for the message.
    EXPECT_EQ(differing, 0) << "largest gap " << most;
}

// Each straight source over each destination, drawn by GDI+ onto a straight
// canvas, beside the integer blend.
TEST_F(PixelBlendTest, OverIsGdiplusSourceOverWithinOneLevel) {
    // The destinations run from clear through alpha 1, partly clear and alpha 254 to opaque, so
    // the division by the resulting alpha meets small values as well as large.
    const uint32_t destinations[] = {0x00000000u, 0xFF204060u, 0xFFE0C0A0u, 0x80FF0000u, 0x60CCE8FFu,
                                     0x01FFFFFFu, 0xFEFFFFFFu, 0xFF000000u};
    std::vector<uint32_t> sources = EveryLevelAtEveryAlpha();
    for (const uint32_t destination : destinations) {
        SCOPED_TRACE(testing::Message() << std::hex << destination);
        // Drawing changes this memory in place, so the canvas is filled afresh for each
        // destination.
        std::vector<uint32_t> canvasPixels(sources.size(), destination);
        GdipBitmap canvas, source;
        GdipCreateBitmapFromScan0(256, 256, 256 * 4, PixelFormat32bppARGB,
                                  reinterpret_cast<BYTE*>(canvasPixels.data()), canvas.Put());
        GdipCreateBitmapFromScan0(256, 256, 256 * 4, PixelFormat32bppARGB,
                                  reinterpret_cast<BYTE*>(sources.data()), source.Put());
        ASSERT_TRUE(canvas && source);
        {
            // The block ends the graphics object's life before canvasPixels is read, so the
            // drawing is finished by then.
            GdipGraphics graphics;
            GdipGetImageGraphicsContext(canvas.Get(), graphics.Put());
            // Source and target rectangles are the same size, so no scaling mixes neighbours and
            // pixel i of the canvas answers to pixel i of sources. A new graphics object blends
            // source over destination by default.
            GdipDrawImageRectRectI(graphics.Get(), source.Get(), 0, 0, 256, 256, 0, 0, 256, 256,
                                   UnitPixel, nullptr, nullptr, nullptr);
        }
        const std::vector<uint32_t>& expected = canvasPixels;
        // The integer blend starts from the same filled destination, so a difference can come only
        // from the arithmetic.
        std::vector<uint32_t> ours(sources.size(), destination);
        LayOver(sources.data(), ours.data(), ours.size());
        int beyondOne = 0, most = 0;
        for (std::size_t i = 0; i < ours.size(); ++i) {
            const int gap = LargestChannelGap(ours[i], expected[i]);
            // A gap of one level is allowed, since the two may round a fraction differently.
            // Larger gaps are counted, and a single one fails the test.
            if (gap > 1) ++beyondOne;
            if (gap > most) most = gap;
        }
        EXPECT_EQ(beyondOne, 0) << "largest gap " << most;
    }
}

}  // namespace
