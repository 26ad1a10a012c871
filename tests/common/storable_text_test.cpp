#include "common/storable_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(StorableText, TrimsBlanksAndTabsAndTurnsLineBreaksIntoBlanks) {
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"abc ", "abc"},
        {"abc\t", "abc"},
        {" \t abc", "abc"},
        {"\rabc", "abc"},
        {"\nabc\r\n", "abc"},
        {"a\r\nb", "a  b"},
        {"a \t b", "a \t b"},
        {"a\rb\nc", "a b c"},
        {" \r\n\t ", ""},
        {"# not a comment: kept", "# not a comment: kept"},
        {"\x80\xA0\xFF \xFF", "\x80\xA0\xFF \xFF"},
        {"\xA0", "\xA0"},      // only ASCII blanks go
        {"a\v\f", "a\v\f"},    // the reader keeps these
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        char copied[64] = "stale";
        EXPECT_TRUE(CopyStorableText(copied, c.given));
        EXPECT_STREQ(copied, c.stored);
        char inPlace[64];
        std::strcpy(inPlace, c.given);
        MakeStorableText(inPlace);
        EXPECT_STREQ(inPlace, c.stored);
        EXPECT_TRUE(IsStorableText(c.stored));
        EXPECT_EQ(IsStorableText(c.given), std::strcmp(c.given, c.stored) == 0);
    }
    char buffer[8] = "stale";
    EXPECT_TRUE(CopyStorableText(buffer, nullptr));
    EXPECT_STREQ(buffer, "");
    EXPECT_TRUE(IsStorableText(nullptr));
}

// A text is cut to its field before the blanks at its end are dropped, so a
// cut text never ends in a blank; leading blanks take no room.
TEST(StorableText, CutsToTheFieldAndThenTrims) {
    struct Case {
        std::string given;
        std::string stored;
        bool fits;
    } cases[] = {
        {"abcdefg", "abcdefg", true},
        {"abcdefgh", "abcdefg", false},
        {"abc efgh", "abc efg", false},
        {"abcdef gh", "abcdef", false},
        {"abc   \t  x", "abc", false},
        {"   abcdefg", "abcdefg", true},
        {"abcdefg   ", "abcdefg", false},
        {"ab\r\nefgh", "ab  efg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        char field[8];
        EXPECT_EQ(CopyStorableText(field, c.given.c_str()), c.fits);
        EXPECT_EQ(std::string(field), c.stored);
    }

    // The 4,095-byte field of a broadcast cut at a blank.
    static char caption[4096];
    const std::string cut = std::string(4094, 'x') + " tail";
    EXPECT_FALSE(CopyStorableText(caption, cut.c_str()));
    EXPECT_EQ(std::string(caption), std::string(4094, 'x'));

    // In place, an unterminated buffer is read no further than its last byte.
    char full[4] = {'a', 'b', ' ', 'c'};
    MakeStorableText(full);
    EXPECT_STREQ(full, "ab");
}

}  // namespace
