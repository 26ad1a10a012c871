// The name an icon's window carries for screen readers.
#include "state/icon_name.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The record holds several fixed text arrays, so it is kept on the heap. make_unique zeroes the
// fields not filled here.
std::unique_ptr<IconEntry> Entry(const std::string& cmd, const std::string& caption) {
    auto entry = std::make_unique<IconEntry>();
    CopyText(entry->cmd, cmd.c_str());
    CopyText(entry->caption, caption.c_str());
    return entry;
}

TEST(IconWindowName, IsTheCaptionElseTheBroadcastElseTheFileTitle) {
    struct Case {
        const char* cmd;
        const char* caption;
        const char* name;
    } cases[] = {
        {"C:\\Tools\\app.exe", "Editor", "Editor"},
        {"@Quillet About", "About", "About"},
        {"C:\\Tools\\app.exe", "", "app.exe"},
        {"C:/Tools/run.js", "", "run.js"},
        {"C:\\Games\\", "", "Games"},
        {"C:\\Games\\\\/", "", "Games"},
        {"E:\\", "", "E:"},
        {"notepad.exe", "", "notepad.exe"},
        {"@Quillet RC Edit", "", "@Quillet RC Edit"},
        {"@KVShowPlugins", "", "@KVShowPlugins"},
        {"", "", ""},
        {"\\", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cmd) + " / " + c.caption);
        char name[64];
        IconWindowName(*Entry(c.cmd, c.caption), name);
        EXPECT_STREQ(name, c.name);
    }
}

TEST(IconWindowName, IsCutToTheBufferAndTerminated) {
    // The longest caption that fits its field, which fills the equally large buffer up to the
    // terminator.
    const auto entry = Entry("C:\\x.exe", std::string(LongText::kBytes - 1, 'c'));
    char whole[LongText::kBytes];
    IconWindowName(*entry, whole);
    EXPECT_EQ(std::strlen(whole), sizeof whole - 1);
    // At capacity - 1, capacity and capacity + 1 of a six-byte buffer.
    struct Case {
        const char* caption;
        const char* name;
    } cases[] = {{"abcd", "abcd"}, {"abcde", "abcde"}, {"abcdef", "abcde"}};
    for (const Case& c : cases) {
        char name[6];
        // Six bytes hold five characters and the NUL, so "abcdef" loses its f. The filling would
        // expose a missing terminator.
        std::memset(name, 'x', sizeof name);
        IconWindowName(*Entry("C:\\x.exe", c.caption), name);
        EXPECT_STREQ(name, c.name);
    }
    // A caption copied in past its field is held cut to it, and named so.
    auto full = Entry("C:\\x.exe", std::string(LongText::kBytes + 1, 'd'));
    IconWindowName(*full, whole);
    EXPECT_EQ(std::strlen(whole), sizeof whole - 1);
}

}  // namespace
