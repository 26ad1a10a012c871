/*
 * Checks with tables of paths which commands take dropped files, how the dropped paths become one
 * argument string, and what caption a dropped path gives. The three functions are tested apart and
 * share no state. The two that write text fill a buffer of the caller's and return whether
 * everything fitted, but they differ on failure: the arguments come back empty, the caption comes
 * back cut.
 */
#include "icons/icon_drop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The last extension decides, in any letter case, and needs a name before it.
TEST(AcceptsDroppedFiles, OnlyProgramsTakeDrops) {
    struct Case {
        const char* cmd;
        bool accepts;
    } cases[] = {
        {"C:\\Tools\\app.exe", true},
        {"C:\\Tools\\APP.EXE", true},
        {"C:\\Tools\\old.com", true},
        {"C:\\Scripts\\build.bat", true},
        {"C:\\Scripts\\Run.Cmd", true},
        {"notepad.exe", true},
        {"C:\\Program Files\\My App\\app.exe", true},
        {"C:\\Notes\\todo.txt", false},
        {"C:\\Pictures\\a.png", false},
        {"C:\\Scripts\\tool.js", false},
        {"C:\\Tools\\", false},
        {"C:\\Tools", false},
        {"E:\\", false},
        {"@Quillet About", false},
        {"@run.exe", false},              // a broadcast, whatever it ends in
        {"C:\\Tools\\app.exe.txt", false},
        {"C:\\Tools\\appexe", false},
        {"C:\\Tools\\.exe", false},        // an extension without a name
        {".exe", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        EXPECT_EQ(AcceptsDroppedFiles(c.cmd), c.accepts);
    }
    EXPECT_FALSE(AcceptsDroppedFiles(nullptr));
}

TEST(BuildDropArguments, OwnArgumentsThenEachPathQuoted) {
    struct Case {
        const char* own;
        std::vector<std::string> paths;
        const char* expected;
    } cases[] = {
        {"", {"C:\\a.txt"}, "\"C:\\a.txt\""},
        {"-n", {"C:\\a.txt"}, "-n \"C:\\a.txt\""},
        {"", {"C:\\a.txt", "C:\\b.txt", "D:\\c d\\e f.txt"},
         "\"C:\\a.txt\" \"C:\\b.txt\" \"D:\\c d\\e f.txt\""},
        {"--open --wait", {"C:\\My Files\\x y.doc", "C:\\z"},
         "--open --wait \"C:\\My Files\\x y.doc\" \"C:\\z\""},
        {"-n", {}, "-n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Filled beforehand, so a call that returns true without writing fails the comparison.
        char arguments[4096] = "stale";
        EXPECT_TRUE(BuildDropArguments(c.own, c.paths, arguments));
        EXPECT_STREQ(arguments, c.expected);
    }
    char arguments[64] = "stale";
    EXPECT_TRUE(BuildDropArguments(nullptr, {"x"}, arguments));
    EXPECT_STREQ(arguments, "\"x\"");
}

// 4,095 characters fit the arguments field; one more refuses the whole drop.
TEST(BuildDropArguments, RefusesWholeWhatWouldNotFit) {
    // 4,091 characters, a blank and the three of "x" in quotes make 4,095, and the terminator
    // takes the last byte. With "xy" the text alone is 4,096 long.
    const std::string own(4095 - 3 - 1, 'a');  // own, a blank and "x" in quotes
    char arguments[4096];
    ASSERT_TRUE(BuildDropArguments(own.c_str(), {"x"}, arguments));
    EXPECT_EQ(std::string(arguments).size(), 4095u);
    EXPECT_EQ(std::string(arguments), own + " \"x\"");

    {
        char refused[4096] = "stale";
        EXPECT_FALSE(BuildDropArguments(own.c_str(), {"xy"}, refused));
        EXPECT_STREQ(refused, "");
    }
    // Each path counts 20 characters, two quotes and a blank. The first ones would fit, yet none
    // may remain in the buffer.
    const std::vector<std::string> many(300, std::string(20, 'p'));  // 300 x 23 characters
    char refused[4096] = "stale";
    EXPECT_FALSE(BuildDropArguments("", many, refused));
    EXPECT_STREQ(refused, "");
    char none[1] = {'z'};
    EXPECT_FALSE(BuildDropArguments("", {"x"}, none, 0));
}

// The cut is at the last dot of the last path part, unless that dot comes first. A trailing
// backslash marks a folder, whose name keeps its dots, and a bare drive stays as it is.
TEST(DroppedFileCaption, TheFilesNameWithoutItsExtension) {
    struct Case {
        const char* path;
        const char* caption;
    } cases[] = {
        {"C:\\Docs\\notes.txt", "notes"},
        {"Z:\\tmp\\leaf.png", "leaf"},
        {"C:\\Tools\\archive.tar.gz", "archive.tar"},
        {"C:\\Tools\\README", "README"},
        {"C:\\Tools\\.profile", ".profile"},
        {"C:\\windows\\", "windows"},
        {"C:\\my.folder\\", "my.folder"},
        {"C:\\", "C:\\"},
        {"D:", "D:"},
        {"plain.exe", "plain"},
        {"", ""},
    };
    for (const auto& c : cases) {
        char caption[64];
        EXPECT_TRUE(DroppedFileCaption(c.path, caption)) << c.path;
        EXPECT_STREQ(caption, c.caption) << c.path;
    }
    // Four bytes hold three characters of "notes" and the terminator.
    char tiny[4];
    EXPECT_FALSE(DroppedFileCaption("C:\\notes.txt", tiny));
    EXPECT_STREQ(tiny, "not");
}
