/*
 * Pins down which command verbs can lead to a save of the settings: four must answer false and ten
 * true, and a failure prints the verb's number.
 */
#include "plugin/autosave.h"

#include <gtest/gtest.h>

namespace {

TEST(VerbMaySaveChange, OnlyVerbsThatChangeNothingStoredAreLeftOut) {
    for (Verb verb : {Verb::kNone, Verb::kAbout, Verb::kCdromOpen, Verb::kRc}) {
        EXPECT_FALSE(VerbMaySaveChange(verb)) << static_cast<int>(verb);
    }
    for (Verb verb : {Verb::kAlpha, Verb::kAddIcon, Verb::kDelIcon, Verb::kSize, Verb::kToggle,
                      Verb::kSet, Verb::kCap, Verb::kCapColor, Verb::kClear, Verb::kSnapIcons}) {
        EXPECT_TRUE(VerbMaySaveChange(verb)) << static_cast<int>(verb);
    }
}

}  // namespace
