// The settings file formatted into storage kept from one save to the next.
#include "icons/settings_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/fixed_text.h"
#include "state/global_settings.h"

namespace {

// Icons whose texts differ in length from one to the next, the longest
// filling their fields, so that a shorter file written over a longer one
// would show any byte left behind.
IconSet Icons(int count, int seed) {
    IconSet icons(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        IconEntry& icon = icons[static_cast<size_t>(i)];
        CopyText(icon.cmd, ("C:\\Tools\\program" + std::to_string(seed) + "-" + std::to_string(i) + ".exe").c_str());
        // The remainder stays below LongText::kBytes, and the seed shifts it, so the same icon
        // gets another length in another set: icon 0 has 1 character with seed 1 and 4 with seed
        // 4.
        const size_t argumentLength = static_cast<size_t>((i * 977 + seed) % LongText::kBytes);
        CopyText(icon.arguments, std::string(argumentLength, static_cast<char>('a' + i % 26)).c_str());
        CopyText(icon.caption, ("Program " + std::to_string(i)).c_str());
        CopyText(icon.captionFont, "Arial");
        // Icon 0 lands at minus the seed, so negative positions are formatted too; with seed 4,
        // icons 0 and 1 get -4 and 33.
        icon.x = i * 37 - seed;
        icon.y = i * 53;
        icon.size = 32 + seed;
        icon.manageCdrom = static_cast<unsigned char>(i % 2);
        CopyText(icon.secondIcon, "D:\\empty.ico");
    }
    return icons;
}

TEST(SettingsText, ReusedStorageGivesTheBytesOfAFreshFormat) {
    GlobalSettings settings{};
    settings.dblClick = 1;
    settings.snapDistance = 8;
    // The order of the rows matters, since each case formats over what the one before it left: 3
    // icons after 300, then none, then 700 twice.
    struct Case {
        const char* name;
        int icons, seed;
        bool layered;
    } cases[] = {
        {"a large set", 300, 1, true},
        {"a small set after it", 3, 2, false},
        {"no icons", 0, 3, true},
        {"a larger set than before", 700, 4, false},
        {"the same set again", 700, 4, false},
    };
    // Declared outside the loop so that its storage passes from case to case; a new one for each
    // case would test no reuse.
    SettingsText text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IconSet icons = Icons(c.icons, c.seed);
        const std::string fresh = FormatSettingsFile(settings, icons, c.layered);
        const std::string_view reused = FormatSettingsInto(text, settings, icons, c.layered);
        // Comparing whole strings checks the length as well, so a tail left from a longer file
        // fails here.
        EXPECT_EQ(std::string(reused), fresh);
        EXPECT_EQ(reused.data(), text.View().data());
        EXPECT_GE(text.Capacity(), reused.size());
    }
}

TEST(SettingsText, StorageGrowsOnlyForALargerFile) {
    GlobalSettings settings{};
    const IconSet large = Icons(400, 7), small = Icons(5, 8);
    SettingsText text;
    FormatSettingsInto(text, settings, large, true);
    // Taken after the larger set, so neither set should need more room later.
    const size_t warm = text.Capacity();
    const char* storage = text.View().data();
    for (int save = 0; save < 3; ++save) {
        FormatSettingsInto(text, settings, small, true);
        FormatSettingsInto(text, settings, large, true);
    }
    EXPECT_EQ(text.Capacity(), warm);
    // The address shows a reallocation that ends at the same capacity, which the check above would
    // miss.
    EXPECT_EQ(text.View().data(), storage);
}

}  // namespace
