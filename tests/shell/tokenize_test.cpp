/*
 * Checks the helpers that take command text apart: SplitCommandWords copies the leading words and
 * the remaining text into the caller's buffers, and ContainsIgnoreCase looks for one text inside
 * another. The splitting tables go through SplitThree, which asks for three words and returns the
 * results as strings. The splitter is told no buffer size, so each buffer passed to it must hold
 * kTokenBytes.
 */
#include "tokenize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Split {
    int found;
    std::vector<std::string> words;
    std::string rest;
};

Split SplitThree(const char* text) {
    // Static because four buffers of kTokenBytes are a lot for the stack. The next call overwrites
    // them, so the results are copied into the Split.
    static char buffers[3][kTokenBytes];
    static char rest[kTokenBytes];
    // A slot the splitter leaves untouched would show up as z's; slots without a word must come
    // back empty.
    for (auto& buffer : buffers) std::fill(std::begin(buffer), std::end(buffer), 'z');
    char* tokens[3] = {buffers[0], buffers[1], buffers[2]};
    Split split;
    split.found = SplitCommandWords(text, tokens, 3, rest);
    for (char* token : tokens) split.words.push_back(token);
    split.rest = rest;
    return split;
}

TEST(SplitCommandWords, SplitsWordsAndKeepsTheRest) {
    // Blanks ahead of a word or of the rest are skipped, but those inside and after the rest stay,
    // as in "Caption Hello  World ". Quotes hold a word together and are dropped from it, yet are
    // kept in the rest.
    struct Case {
        const char* text;
        int found;
        const char* words[3];
        const char* rest;
    } cases[] = {
        {"@Quillet Size 3 48", 3, {"@Quillet", "Size", "3"}, "48"},
        {"@Quillet Set 0 Caption Hello  World ", 3, {"@Quillet", "Set", "0"}, "Caption Hello  World "},
        {"  @Quillet \t Toggle\t\t2   Snap", 3, {"@Quillet", "Toggle", "2"}, "Snap"},
        {"@Quillet About", 2, {"@Quillet", "About", ""}, ""},
        {"@Quillet", 1, {"@Quillet", "", ""}, ""},
        {"", 0, {"", "", ""}, ""},
        {"   \t ", 0, {"", "", ""}, ""},
        {"a b c", 3, {"a", "b", "c"}, ""},
        {"a b c   ", 3, {"a", "b", "c"}, ""},
        {"\"two words\" b c d", 3, {"two words", "b", "c"}, "d"},
        {"a \"\" c d", 3, {"a", "", "c"}, "d"},  // an empty quoted word is a word
        {"a \"unclosed quote", 2, {"a", "unclosed quote", ""}, ""},
        {"a b c \"quoted rest\"", 3, {"a", "b", "c"}, "\"quoted rest\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Split split = SplitThree(c.text);
        EXPECT_EQ(split.found, c.found);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(split.words[i], c.words[i]) << "word " << i;
        EXPECT_EQ(split.rest, c.rest);
    }
}

TEST(SplitCommandWords, CutsOverlongWordsAndRestAt4095Bytes) {
    // The 1905 bytes too many are dropped, not carried over: the third word is still "1".
    std::string longWord(6000, 'w');
    std::string text = "@Quillet " + longWord + " 1 " + std::string(5000, 'r');
    Split split = SplitThree(text.c_str());
    EXPECT_EQ(split.found, 3);
    EXPECT_EQ(split.words[1], std::string(4095, 'w'));
    EXPECT_EQ(split.words[2], "1");
    EXPECT_EQ(split.rest, std::string(4095, 'r'));
}

TEST(SplitCommandWords, TakesNullTextAndMissingBuffers) {
    EXPECT_EQ(SplitThree(nullptr).found, 0);
    char word[kTokenBytes];
    // A word without a buffer is counted but not stored, so the result is 2 both here and when the
    // whole array is null.
    char* tokens[2] = {word, nullptr};
    EXPECT_EQ(SplitCommandWords("one two three", tokens, 2, nullptr), 2);
    EXPECT_STREQ(word, "one");
    EXPECT_EQ(SplitCommandWords("one two", nullptr, 2, nullptr), 2);
}

TEST(ContainsIgnoreCase, IsASubstringTestIgnoringAsciiCase) {
    // In "aaab" the match at the first letter fails on the third, and the search has to start
    // again from the second to find "aab". An empty needle is found, while null on either side
    // gives false.
    struct Case {
        const char* text;
        const char* needle;
        bool expected;
    } cases[] = {
        {"@Quillet Size 0 48", "@Quillet", true},
        {"@quillet about", "@Quillet", true},
        {"say @QUILLET", "@Quillet", true},
        {"@Quille", "@Quillet", false},
        {"", "@Quillet", false},
        {"anything", "", true},
        {"\xc4pfel", "\xe4pfel", false},  // only ASCII letters fold
        {"aaab", "aab", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ContainsIgnoreCase(c.text, c.needle), c.expected);
    }
    EXPECT_FALSE(ContainsIgnoreCase(nullptr, "a"));
    EXPECT_FALSE(ContainsIgnoreCase("a", nullptr));
}

}  // namespace
