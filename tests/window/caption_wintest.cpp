// Captions under Wine: placement, colours from the entry and the style, the
// font's style bits, rotation, and texts cut to the conversion buffers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "common/fixed_text.h"
#include "common/wide_text_win.h"
#include "common/win32_guards_win.h"
#include "icons/style_win.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"
#include "support/render_support.h"
#include "window/caption_layout.h"
#include "window/caption_win.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr uint32_t kTextBlue = 0xFF0000FFu, kRectRed = 0xFFFF0000u;

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom exclusive
    int count = 0;
};

// The bounding box of the pixels that pass the test.
template <typename Test>
Box BoxOf(const Pixels& pixels, Test test) {
    Box box;
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            if (!test(pixels.At(x, y))) continue;
            ++box.count;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    return box;
}

bool Visible(uint32_t argb) { return AlphaOf(argb) > 0; }

// A 64-pixel icon without picture or plate, so only the caption is drawn:
// bevel 1 and border 1 make the canvas 68 pixels square.
class CaptionTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        WriteStyle("bevelWidth: 1\nborderWidth: 1\n");
        ASSERT_EQ(Start(), 0);
        entry = std::make_unique<IconEntry>();
        entry->size = 64;
        entry->transBack = 1;
        CopyText(entry->cmd, "@Quillet About");
        CopyText(entry->ico, folder.File("missing.png").c_str());
        CopyText(entry->caption, "Quill");
        CopyText(entry->captionFont, "Arial");
        entry->captionSize = 12;
        entry->captionWeight = 40;
        entry->captionDisplay = 1;
        entry->captionColor = 0xFF0000u;  // shell colour: blue
        entry->rectColor = 0x0000FFu;     // red
        entry->rectDisp = 1;
    }

    // The caption's measured box, as the paint measures it.
    RectF Measure() {
        GdipBitmap canvas;
        GdipCreateBitmapFromScan0(68, 68, 0, PixelFormat32bppARGB, nullptr, canvas.Put());
        GdipGraphics graphics;
        GdipGetImageGraphicsContext(canvas.Get(), graphics.Put());
        GdipFontFamily family;
        GdipCreateFontFamilyFromName(L"Arial", nullptr, family.Put());
        GdipFont font;
        GdipCreateFont(family.Get(), 12.0f, CaptionFontStyle(*entry), UnitPixel, font.Put());
        GdipStringFormat format;
        GdipCreateStringFormat(StringFormatFlagsNoClip, 0, format.Put());
        GdipSetStringFormatAlign(format.Get(), StringAlignmentCenter);
        const RectF origin(0, 0, 0, 0);
        RectF box(0, 0, 0, 0);
        GdipMeasureString(graphics.Get(), L"Quill", -1, font.Get(), &origin, format.Get(), &box,
                          nullptr, nullptr);
        return box;
    }

    std::unique_ptr<IconEntry> entry;
};

TEST_F(CaptionTest, EachPositionLandsAtItsLayoutRectangle) {
    const RectF measured = Measure();
    ASSERT_GT(measured.Width, 10.0f);
    ASSERT_GT(measured.Height, 8.0f);
    for (int position = 1; position <= 4; ++position) {
        SCOPED_TRACE(position);
        entry->captionDisplay = position;
        const FloatRect expected =
            LayoutCaption(position, measured.Width, measured.Height, 68.0f, 68.0f, 1, 1);
        const Box box = BoxOf(RenderEntry(*entry), Visible);
        // The one-pixel outline straddles the rectangle's edges.
        EXPECT_NEAR(box.left, expected.x, 1.0);
        EXPECT_NEAR(box.top, expected.y, 1.0);
        EXPECT_NEAR(box.right, expected.x + expected.width, 1.5);
        EXPECT_NEAR(box.bottom, expected.y + expected.height, 1.5);
    }
}

// Short captions are drawn whole: of each pair the longer one inks wider, in
// both faces and at every size (dark text on a light rectangle, so the ink is
// the glyphs).
TEST_F(CaptionTest, ShortCaptionsAreDrawnWholeOnOneLine) {
    entry->size = 96;
    entry->typeCapColor = 0;
    entry->typeRectColor = 0;
    entry->captionColor = 0x000000u;
    entry->rectColor = 0xFFFFFFu;
    const auto inkOf = [&](const char* caption) {
        CopyText(entry->caption, caption);
        return BoxOf(RenderEntry(*entry), [](uint32_t p) {
            const int luminance = (RedOf(p) * 3 + GreenOf(p) * 6 + BlueOf(p)) / 10;
            return AlphaOf(p) > 200 && luminance < 100;
        });
    };
    const std::pair<const char*, const char*> pairs[] = {
        {"I1", "I10"}, {"W", "W1"}, {"a", "a b"}, {"I9", "I99"}, {"ab", "abc"}, {"1", "11"},
    };
    for (const char* face : {"Liberation Sans", "DejaVu Sans"}) {
        CopyText(entry->captionFont, face);
        for (int size : {8, 11, 15, 20, 25}) {
            entry->captionSize = size;
            for (const auto& pair : pairs) {
                SCOPED_TRACE(testing::Message() << face << " " << size << " " << pair.second);
                const Box shorter = inkOf(pair.first);
                const Box longer = inkOf(pair.second);
                ASSERT_GT(shorter.count, 0);
                EXPECT_GT(longer.right - longer.left, shorter.right - shorter.left);
                // One line: no glyph wrapped below the first.
                EXPECT_LE(longer.bottom - longer.top, size * 13 / 10 + 2);
            }
        }
    }
}

TEST_F(CaptionTest, RectangleIsOptionalAndTextHasItsOwnColour) {
    const Pixels withRect = RenderEntry(*entry);
    const Box rect = BoxOf(withRect, [](uint32_t p) { return ColorMatch(p, kRectRed, 8); });
    const Box textOnRect = BoxOf(withRect, [](uint32_t p) { return ColorMatch(p, kTextBlue, 40); });
    EXPECT_GT(rect.count, 50);
    EXPECT_GT(textOnRect.count, 5);

    entry->rectDisp = 0;
    const Pixels bare = RenderEntry(*entry);
    EXPECT_EQ(BoxOf(bare, [](uint32_t p) { return ColorMatch(p, kRectRed, 60); }).count, 0);
    const Box text = BoxOf(bare, Visible);
    EXPECT_GT(text.count, 20);
    EXPECT_GE(text.left, rect.left);
    EXPECT_LE(text.right, rect.right);
    // Smoothed text: every inked pixel carries the caption colour at its own alpha.
    const Box inked = BoxOf(bare, [](uint32_t p) { return AlphaOf(p) > 64; });
    const Box blueInk = BoxOf(bare, [](uint32_t p) {
        return AlphaOf(p) > 64 && ColorMatch(p | 0xFF000000u, kTextBlue, 8);
    });
    EXPECT_GT(inked.count, 10);
    EXPECT_EQ(blueInk.count, inked.count);
}

TEST_F(CaptionTest, FontObjectsAreMadeOncePerLookAndDrawAlike) {
    ReleaseCaptionFonts();
    const Pixels first = RenderEntry(*entry);
    const std::size_t made = CaptionFontsMade();
    for (int paint = 0; paint < 100; ++paint) {
        ASSERT_EQ(RenderEntry(*entry).argb, first.argb);
    }
    EXPECT_EQ(CaptionFontsMade(), made);
    struct Change {
        const char* name;
        void (*apply)(IconEntry&);
        bool looksOther;  // a face this system lacks is drawn in the one that stands in
    };
    const Change changes[] = {
        {"face", [](IconEntry& e) { CopyText(e.captionFont, "No Such Face"); }, false},
        {"size", [](IconEntry& e) { e.captionSize = 13; }, true},
        {"bold", [](IconEntry& e) { e.captionWeight = 70; }, true},
        {"italic", [](IconEntry& e) { e.italic = 1; }, true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        IconEntry other = *entry;
        change.apply(other);
        const std::size_t before = CaptionFontsMade();
        const Pixels otherLook = RenderEntry(other);
        EXPECT_EQ(CaptionFontsMade(), before + 1);
        if (change.looksOther) { EXPECT_NE(otherLook.argb, first.argb); }
        EXPECT_EQ(RenderEntry(other).argb, otherLook.argb);
        EXPECT_EQ(CaptionFontsMade(), before + 1);
        EXPECT_EQ(RenderEntry(*entry).argb, first.argb) << "the first look is still kept";
    }
    // Freed and made again, the same pixels.
    ReleaseCaptionFonts();
    EXPECT_EQ(RenderEntry(*entry).argb, first.argb);
}

TEST_F(CaptionTest, StyleColoursAreReadAtEveryPaint) {
    entry->typeRectColor = 3;  // "toolbar.color:"
    struct Case {
        const char* style;
        uint32_t rect;
    };
    const Case cases[] = {
        {"toolbar.color: #00FF00\n", 0xFF00FF00u},
        {"toolbar.color: #00F\nbevelWidth: 1\n", 0xFF0000FFu},
        {"menu.frame.color: #123456\n", 0xFFFFFFFFu},  // key missing: white
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        WriteStyle(c.style);
        const Pixels canvas = RenderEntry(*entry);
        const uint32_t expected = c.rect;
        EXPECT_GT(BoxOf(canvas, [expected](uint32_t p) { return ColorMatch(p, expected, 3); }).count, 50);
    }
    // The metrics read at start-up stay as they were.
    EXPECT_EQ(g_style.bevelWidth, 1);
}

TEST_F(CaptionTest, SourcesOutsideTheTableGiveBlack) {
    entry->typeRectColor = 7;
    entry->typeCapColor = -1;
    entry->rectDisp = 1;
    const Pixels canvas = RenderEntry(*entry);
    const Box visible = BoxOf(canvas, Visible);
    const Box black = BoxOf(canvas, [](uint32_t p) { return ColorMatch(p, 0xFF000000u, 3); });
    EXPECT_GT(visible.count, 50);
    EXPECT_EQ(black.count, visible.count);
}

TEST_F(CaptionTest, NoCaptionBelowSize24OrWithoutAPosition) {
    struct Case {
        int size, display;
        bool shown;
    };
    const Case cases[] = {{23, 1, false}, {24, 1, true}, {64, 0, false}, {64, -2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " display " << c.display);
        entry->size = c.size;
        entry->captionDisplay = c.display;
        EXPECT_EQ(BoxOf(RenderEntry(*entry), Visible).count > 0, c.shown);
    }
}

TEST_F(CaptionTest, WeightAbove40IsBold) {
    entry->rectDisp = 0;
    // Bold text is wider and carries more ink.
    struct Ink {
        int width;
        long alpha;
    };
    auto ink = [&](int weight) {
        entry->captionWeight = weight;
        const Pixels canvas = RenderEntry(*entry);
        Ink result{BoxOf(canvas, Visible).right - BoxOf(canvas, Visible).left, 0};
        for (uint32_t p : canvas.argb) result.alpha += AlphaOf(p);
        return result;
    };
    const Ink regular = ink(40);
    EXPECT_EQ(ink(0).alpha, regular.alpha);
    const Ink bold = ink(41);
    EXPECT_GT(bold.width, regular.width);
    EXPECT_GT(bold.alpha, regular.alpha + regular.alpha / 10);
}

// A face that is not installed gives way to the style's title font, and
// when that is missing too, to the system's default face: never an invisible
// caption.
TEST_F(CaptionTest, UnknownFontFallsBackToTheTitleFontThenTheSystemsFace) {
    entry->rectDisp = 0;
    const auto ink = [](uint32_t p) { return AlphaOf(p) > 128; };
    CopyText(entry->captionFont, g_style.titleFont);
    const Box inTitleFont = BoxOf(RenderEntry(*entry), ink);
    ASSERT_GT(inTitleFont.count, 0) << g_style.titleFont;
    for (const std::string& missing : {std::string("No Such Font Family"), std::string(4095, 'F')}) {
        CopyText(entry->captionFont, missing.c_str());
        const Box fallen = BoxOf(RenderEntry(*entry), ink);
        EXPECT_EQ(fallen.count, inTitleFont.count);
        EXPECT_EQ(fallen.left, inTitleFont.left);
    }
    CopyText(g_style.titleFont, "No Such Title Font");
    EXPECT_GT(BoxOf(RenderEntry(*entry), ink).count, 0);
}

TEST_F(CaptionTest, AngleTurnsAboutTheCanvasCorner) {
    entry->captionDisplay = 2;
    const int upright = BoxOf(RenderEntry(*entry), Visible).count;
    entry->captionAngle = 90;  // a quarter counter-clockwise: off the top of the canvas
    EXPECT_EQ(BoxOf(RenderEntry(*entry), Visible).count, 0);
    // A small angle tilts the bottom caption, most of it still on the canvas;
    // counter-clockwise, so its right end rises.
    entry->captionDisplay = 1;
    entry->captionAngle = 5;
    const Pixels tilted = RenderEntry(*entry);
    EXPECT_GT(BoxOf(tilted, Visible).count, upright / 2);
    int leftTop = 1 << 30, rightTop = 1 << 30;
    for (int y = 0; y < tilted.height; ++y) {
        for (int x = 0; x < tilted.width; ++x) {
            if (!Visible(tilted.At(x, y))) continue;
            if (x < 34) leftTop = std::min(leftTop, y); else rightTop = std::min(rightTop, y);
        }
    }
    EXPECT_LT(rightTop, leftTop);
}

// A caption wider than the icon keeps its start and ends in an ellipsis
// inside the icon, at every position.
TEST_F(CaptionTest, LongCaptionKeepsItsStartInsideTheIcon) {
    CopyText(entry->caption, "Green Leaf Green Leaf");
    entry->rectDisp = 0;
    CopyText(entry->captionFont, "Liberation Sans");
    const auto ink = [](uint32_t p) { return AlphaOf(p) > 64; };
    CopyText(entry->caption, "G");
    entry->captionDisplay = 4;  // left: the G starts at the border
    const Box lone = BoxOf(RenderEntry(*entry), ink);
    CopyText(entry->caption, "Green Leaf Green Leaf");
    for (int position = 1; position <= 4; ++position) {
        SCOPED_TRACE(position);
        entry->captionDisplay = position;
        const Pixels drawn = RenderEntry(*entry);
        const Box box = BoxOf(drawn, ink);
        ASSERT_GT(box.count, 0);
        EXPECT_EQ(box.left, lone.left);  // the start, where a lone "G" starts
        EXPECT_LE(box.right, 67);        // inside the border
        EXPECT_GT(box.right, 50);        // and on to the end, with the ellipsis
        // The last glyph is the ellipsis: dots on the baseline, where a
        // letter would reach up into the line.
        int dotsTop = 1 << 30;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.right - 3; x < box.right; ++x) {
                if (ink(drawn.At(x, y))) dotsTop = std::min(dotsTop, y);
            }
        }
        EXPECT_GT(dotsTop - box.top, (box.bottom - box.top) * 6 / 10)
            << "the text ends in a letter, not an ellipsis";
    }
}

TEST_F(CaptionTest, OverlongCaptionIsCutAndStillDrawn) {
    std::string text(4095, 'W');
    CopyText(entry->caption, text.c_str());
    entry->captionSize = 4;
    entry->rectDisp = 1;
    entry->captionDisplay = 2;
    // Cut to 511 units the text is still far wider than the canvas: its
    // rectangle spans the canvas from border to border (the outline of its
    // right edge straddles the last column).
    const Box box = BoxOf(RenderEntry(*entry), Visible);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 68);
    EXPECT_LE(box.top, 2);  // at the top, below the border
}

// A caption size from a hand-edited file or a command is stored as it is; the
// paint still returns, with the caption drawn at the largest size there is.
TEST_F(CaptionTest, HugeCaptionSizePaintsAtTheLargestSize) {
    for (int32_t size : {2147483647, 100000, 1024}) {
        SCOPED_TRACE(size);
        entry->captionSize = size;
        entry->rectDisp = 1;
        EXPECT_GT(BoxOf(RenderEntry(*entry), Visible).count, 0);
    }
}

TEST(ToWideText, CutsToTheBufferAndTerminates) {
    struct Case {
        std::string text;
        size_t capacity;
        std::wstring expected;
    };
    const Case cases[] = {
        {"Quill", 512, L"Quill"},
        {"", 512, L""},
        {std::string(511, 'a'), 512, std::wstring(511, L'a')},
        {std::string(512, 'b'), 512, std::wstring(511, L'b')},
        {std::string(4095, 'c'), 512, std::wstring(511, L'c')},
        {"caf\xE9", 512, L"caf\x00E9"},  // one byte of the Western code page
        {"abc", 1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.size() << " bytes into " << c.capacity);
        std::wstring buffer(c.capacity + 1, L'#');
        const int units = ToWideText(c.text.c_str(), &buffer[0], c.capacity);
        EXPECT_EQ(units, static_cast<int>(c.expected.size()));
        EXPECT_EQ(std::wstring(buffer.c_str()), c.expected);
        EXPECT_EQ(buffer[c.capacity], L'#');  // nothing written past the buffer
    }
    wchar_t small[4];
    EXPECT_EQ(ToWideText(nullptr, small), 0);
    EXPECT_EQ(small[0], L'\0');
}

}  // namespace
