/*
 * Checks how a path is cut to its directory and how one coordinate is brought back from beyond the
 * far edge of the screen.
 */
#include "icons/icon_paths.h"

#include <gtest/gtest.h>

#include <string>

TEST(DirectoryOf, KeepsTheLastBackslash) {
    struct Case {
        const char* path;
        const char* directory;
    } cases[] = {
        {"C:\\Tools\\app.exe", "C:\\Tools\\"},
        {"C:\\Tools\\", "C:\\Tools\\"},
        {"D:\\", "D:\\"},
        {"C:\\a\\b\\c.txt", "C:\\a\\b\\"},
        {"notepad.exe", "n"},
        {"\\", "\\"},
        {"\\x", "\\"},
        {"\\\\server\\share\\f", "\\\\server\\share\\"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char directory[260];
        EXPECT_TRUE(DirectoryOf(c.path, directory));
        EXPECT_STREQ(directory, c.directory);
    }
}

TEST(DirectoryOf, CutsToTheBuffer) {
    // The directory would be 301 characters long, so the copy stops at 259, ends with the
    // terminator and reports false.
    std::string path = std::string(300, 'a') + "\\file";
    char directory[260];
    EXPECT_FALSE(DirectoryOf(path.c_str(), directory));
    EXPECT_EQ(std::string(directory), std::string(259, 'a'));
}

TEST(ClampToScreenEdge, SendsOffScreenPositionsTo10) {
    // The width itself is already off the screen: 1280 gives 10 while 1279 stays. Negative
    // positions pass through unchanged.
    EXPECT_EQ(ClampToScreenEdge(1280, 1280), 10);
    EXPECT_EQ(ClampToScreenEdge(5000, 1280), 10);
    EXPECT_EQ(ClampToScreenEdge(1279, 1280), 1279);
    EXPECT_EQ(ClampToScreenEdge(-40, 1280), -40);
    EXPECT_EQ(ClampToScreenEdge(0, 1280), 0);
}
