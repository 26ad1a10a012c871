#include "window/present_alpha.h"

#include <gtest/gtest.h>

// The level is opacity in percent; drawing keeps it within 10..100 whatever
// was stored, and only undocked icons with the switch on are blended.
TEST(PresentedConstantAlpha, LevelAsOpacityWithinItsRange) {
    struct Case {
        int32_t stored;
        int drawn;
        int alpha;
    } cases[] = {
        {100, 100, 255}, {60, 60, 153}, {10, 10, 26}, {0, 10, 26},
        {500, 100, 255}, {-7, 10, 26},  {50, 50, 128}, {INT32_MIN, 10, 26},
        {INT32_MAX, 100, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(DrawnTransparencyLevel(c.stored), c.drawn);
        EXPECT_EQ(PresentedConstantAlpha(true, c.stored, false), c.alpha);
        EXPECT_EQ(PresentedConstantAlpha(false, c.stored, false), 255);
        EXPECT_EQ(PresentedConstantAlpha(true, c.stored, true), 255);
    }
}
