/*
 * Checks the arithmetic behind a caption without drawing anything: where its box goes, which font
 * style bits and colours an entry gives, how large the type may be, and how much of a long text
 * stays. Most tests run a local table of cases through one function and name the failing row with
 * SCOPED_TRACE. Style colours come through a callback, so a recording reader stands in for the
 * style and shows which keys were asked for. Text measuring is a callback too, which lets the
 * ellipsis cases use round widths in place of a real font.
 */
#include "window/caption_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Positions 1 to 4 are bottom, top, right and left. For the 20 x 14 text, bottom gives x = (36 -
// 20) / 2 = 8 and y = 36 - 14 - 1 - 1 = 20; right gives x = 36 - 20 - 1 - 1 = 14 and y = (36 - 14)
// / 2 = 11.
TEST(LayoutCaption, FourPositionsOnAThirtySixPixelWindow) {
    struct Case {
        int position;
        float x, y;
    };
    // size 32, bevel 1, border 1: the client area is 36 x 36.
    const Case cases[] = {{1, 8, 20}, {2, 8, 1}, {3, 14, 11}, {4, 1, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const FloatRect r = LayoutCaption(c.position, 20, 14, 36, 36, 1, 1);
        EXPECT_FLOAT_EQ(r.x, c.x);
        EXPECT_FLOAT_EQ(r.y, c.y);
        EXPECT_FLOAT_EQ(r.width, 20);
        EXPECT_FLOAT_EQ(r.height, 14);
    }
}

TEST(LayoutCaption, BottomAndRightKeepBevelAndBorderTopAndLeftOnlyBorder) {
    // Unequal widths tell the two distances apart.
    const float bevel = 2, border = 3;
    // The literals 2 and 3 in the calls must match bevel and border above. Here the bottom caption
    // starts at 40 - 8 - 2 - 3 = 27; swapping the two widths would show only in the top and left
    // checks, which expect 3.
    EXPECT_FLOAT_EQ(LayoutCaption(1, 10, 8, 50, 40, 2, 3).y, 40 - 8 - bevel - border);
    EXPECT_FLOAT_EQ(LayoutCaption(2, 10, 8, 50, 40, 2, 3).y, border);
    EXPECT_FLOAT_EQ(LayoutCaption(3, 10, 8, 50, 40, 2, 3).x, 50 - 10 - bevel - border);
    EXPECT_FLOAT_EQ(LayoutCaption(4, 10, 8, 50, 40, 2, 3).x, border);
    // Centred across a non-square client area, fractions kept.
    EXPECT_FLOAT_EQ(LayoutCaption(1, 11, 8, 50, 40, 2, 3).x, 19.5f);
    // (40 - 7) / 2 = 16.5: the half pixel is not rounded away.
    EXPECT_FLOAT_EQ(LayoutCaption(4, 10, 7, 50, 40, 2, 3).y, 16.5f);
}

TEST(LayoutCaption, OtherPositionsGiveAnEmptyRectangleAtTheOrigin) {
    for (int position : {0, -1, 5, 100}) {
        SCOPED_TRACE(position);
        const FloatRect r = LayoutCaption(position, 20, 14, 36, 36, 1, 1);
        EXPECT_FLOAT_EQ(r.x, 0);
        EXPECT_FLOAT_EQ(r.y, 0);
        EXPECT_FLOAT_EQ(r.width, 0);
        EXPECT_FLOAT_EQ(r.height, 0);
    }
}

// Layout alone does not clamp: (36 - 60) / 2 = -12, and the full width of 60 is kept. Narrowing to
// the canvas is left to FitCaption.
TEST(LayoutCaption, TextWiderThanTheWindowStartsLeftOfIt) {
    const FloatRect r = LayoutCaption(2, 60, 14, 36, 36, 1, 1);
    EXPECT_FLOAT_EQ(r.x, -12);
    EXPECT_FLOAT_EQ(r.width, 60);
}

TEST(CaptionFontStyle, BitsFromWeightAndFlags) {
    struct Case {
        int weight;
        unsigned char italic, underline, strikeout;
        int style;
    };
    // Bold is 1 and needs a weight above 40; italic adds 2, underline 4 and strikeout 8, so weight
    // 100 with all three flags gives 1 + 2 + 4 + 8 = 15.
    const Case cases[] = {
        {40, 0, 0, 0, 0},  {41, 0, 0, 0, 1},  {700, 0, 0, 0, 1}, {0, 1, 0, 0, 2},
        {0, 0, 1, 0, 4},   {0, 0, 0, 1, 8},   {100, 1, 1, 1, 15},
        {40, 2, 2, 2, 0},  // flags count only when exactly 1
    };
    auto entry = std::make_unique<IconEntry>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weight << " " << int(c.italic) << int(c.underline)
                                        << int(c.strikeout));
        // One entry serves all rows, so each row must set all four fields or a value from the row
        // before would leak in.
        entry->captionWeight = c.weight;
        entry->italic = c.italic;
        entry->underline = c.underline;
        entry->strikeout = c.strikeout;
        EXPECT_EQ(CaptionFontStyle(*entry), c.style);
    }
}

// A style reader that records the keys it is asked for.
struct RecordingStyle {
    std::vector<std::string> keys;
    ShellColor answer = 0x00FF8040u;
    // The returned reader holds a pointer to this object, so the object must stay alive and in
    // place while the reader is used.
    StyleColorReader Reader() {
        return [this](const char* key) {
            keys.push_back(key);
            return answer;
        };
    }
};

TEST(CaptionColours, SourceValueDecidesOwnStyleOrBlack) {
    struct Case {
        int source;
        const char* textKey;  // null: no style read
        const char* rectKey;
        uint32_t expected;
    };
    // A shell colour keeps red in its low byte, ARGB keeps blue there: 0x123456 has red 0x56,
    // green 0x34 and blue 0x12, and opaque alpha goes on top.
    const uint32_t own = 0xFF563412u;    // from the shell colour 0x123456
    const uint32_t style = 0xFF4080FFu;  // from the reader's 0xFF8040
    const Case cases[] = {
        {0, nullptr, nullptr, own},
        {1, "menu.title.textcolor:", "menu.title.color:", style},
        {2, "menu.frame.textcolor:", "menu.frame.color:", style},
        {3, "toolbar.textcolor:", "toolbar.color:", style},
        {4, "toolbar.label.textcolor:", "toolbar.label.color:", style},
        {5, nullptr, nullptr, 0xFF000000u},
        {-1, nullptr, nullptr, 0xFF000000u},
    };
    auto entry = std::make_unique<IconEntry>();
    entry->captionColor = 0x123456u;
    entry->rectColor = 0x123456u;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        entry->typeCapColor = c.source;
        entry->typeRectColor = c.source;
        // Fresh recorders for each row, so the key lists compared below prove exactly one read for
        // sources 1 to 4 and none for the others.
        RecordingStyle text, rect;
        EXPECT_EQ(CaptionTextArgb(*entry, text.Reader()), c.expected);
        EXPECT_EQ(CaptionRectArgb(*entry, rect.Reader()), c.expected);
        EXPECT_EQ(text.keys, c.textKey ? std::vector<std::string>{c.textKey} : std::vector<std::string>{});
        EXPECT_EQ(rect.keys, c.rectKey ? std::vector<std::string>{c.rectKey} : std::vector<std::string>{});
    }
}

TEST(CaptionColours, TextAndRectangleHaveTheirOwnSources) {
    auto entry = std::make_unique<IconEntry>();
    entry->captionColor = 0x0000FFu;  // red
    entry->typeCapColor = 0;
    entry->typeRectColor = 3;
    RecordingStyle style;
    style.answer = 0x00FFFFFFu;
    EXPECT_EQ(CaptionTextArgb(*entry, style.Reader()), 0xFFFF0000u);
    EXPECT_EQ(CaptionRectArgb(*entry, style.Reader()), 0xFFFFFFFFu);
    // Both calls share this recorder, so a single key shows that the text colour came from the
    // entry without touching the style.
    EXPECT_EQ(style.keys, std::vector<std::string>{"toolbar.color:"});
}

}  // namespace

// Only the upper end is limited, at 1024; zero and negative sizes pass through unchanged.
TEST(CaptionEmSize, StoredSizeUpToTheLargest) {
    struct Case {
        int32_t stored;
        float drawn;
    } cases[] = {{12, 12.0f}, {1, 1.0f}, {0, 0.0f}, {-5, -5.0f}, {1024, 1024.0f},
                 {1025, 1024.0f}, {2147483647, 1024.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(CaptionEmSize(c.stored), c.drawn);
    }
}

// The room is 68 - 2 * 2 = 64. A width of 64 is left alone, while 65 is cut to 64 and moved to x =
// 2; y and height stay. Any cut applies to angle 0 here, as the row at 30 degrees keeps its box.
TEST(FitCaption, AnUprightCaptionWiderThanTheCanvasSpansItFromBorderToBorder) {
    struct Case {
        const char* name;
        FloatRect laidOut;
        int32_t angle;
        bool cut;
        FloatRect expected;
    } cases[] = {
        {"fits", {10, 50, 40, 12}, 0, false, {10, 50, 40, 12}},
        {"exactly the room", {2, 50, 64, 12}, 0, false, {2, 50, 64, 12}},
        {"a pixel too wide", {1.5f, 50, 65, 12}, 0, true, {2, 50, 64, 12}},
        {"far too wide, centred off the canvas", {-100, 3, 268, 12}, 0, true, {2, 3, 64, 12}},
        {"turned captions keep their place", {-100, 3, 268, 12}, 30, false, {-100, 3, 268, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CaptionPlace place = FitCaption(c.laidOut, 68.0f, 2, c.angle);
        EXPECT_EQ(place.cut, c.cut);
        EXPECT_FLOAT_EQ(place.rect.x, c.expected.x);
        EXPECT_FLOAT_EQ(place.rect.y, c.expected.y);
        EXPECT_FLOAT_EQ(place.rect.width, c.expected.width);
        EXPECT_FLOAT_EQ(place.rect.height, c.expected.height);
    }
}

// Each unit is 10 wide here and the ellipsis 8: n units and the ellipsis
// take 10 n + 8.
TEST(UnitsBeforeEllipsis, TheMostThatFitWithTheEllipsisWithoutTrailingBlanksOrHalfPairs) {
    // Room 47 holds three units (38) but not four (48). Even the whole text is charged for the
    // ellipsis, so seven units need 78.
    const auto tenEach = [](std::size_t units) { return 10.0f * static_cast<float>(units) + 8.0f; };
    struct Case {
        const char* name;
        std::u16string text;
        float room;
        std::size_t expected;
    } cases[] = {
        {"a unit short of the next", u"Windows", 47.0f, 3},
        {"exactly four and the ellipsis", u"Windows", 48.0f, 4},
        {"just over four", u"Windows", 49.0f, 4},
        {"the whole text", u"Windows", 78.0f, 7},
        {"no room for a unit", u"Windows", 17.0f, 0},
        {"no room at all", u"Windows", 0.0f, 0},
        {"blanks before the cut go", u"Green  Leaf", 78.0f, 5},
        {"a pair is never split", u"ab\xD83D\xDE00" u"cd", 38.0f, 2},
        {"a whole pair stays", u"ab\xD83D\xDE00" u"cd", 48.0f, 4},
        {"empty", u"", 100.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the blanks row seven units fit, but the two trailing blanks are dropped, leaving 5.
        // In the first pair row three units fit, but the third is half of a surrogate pair, so the
        // answer falls back to 2.
        EXPECT_EQ(UnitsBeforeEllipsis(c.text, c.room, tenEach), c.expected);
    }
}
