/*
 * Checks the helpers that copy and append text in fixed-size char buffers, and those that measure,
 * compare and parse text. A text that does not fit is cut to the capacity less one, still
 * terminated, and reported as false. The bounded calls run on a buffer followed by guard bytes, so
 * a write past the stated capacity shows as a changed guard. The other tests use short literals
 * and tables of cases at the edges.
 */
#include "common/fixed_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

TEST(CopyText, CutsToTheBufferAndTerminates) {
    char buffer[5];
    EXPECT_TRUE(CopyText(buffer, "abcd"));
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_FALSE(CopyText(buffer, "abcdef"));
    EXPECT_STREQ(buffer, "abcd");
    // A null source counts as an empty text that fits, and it clears what the buffer held.
    EXPECT_TRUE(CopyText(buffer, nullptr));
    EXPECT_STREQ(buffer, "");
}

// A buffer of kCapacity bytes inside guard bytes that no copy may touch.
struct GuardedBuffer {
    static constexpr std::size_t kCapacity = 8;
    static constexpr char kGuard = '#';
    char bytes[kCapacity + 4];
    // The text part is filled as well, so a missing terminator is not hidden by a zero that
    // happened to be there.
    GuardedBuffer() { std::memset(bytes, kGuard, sizeof bytes); }
    char* text() { return bytes; }
    bool guardsIntact() const {
        for (std::size_t i = kCapacity; i < sizeof bytes; ++i) {
            if (bytes[i] != kGuard) return false;
        }
        return true;
    }
};

// Texts whose terminated length is capacity - 1, capacity and capacity + 1.
TEST(CopyTextBounded, FitsUpToTheTerminatorAndNeverWritesPastTheBuffer) {
    // With a capacity of 8 the lengths are 6, 7, 8 and 9. Seven characters and the terminator fill
    // the buffer exactly; eight are cut to seven.
    constexpr std::size_t capacity = GuardedBuffer::kCapacity;
    struct Case {
        std::size_t length;
        bool fits;
    } cases[] = {{capacity - 2, true}, {capacity - 1, true}, {capacity, false}, {capacity + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string source(c.length, 'x');
        GuardedBuffer buffer;
        EXPECT_EQ(CopyTextBounded(buffer.text(), capacity, source.c_str()), c.fits);
        EXPECT_EQ(std::string(buffer.text()), source.substr(0, capacity - 1));
        EXPECT_TRUE(buffer.guardsIntact());
    }
}

TEST(AppendTextBounded, FitsUpToTheTerminatorAndNeverWritesPastTheBuffer) {
    constexpr std::size_t capacity = GuardedBuffer::kCapacity;
    struct Case {
        std::size_t added;  // to the 3 bytes already there
        bool fits;
    } cases[] = {{capacity - 5, true}, {capacity - 4, true}, {capacity - 3, false}, {capacity - 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added);
        GuardedBuffer buffer;
        // Four bytes, to bring the terminator along. Three characters in use leave room for four
        // more, as 3 + 4 + 1 = 8; a fifth is cut off and the call returns false.
        std::memcpy(buffer.text(), "abc", 4);
        const std::string added(c.added, 'x');
        EXPECT_EQ(AppendTextBounded(buffer.text(), capacity, added.c_str()), c.fits);
        EXPECT_EQ(std::string(buffer.text()), ("abc" + added).substr(0, capacity - 1));
        EXPECT_TRUE(buffer.guardsIntact());
    }
}

TEST(AppendTextBounded, TerminatesADestinationThatHadNoTerminator) {
    GuardedBuffer buffer;
    // With no terminator in the buffer, the search for the end of the text has to stop at the
    // capacity. Nothing is appended, and the last byte becomes the terminator, leaving seven
    // characters.
    std::memset(buffer.text(), 'x', GuardedBuffer::kCapacity);
    EXPECT_FALSE(AppendTextBounded(buffer.text(), GuardedBuffer::kCapacity, "ab"));
    EXPECT_EQ(std::string(buffer.text()), std::string(GuardedBuffer::kCapacity - 1, 'x'));
    EXPECT_TRUE(buffer.guardsIntact());
}

TEST(AppendText, StopsAtTheBuffer) {
    char buffer[6] = "ab";
    EXPECT_TRUE(AppendText(buffer, "cd"));
    EXPECT_STREQ(buffer, "abcd");
    // Of the four characters just one fits: "abcd", "e" and the terminator make six bytes.
    EXPECT_FALSE(AppendText(buffer, "efgh"));
    EXPECT_STREQ(buffer, "abcde");
}

TEST(FitsBuffer, CountsTheTerminator) {
    EXPECT_TRUE(FitsBuffer("abc", 4));
    EXPECT_FALSE(FitsBuffer("abcd", 4));
    EXPECT_TRUE(FitsBuffer(std::string(259, 'x').c_str(), 260));
    EXPECT_FALSE(FitsBuffer(std::string(260, 'x').c_str(), 260));
}

TEST(TextCompare, IgnoresAsciiCase) {
    EXPECT_TRUE(EqualsIgnoreCase("@KVShowPlugins", "@kvshowplugins"));
    EXPECT_FALSE(EqualsIgnoreCase("@KVShowPlugins", "@KVShowPlugins extra"));
    EXPECT_TRUE(EndsWithIgnoreCase("C:\\Pics\\Logo.PNG", ".png"));
    // The text is shorter than the ending, so the comparison must not start before its first
    // character.
    EXPECT_FALSE(EndsWithIgnoreCase("png", ".png"));
}

// Leading blanks and one sign are accepted and reading stops at the first character that is no
// digit, so "48px" gives 48 and "--1" gives 0. Values out of range stop at INT_MAX or INT_MIN.
TEST(ParseDecimal, ReadsLikeAtoiWithoutOverflow) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"", 0},          {" ", 0},      {"+", 0},         {"--1", 0},   {"abc", 0},
        {"48px", 48},     {"px", 0},     {"  -12x", -12},  {"+7", 7},    {"\t3", 3},
        {"99999999999", INT_MAX},        {"-99999999999", INT_MIN},      {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseDecimal(c.text), c.value);
    }
}
