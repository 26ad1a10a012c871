/*
 * Pins down how a launch directory comes from a command path or a stored directory: the first test
 * covers which source wins and where the path is cut, the second what a short buffer receives.
 */
#include "window/launch.h"

#include <gtest/gtest.h>

#include <string>

TEST(LaunchDirectoryOf, DropsTheLastBackslashOrTakesTheStoredDirectory) {
    struct Case {
        const char* cmd;
        const char* workingdir;
        const char* directory;
    } cases[] = {
        {"C:\\Tools\\app.exe", "", "C:\\Tools"},
        {"D:\\", "", "D:"},
        {"notepad.exe", "", ""},
        {"C:\\a\\b\\c.txt", "", "C:\\a\\b"},
        {"\\\\server\\share\\f.exe", "", "\\\\server\\share"},
        {"\\app.exe", "", ""},  // a backslash at position 0 does not count
        {"\\", "", ""},
        {"", "", ""},
        {"C:\\Tools\\app.exe", "E:\\Work\\", "E:\\Work\\"},  // stored: as it stands
        {"notepad.exe", "C:\\", "C:\\"},
        {"C:\\Tools\\app.exe", nullptr, "C:\\Tools"},
    };
    for (const Case& c : cases) {
        // A null workingdir is a case of its own, and appending a null pointer to a std::string is
        // undefined.
        SCOPED_TRACE(std::string(c.cmd) + " | " + (c.workingdir ? c.workingdir : "(null)"));
        // The old text makes a case expecting "" fail if the buffer is left unwritten.
        char directory[260] = "stale";
        EXPECT_TRUE(LaunchDirectoryOf(c.cmd, c.workingdir, directory));
        EXPECT_STREQ(directory, c.directory);
    }
}

TEST(LaunchDirectoryOf, CutsToTheBuffer) {
    const std::string cmd = std::string(20, 'a') + "\\app.exe";
    char small[8];
    // Of 20 letters, 8 bytes take 7 and the terminator: the result is false, yet the buffer holds
    // a terminated prefix.
    EXPECT_FALSE(LaunchDirectoryOf(cmd.c_str(), "", small));
    EXPECT_EQ(std::string(small), std::string(7, 'a'));

    const std::string stored(20, 'w');
    EXPECT_FALSE(LaunchDirectoryOf("x.exe", stored.c_str(), small));
    EXPECT_EQ(std::string(small), std::string(7, 'w'));

    char exact[9];  // "aaaaaaaa" and its terminator
    EXPECT_TRUE(LaunchDirectoryOf("aaaaaaaa\\x", "", exact));
    EXPECT_STREQ(exact, "aaaaaaaa");
}
