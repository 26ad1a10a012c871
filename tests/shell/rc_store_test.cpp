/*
 * Writes small settings files to disk and reads them back through the Rc functions, checking key
 * matching, the conversion to text, int, bool and colour, and the cache behind them. That cache
 * and the stamp function are shared by the whole process, so the fixture resets them around a
 * test. Where a test rewrites its file under the same path, it either clears the cache first or
 * relies on a changed stamp. The last test parses texture descriptions and needs no file.
 */
#include "rc_store.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/texture_item.h"

namespace {

// A settings file of its own for each test, removed afterwards; the readers'
// cache is cleared on both sides so that no test sees another's file.
class RcFile : public ::testing::Test {
protected:
    // The process id keeps parallel runs apart and the counter keeps tests within one run apart.
    // No file is created here, so a test that writes nothing reads from a missing one.
    void SetUp() override {
        static int counter = 0;
        path_ = "/tmp/korvane-rc-test-" + std::to_string(getpid()) + "-" +
                std::to_string(++counter) + ".rc";
        RcClearCache();
    }
    void TearDown() override {
        std::remove(path_.c_str());
        // Null puts the real stamp function back; otherwise a fake one set by a test would decide
        // for later tests when a file counts as changed.
        RcSetFileStampFunction(nullptr);
        RcClearCache();
    }
    void Write(const std::string& text) {
        // Binary mode keeps the bytes as given, which the tests with \r\n endings and NUL bytes
        // depend on.
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    // Returning a std::string copies the text at once, because the pointer from RcReadString holds
    // just until the next read.
    std::string Read(const char* key, const char* defaultText = "<default>") {
        return RcReadString(path_.c_str(), key, defaultText);
    }
    const char* Path() const { return path_.c_str(); }

private:
    std::string path_;
};

TEST_F(RcFile, FindsKeysAsTheShellMatchesThem) {
    // The caption key stands twice and the first one wins, so its empty value is returned and not
    // "second". Line endings are mixed and the last line has none, so neither may end up in a
    // value.
    Write("! a comment: not a key\r\n"
          "# another: comment\r\n"
          "Toolbar.FontHeight: 12\r\n"
          "  menu.title.font:   Liberation Sans   \r\n"
          "quillet.icon1.cmd: C:\\Program Files\\a.exe\r\n"
          "quillet.icon1.caption:\r\n"
          "quillet.icon1.caption: second\r\n"
          "borderWidth:3\n"
          "tabbed:\tvalue\t\n"
          "no colon on this line\n"
          "last: without newline");
    struct Case {
        const char* key;
        const char* expected;
    } cases[] = {
        {"toolbar.fontHeight", "12"},         // without its colon, any case
        {"TOOLBAR.FONTHEIGHT:", "12"},        // with it
        {"menu.title.font:", "Liberation Sans"},  // blanks around the value go
        {"quillet.icon1.cmd:", "C:\\Program Files\\a.exe"},  // later colons are value
        {"quillet.icon1.caption:", ""},       // present and empty: the empty text
        {"borderWidth:", "3"},
        {"tabbed:", "value"},
        {"last:", "without newline"},
        {"! a comment:", "<default>"},
        {"# another:", "<default>"},
        {"no colon on this line", "<default>"},
        {"missing:", "<default>"},
        {"", "<default>"},
        {"toolbar", "<default>"},             // a prefix of a key is another key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Read(c.key), c.expected);
    }
}

TEST_F(RcFile, MissingFileOrNoFileGivesDefaults) {
    EXPECT_EQ(Read("anything:"), "<default>");
    // A null file name gives the caller's default, and a null default comes back as the empty
    // text, so the caller does not receive a null pointer.
    EXPECT_STREQ(RcReadString(nullptr, "key:", "fallback"), "fallback");
    EXPECT_STREQ(RcReadString("", "key:", nullptr), "");
    EXPECT_EQ(RcReadInt(Path(), "anything:", 7), 7);
    EXPECT_TRUE(RcReadBool(Path(), "anything:", true));
    EXPECT_EQ(RcReadColor(Path(), "anything:", "#102030"), 0x302010u);
}

// One sign may stand before the digits, and reading stops at the first character that is not a
// digit: "48px" gives 48 and "0x10" gives 0. Values too large for an int stop at its limits.
// Without a digit straight after the optional sign, as in "--1", the default -1 is returned.
TEST_F(RcFile, ReadIntTakesSignAndDigitsOrGivesTheDefault) {
    struct Case {
        const char* value;
        int expected;
    } cases[] = {
        {"12", 12},           {"+7", 7},           {"-3", -3},      {"48px", 48},
        {"007", 7},           {"2147483647", 2147483647}, {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
        {"", -1},             {"px", -1},          {"+", -1},       {"-", -1},
        {"--1", -1},          {"+-1", -1},         {"0x10", 0},     {". 5", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Write(std::string("n: ") + c.value + "\n");
        // "n: 12" and "n: +7" have the same length and may be written within one clock tick, so
        // the stamp might not show the change. Clearing the cache forces a new parse.
        RcClearCache();
        EXPECT_EQ(RcReadInt(Path(), "n:", -1), c.expected);
    }
}

TEST_F(RcFile, ReadBoolTakesThreePairsOfWordsAndDigits) {
    struct Case {
        const char* value;
        int expected;  // -1: the default
    } cases[] = {
        {"true", 1}, {"TRUE", 1}, {"Yes", 1}, {"on", 1},  {"1", 1},
        {"false", 0}, {"False", 0}, {"NO", 0}, {"off", 0}, {"0", 0},
        {"", -1},    {"truth", -1}, {"2", -1}, {"y", -1}, {"true false", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Write(std::string("b: ") + c.value + "\n");
        RcClearCache();
        // Each value is read with both defaults: a known word must win over the opposite default,
        // and an unknown one must give back whichever default was passed.
        bool expectedWithTrue = c.expected == -1 ? true : c.expected == 1;
        bool expectedWithFalse = c.expected == -1 ? false : c.expected == 1;
        EXPECT_EQ(RcReadBool(Path(), "b:", true), expectedWithTrue);
        EXPECT_EQ(RcReadBool(Path(), "b:", false), expectedWithFalse);
    }
}

// "#123456" has red 0x12, green 0x34 and blue 0x56, which gives 0x563412. The short form doubles
// each digit, so "#abc" reads as AA, BB, CC and gives 0xCCBBAA. The hash is required, and so are
// exactly three or six hex digits.
TEST_F(RcFile, ReadColorGivesRedInTheLowestByte) {
    struct Case {
        const char* value;
        uint32_t expected;
    } cases[] = {
        {"#FF0000", 0x0000FFu}, {"#00ff00", 0x00FF00u}, {"#0000FF", 0xFF0000u},
        {"#123456", 0x563412u}, {"#abc", 0xCCBBAAu},    {"#F00", 0x0000FFu},
        // unreadable: the default text "#010203"
        {"", 0x030201u},        {"red", 0x030201u},     {"#12345", 0x030201u},
        {"#1234567", 0x030201u}, {"#GG0000", 0x030201u}, {"123456", 0x030201u},
        {"#12 456", 0x030201u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Write(std::string("c: ") + c.value + "\n");
        RcClearCache();
        EXPECT_EQ(RcReadColor(Path(), "c:", "#010203"), c.expected);
    }
    // A default that cannot be read either gives black.
    EXPECT_EQ(RcReadColor(Path(), "missing:", "white"), 0u);
    EXPECT_EQ(RcReadColor(Path(), "missing:", nullptr), 0u);
}

TEST_F(RcFile, ParsesOnceForManyReads) {
    std::string text;
    for (int i = 1; i <= 1000; ++i) text += "key" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    Write(text);
    // The counter runs on through the whole process, so just the difference means something: a
    // thousand reads may add one parse.
    unsigned before = RcParseCount();
    for (int i = 1; i <= 1000; ++i) {
        std::string key = "key" + std::to_string(i) + ":";
        ASSERT_EQ(RcReadInt(Path(), key.c_str(), 0), i);
    }
    EXPECT_EQ(RcParseCount() - before, 1u);
}

// The stamp stands in for the file system's time and size, so the test
// decides when the file counts as changed.
uint64_t g_fakeStamp = 1;
// Opening the file lets a removed one still be reported as missing. The size stays 0, so a change
// of g_fakeStamp is the one sign of an edit.
bool FakeStamp(const char* file, uint64_t* stamp, uint64_t* size) {
    std::FILE* opened = std::fopen(file, "rb");
    if (!opened) return false;
    std::fclose(opened);
    *stamp = g_fakeStamp;
    *size = 0;
    return true;
}

TEST_F(RcFile, ReadsAgainWhenTheFileChangesAndOnlyThen) {
    RcSetFileStampFunction(FakeStamp);
    g_fakeStamp = 1;
    Write("size: 32\n");
    EXPECT_EQ(Read("size:"), "32");
    unsigned before = RcParseCount();

    Write("size: 48\n");  // same stamp: the cached value stands
    EXPECT_EQ(Read("size:"), "32");
    EXPECT_EQ(RcParseCount(), before);

    g_fakeStamp = 2;  // the edit is seen by the next read
    EXPECT_EQ(Read("size:"), "48");
    EXPECT_EQ(RcParseCount(), before + 1);

    std::remove(Path());  // gone: defaults again
    EXPECT_EQ(Read("size:"), "<default>");
}

TEST_F(RcFile, SeesAnEditOnDiskWithTheRealStamp) {
    Write("caption: old\n");
    EXPECT_EQ(Read("caption:"), "old");
    // The file grows from 13 to 19 bytes, so the size gives the edit away even when both writes
    // get the same time. The cache is deliberately not cleared here.
    Write("caption: brand new\n");  // another size, whatever the clock's resolution
    EXPECT_EQ(Read("caption:"), "brand new");
}

TEST_F(RcFile, JunkLinesDoNotHideTheKeysAroundThem) {
    std::string text = "before: 1\n";
    text += std::string(100000, 'x') + ": long\n";
    // The length is passed because a string built from the bare literal would end at the NUL; the
    // 14 bytes include the NUL and the newline.
    text += std::string("nul\0inside: 2\n", 14);
    text += std::string("\xff\xfe\x01\x02 binary\n");
    text += std::string("value: a\0b\n", 11);
    text += "after: 3\n";
    Write(text);
    EXPECT_EQ(Read("before:"), "1");
    EXPECT_EQ(Read(std::string(100000, 'x').c_str()), "long");
    EXPECT_EQ(Read("after:"), "3");
    EXPECT_EQ(Read("value:"), "a");  // a NUL ends a value
}

TEST_F(RcFile, TheReturnedTextHoldsUntilTheNextRead) {
    Write("a: first\nb: second\n");
    const char* first = RcReadString(Path(), "a:", "");
    std::string copy = first;
    EXPECT_EQ(copy, "first");
    EXPECT_STREQ(RcReadString(Path(), "b:", ""), "second");
}

TEST(RcParseTexture, ReadsGradientTypeAndParentFlag) {
    // The named directions give 0 to 7, a gradient without one gives 1, and text without the word
    // gradient gives 8. The parent flag is found independently, so "parentrelative gradient
    // elliptic" sets both fields. Case does not matter, and tabs separate words as blanks do.
    struct Case {
        const char* text;
        int gradientType;
        int followsParent;
    } cases[] = {
        {"Solid", 8, 0},
        {"Flat Solid Bevel1", 8, 0},
        {"Raised Gradient Horizontal", 0, 0},
        {"Flat Gradient Vertical", 1, 0},
        {"gradient diagonal", 2, 0},
        {"Sunken GRADIENT CrossDiagonal", 3, 0},
        {"Gradient PipeCross", 4, 0},
        {"Gradient Elliptic", 5, 0},
        {"Gradient Rectangle", 6, 0},
        {"Gradient Pyramid", 7, 0},
        {"Gradient", 1, 0},  // no direction: vertical
        {"Raised Gradient", 1, 0},
        {"ParentRelative", 8, 1},
        {"parentrelative gradient elliptic", 5, 1},
        {"", 8, 0},
        {"Flat\tGradient\tDiagonal", 2, 0},
        {"Gradients Diagonal", 8, 0},  // whole words only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextureItem item{};
        // Neither starting value is expected by a row, so a field the parser forgets to set shows
        // up as a failure.
        item.gradientType = -1;
        item.followsParent = 7;
        RcParseTexture(c.text, &item);
        EXPECT_EQ(item.gradientType, c.gradientType);
        EXPECT_EQ(item.followsParent, c.followsParent);
    }
    RcParseTexture("Solid", nullptr);  // no record: nothing happens
}

}  // namespace
