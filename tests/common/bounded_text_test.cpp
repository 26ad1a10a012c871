/*
 * Checks BoundedText against the plain char buffer of the same size, which serves as the reference
 * for cutting and cleaning. Most cases sit around the capacity, where an error of one would show.
 * The rest cover null sources, a text copied or appended from its own storage, and comparison by
 * content.
 */
#include "common/bounded_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Small enough to reach the limit with short literals: seven characters and the terminating null.
constexpr std::size_t kBytes = 8;
using Small = BoundedText<kBytes>;

// The same cut as a copy into a buffer of the same size.
std::string CopiedIntoBuffer(const std::string& source) {
    char buffer[kBytes];
    CopyText(buffer, source.c_str());
    return buffer;
}

TEST(BoundedText, CopiesAreCutAsIntoABufferOfItsSize) {
    struct Case {
        std::size_t length;
        bool fits;
    } cases[] = {{0, true}, {kBytes - 2, true}, {kBytes - 1, true}, {kBytes, false},
                 {kBytes + 1, false}, {1000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string source;
        // Neighbouring letters differ, so a shifted or misplaced cut changes the result.
        for (std::size_t i = 0; i < c.length; ++i) source.push_back(static_cast<char>('a' + i % 26));
        Small text;
        EXPECT_EQ(CopyText(text, source.c_str()), c.fits);
        EXPECT_EQ(std::string(text.c_str()), CopiedIntoBuffer(source));
        EXPECT_EQ(text.Length(), std::min(c.length, kBytes - 1));
        EXPECT_EQ(text.c_str()[text.Length()], '\0');
    }
    // The text holds abc first, so the checks show that a null source empties it and still counts
    // as fitting.
    Small text;
    CopyText(text, "abc");
    EXPECT_TRUE(CopyText(text, nullptr));
    EXPECT_TRUE(text.Empty());
    EXPECT_STREQ(text, "");
}

// A failed append keeps what fits: abc plus defgh needs eight characters, so the h is dropped and
// false is returned. Adding an empty or null text succeeds, even when the text is already full.
TEST(BoundedText, AppendsStopAtTheSameLimit) {
    struct Case {
        const char* start;
        const char* added;
        const char* result;
        bool fits;
    } cases[] = {
        {"abc", "defg", "abcdefg", true},    // capacity - 1 in all
        {"abc", "defgh", "abcdefg", false},  // capacity
        {"abc", "defghi", "abcdefg", false}, // capacity + 1
        {"abcdefg", "", "abcdefg", true},
        {"abcdefg", "h", "abcdefg", false},
        {"", nullptr, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        Small text;
        CopyText(text, c.start);
        EXPECT_EQ(AppendText(text, c.added), c.fits);
        EXPECT_STREQ(text, c.result);
    }
}

TEST(BoundedText, StorableCopiesMatchTheBufferForm) {
    const char* const sources[] = {
        "",         " \t",        "plain",     " lead",      "trail \t",   "a\r\nb",
        "abcdef g", "abcdefg h",  "abcdef  x", "\r\n\r\nabc", "abc\r\n",    nullptr,
    };
    for (const char* source : sources) {
        SCOPED_TRACE(source ? source : "(null)");
        char buffer[kBytes];
        const bool bufferFits = CopyStorableText(buffer, source);
        Small text;
        EXPECT_EQ(CopyStorableText(text, source), bufferFits);
        EXPECT_STREQ(text, buffer);
        EXPECT_TRUE(IsStorableText(text));

        // Here the source is cut to seven characters before it is cleaned, unlike the direct copy
        // above, so the two in-place forms are compared only with each other.
        Small inPlace;
        char raw[kBytes];
        CopyText(raw, source);
        CopyText(inPlace, source);
        MakeStorableText(inPlace);
        MakeStorableText(raw);
        EXPECT_STREQ(inPlace, raw);
    }
}

// Source and destination share storage here, so a copy that overwrote characters before reading
// them would fail.
TEST(BoundedText, ATextCopiedFromItselfStaysWhole) {
    Small text;
    CopyText(text, "  ab\ncd");
    EXPECT_TRUE(CopyStorableText(text, text.c_str()));
    EXPECT_STREQ(text, "ab cd");
    EXPECT_TRUE(CopyText(text, text.c_str() + 1));
    EXPECT_STREQ(text, "b cd");
    // Four characters appended to themselves make eight, one over the limit, so the last d is
    // lost.
    EXPECT_FALSE(AppendText(text, text.c_str()));
    EXPECT_STREQ(text, "b cdb c");  // cut to the limit
}

TEST(BoundedText, ComparesByContent) {
    Small left, right;
    CopyText(left, "same");
    CopyText(right, "same");
    EXPECT_TRUE(left == right);
    EXPECT_TRUE(left == std::string("same"));
    EXPECT_TRUE(std::string("same") == right);
    CopyText(right, "samE");
    EXPECT_TRUE(left != right);
    // A mere prefix must not compare equal: sam is the start of same.
    EXPECT_TRUE(left != std::string("sam"));
}

}  // namespace
