#include "common/fixed_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

TEST(CopyText, CutsToTheBufferAndTerminates) {
    char buffer[5];
    EXPECT_TRUE(CopyText(buffer, "abcd"));
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_FALSE(CopyText(buffer, "abcdef"));
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_TRUE(CopyText(buffer, nullptr));
    EXPECT_STREQ(buffer, "");
}

TEST(AppendText, StopsAtTheBuffer) {
    char buffer[6] = "ab";
    EXPECT_TRUE(AppendText(buffer, "cd"));
    EXPECT_STREQ(buffer, "abcd");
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
    EXPECT_FALSE(EndsWithIgnoreCase("png", ".png"));
}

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
