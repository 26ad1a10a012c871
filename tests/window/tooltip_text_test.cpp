/*
 * Checks the two-line text that IconTooltipText builds from an icon record: a title, a CRLF, then
 * the command with its arguments. A table of short records covers how the title is chosen, and a
 * second test covers lines and fields that overflow. Both compare whole strings or exact lengths,
 * so a change in separators or cut points fails here.
 */
#include "window/tooltip_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/fixed_text.h"

namespace {

IconEntry Icon(const char* cmd, const char* arguments, const char* caption) {
    IconEntry entry{};
    CopyText(entry.cmd, cmd);
    CopyText(entry.arguments, arguments);
    CopyText(entry.caption, caption);
    return entry;
}

TEST(IconTooltipText, CaptionOrFileTitleThenWhatAClickRuns) {
    // With no caption, the title is whatever follows the last slash or backslash of cmd, so
    // C:/Tools/edit.exe gives edit.exe. Commands starting with @ and paths ending in a separator
    // are shown whole. CR and LF in a caption become one space each, leaving a single line break
    // in the result.
    struct Case {
        const char* cmd;
        const char* arguments;
        const char* caption;
        const char* expected;
    } cases[] = {
        {"C:\\Tools\\edit.exe", "-n notes.txt", "Editor",
         "Editor\r\nC:\\Tools\\edit.exe -n notes.txt"},
        {"C:\\Tools\\edit.exe", "", "Editor", "Editor\r\nC:\\Tools\\edit.exe"},
        {"C:\\Tools\\edit.exe", "", "", "edit.exe\r\nC:\\Tools\\edit.exe"},
        {"C:/Tools/edit.exe", "", "", "edit.exe\r\nC:/Tools/edit.exe"},
        {"notepad.exe", "a.txt", "", "notepad.exe\r\nnotepad.exe a.txt"},
        {"@Quillet About", "", "", "@Quillet About\r\n@Quillet About"},
        {"@KVExec C:\\x\\y.exe", "", "", "@KVExec C:\\x\\y.exe\r\n@KVExec C:\\x\\y.exe"},
        {"@Quillet About", "", "About", "About\r\n@Quillet About"},
        {"E:\\", "", "", "E:\\\r\nE:\\"},
        {"E:\\", "", "Disc", "Disc\r\nE:\\"},
        {"C:\\Tools\\", "", "", "C:\\Tools\\\r\nC:\\Tools\\"},
        {"", "", "", "\r\n"},
        {"a.exe", "", "two\r\nlines", "two  lines\r\na.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(IconTooltipText(Icon(c.cmd, c.arguments, c.caption)), c.expected);
    }
}

TEST(IconTooltipText, LongLinesAreCutWithAnEllipsis) {
    const std::string caption(4095, 'c');
    const std::string arguments(4095, 'a');
    const IconEntry entry = Icon("C:\\x.exe", arguments.c_str(), caption.c_str());
    const std::string text = IconTooltipText(entry);
    const std::size_t breakAt = text.find("\r\n");
    // Must stop the test here: npos + 2 would wrap to 1 and the second substr would yield a
    // misleading line.
    ASSERT_NE(breakAt, std::string::npos);
    const std::string first = text.substr(0, breakAt), second = text.substr(breakAt + 2);
    EXPECT_EQ(first, std::string(kTooltipLineChars - 3, 'c') + "...");
    EXPECT_EQ(second.size(), kTooltipLineChars);
    // rfind from position 0 can match only at the start, making this a prefix check.
    EXPECT_EQ(second.rfind("C:\\x.exe aaa", 0), 0u);
    EXPECT_EQ(second.substr(second.size() - 3), "...");

    // A record whose texts were copied in past their fields holds and shows
    // them cut to the fields.
    IconEntry overfull{};
    // One byte of the field goes to the terminator, so kBytes + 1 characters come back as kBytes -
    // 1.
    CopyText(overfull.cmd, std::string(PathText::kBytes + 1, 'x').c_str());
    CopyText(overfull.caption, std::string(LongText::kBytes + 1, 'y').c_str());
    const std::string filled = IconTooltipText(overfull);
    EXPECT_EQ(filled, std::string(kTooltipLineChars - 3, 'y') + "...\r\n" +
                          std::string(PathText::kBytes - 1, 'x'));
}

}  // namespace
