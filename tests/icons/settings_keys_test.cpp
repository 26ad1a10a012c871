#include "icons/settings_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(IconKeys, TheCommandComesFirstAndOnlyOnce) {
    EXPECT_STREQ(kIconKeys[0].suffix, "cmd:");
    EXPECT_EQ(kIconKeys[0].readWhen, ReadWhen::kFirst);
    EXPECT_EQ(kIconKeys[0].kind, KeyKind::kText);
    for (std::size_t i = 1; i < kIconKeyCount; ++i) {
        SCOPED_TRACE(kIconKeys[i].suffix);
        EXPECT_NE(kIconKeys[i].readWhen, ReadWhen::kFirst);
    }
    // Every block ends with its "RotateFlip:" line.
    EXPECT_STREQ(kIconKeys[kIconKeyCount - 1].suffix, "RotateFlip:");
}

TEST(IconKeys, SuffixesAreDistinctKeysWithTheirLengths) {
    std::set<std::string> seen;
    std::size_t longest = 0;
    for (const IconKey& key : kIconKeys) {
        SCOPED_TRACE(key.suffix);
        ASSERT_NE(key.suffix, nullptr);
        const std::size_t length = std::strlen(key.suffix);
        EXPECT_EQ(key.suffixLength, length);
        ASSERT_GT(length, 1u);
        EXPECT_EQ(key.suffix[length - 1], ':');
        EXPECT_EQ(std::strpbrk(key.suffix, " \t\r\n"), nullptr);
        EXPECT_TRUE(seen.insert(key.suffix).second);
        if (length > longest) longest = length;
    }
    EXPECT_EQ(longest, kLongestIconKeySuffix);
}

// Each row reaches a stored member of its own: changing the member a row
// names changes the stored settings, and no two rows name one member.
TEST(IconKeys, EachRowNamesOneStoredMemberOfItsOwn) {
    const IconEntry blank{};
    IconEntry all{};
    for (const IconKey& key : kIconKeys) {
        SCOPED_TRACE(key.suffix);
        IconEntry one{};
        IconEntry before = all;
        const auto change = [&](IconEntry& entry) {
            switch (key.kind) {
                case KeyKind::kText: ASSERT_TRUE(key.text.assign(entry, "x")); break;
                case KeyKind::kDecimal:
                case KeyKind::kSizeText: entry.*key.number = 7; break;
                case KeyKind::kColor: entry.*key.color = 0x00102030; break;
                case KeyKind::kFlagWord:
                case KeyKind::kFlagNumber: entry.*key.flag = 1; break;
            }
        };
        change(one);
        change(all);
        EXPECT_FALSE(SameStoredSettings(one, blank));
        // A member that an earlier row already changed would not change again.
        EXPECT_FALSE(SameStoredSettings(all, before));
    }
}

// Each text row states its field's size, and the field holds exactly that:
// a text of capacity - 1 bytes whole, longer ones cut to it.
TEST(IconKeys, TextFieldsHoldTheirSizeLessTheTerminator) {
    for (const IconKey& key : kIconKeys) {
        if (key.kind != KeyKind::kText) continue;
        SCOPED_TRACE(key.suffix);
        EXPECT_TRUE(key.fieldBytes == kPathBytes || key.fieldBytes == kLongTextBytes);
        const std::size_t capacity = key.fieldBytes;
        struct Case {
            std::size_t length;
            bool fits;
        } cases[] = {{0, true}, {capacity - 2, true}, {capacity - 1, true}, {capacity, false},
                     {capacity + 1, false}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.length);
            IconEntry entry{};
            const std::string text(c.length, 'a');
            EXPECT_EQ(key.text.assign(entry, text.c_str()), c.fits);
            EXPECT_EQ(std::string(key.text.get(entry)), text.substr(0, capacity - 1));
            EXPECT_EQ(TextLength(key, entry), std::min(c.length, capacity - 1));

            IconEntry stored{};
            EXPECT_EQ(key.text.assignStorable(stored, text.c_str()), c.fits);
            EXPECT_EQ(std::string(key.text.get(stored)), text.substr(0, capacity - 1));
        }
    }
}

TEST(IconKeys, StorableAssignmentDropsWhatTheFileCannotCarry) {
    for (const IconKey& key : kIconKeys) {
        if (key.kind != KeyKind::kText) continue;
        SCOPED_TRACE(key.suffix);
        IconEntry entry{};
        key.text.assignStorable(entry, " \tone\r\ntwo \t");
        EXPECT_STREQ(key.text.get(entry), "one  two");
        // Cut inside trailing blanks: the blanks before the cut go too.
        const std::string cutInBlanks = std::string(key.fieldBytes - 3, 'b') + "    tail";
        key.text.assignStorable(entry, cutInBlanks.c_str());
        EXPECT_EQ(std::string(key.text.get(entry)), std::string(key.fieldBytes - 3, 'b'));
    }
}

}  // namespace
