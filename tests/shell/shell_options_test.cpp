/*
 * Checks how the shell's options are put together from two sources. ParseShellArguments reads the
 * command line first, then ApplyShellSettings fills from a settings file what is still open, and
 * that order is what lets the command line win. Relative names from the file are completed with
 * the given folder, while those from the command line stay as typed. The settings tests use a real
 * file under /tmp and clear the rc cache before and after, since cached content could outlive the
 * file.
 */
#include "shell_options.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "rc_store.h"

namespace {

using Strings = std::vector<std::string>;

TEST(ParseShellArguments, ReadsEveryOption) {
    // A repeated --plugin adds to the list in the order given, and --slit-plugin fills a list of
    // its own. Only --no-desktop stands without a value.
    korvane::ShellOptions options = korvane::ParseShellArguments(
        {"--style", "a.style", "--extensions", "ext.rc", "--plugin", "one.dll", "--slit-plugin",
         "slit.dll", "--plugin", "two.dll", "--script", "s.txt", "--out", "o.txt", "--no-desktop"});
    EXPECT_TRUE(options.errors.empty());
    EXPECT_EQ(options.stylePath, "a.style");
    EXPECT_EQ(options.extensionsPath, "ext.rc");
    EXPECT_EQ(options.plugins, (Strings{"one.dll", "two.dll"}));
    EXPECT_EQ(options.slitPlugins, (Strings{"slit.dll"}));
    EXPECT_EQ(options.scriptPath, "s.txt");
    EXPECT_EQ(options.outPath, "o.txt");
    EXPECT_FALSE(options.desktop);
}

TEST(ParseShellArguments, ReportsWhatItCannotRead) {
    // Each row must give exactly one error. In the last one every option is readable by itself;
    // what is missing is the partner that --script depends on.
    struct Case {
        Strings arguments;
        const char* error;
    } cases[] = {
        {{"--plugin"}, "--plugin needs a value"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"plain.dll"}, "unknown option plain.dll"},
        {{"--script", "s.txt"}, "--script needs --out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        korvane::ShellOptions options = korvane::ParseShellArguments(c.arguments);
        ASSERT_EQ(options.errors.size(), 1u);
        EXPECT_EQ(options.errors[0], c.error);
    }
    EXPECT_TRUE(korvane::ParseShellArguments({}).errors.empty());
}

TEST(ResolvePath, KeepsAbsolutePathsAndPrefixesRelativeOnes) {
    const std::string folder = "C:\\Shell\\";
    EXPECT_EQ(korvane::ResolvePath(folder, "styles\\dark.style"), "C:\\Shell\\styles\\dark.style");
    EXPECT_EQ(korvane::ResolvePath(folder, "D:\\x.rc"), "D:\\x.rc");
    EXPECT_EQ(korvane::ResolvePath(folder, "\\\\server\\x.rc"), "\\\\server\\x.rc");
    // One leading backslash is enough to count as absolute, with or without a server name.
    EXPECT_EQ(korvane::ResolvePath(folder, "\\x.rc"), "\\x.rc");
    // Empty stays empty instead of becoming the bare folder, so an unset path can still be told
    // from a set one.
    EXPECT_EQ(korvane::ResolvePath(folder, ""), "");
}

class ShellSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time from sharing a file.
        path_ = "/tmp/korvane-options-test-" + std::to_string(getpid()) + ".rc";
        RcClearCache();
    }
    void TearDown() override {
        std::remove(path_.c_str());
        RcClearCache();
    }
    void Write(const char* text) {
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        std::fputs(text, file);
        std::fclose(file);
    }
    std::string path_;
};

TEST_F(ShellSettingsFile, FillsWhatTheCommandLineLeftOpen) {
    // Numbered entries are read from 1 up to the first gap: plugin3 is missing, so plugin4 is not
    // reached. The numbered styles are the choices on offer, apart from the unnumbered one in use.
    Write("korvane.style: styles\\light.style\n"
          "korvane.extensions: C:\\ext.rc\n"
          "korvane.plugin1: quillet.dll\n"
          "korvane.plugin2: other.dll\n"
          "korvane.plugin4: skipped.dll\n"
          "korvane.slitplugin1: slit.dll\n"
          "korvane.style1: styles\\light.style\n"
          "korvane.style2: styles\\dark.style\n");
    korvane::ShellOptions fromFile;
    korvane::ApplyShellSettings(fromFile, path_.c_str(), "C:\\K\\");
    EXPECT_EQ(fromFile.stylePath, "C:\\K\\styles\\light.style");
    EXPECT_EQ(fromFile.extensionsPath, "C:\\ext.rc");
    EXPECT_EQ(fromFile.plugins, (Strings{"C:\\K\\quillet.dll", "C:\\K\\other.dll"}));
    EXPECT_EQ(fromFile.slitPlugins, (Strings{"C:\\K\\slit.dll"}));
    EXPECT_EQ(fromFile.styleChoices,
              (Strings{"C:\\K\\styles\\light.style", "C:\\K\\styles\\dark.style"}));

    korvane::ShellOptions fromCommandLine =
        korvane::ParseShellArguments({"--style", "mine.style", "--plugin", "mine.dll"});
    korvane::ApplyShellSettings(fromCommandLine, path_.c_str(), "C:\\K\\");
    EXPECT_EQ(fromCommandLine.stylePath, "mine.style");
    EXPECT_EQ(fromCommandLine.plugins, (Strings{"mine.dll"}));
    EXPECT_TRUE(fromCommandLine.slitPlugins.empty());  // the command line chose the plugins
}

TEST_F(ShellSettingsFile, NoFileLeavesEverythingOpen) {
    korvane::ShellOptions options;
    // Nothing was written to this path, and a missing file counts as one without settings.
    korvane::ApplyShellSettings(options, path_.c_str(), "C:\\K\\");
    EXPECT_EQ(options.stylePath, "");
    EXPECT_TRUE(options.plugins.empty());
    EXPECT_TRUE(options.styleChoices.empty());
}

}  // namespace
