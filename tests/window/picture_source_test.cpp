/*
 * Checks how SelectPictureSource decides where an icon's picture comes from, given the entry's
 * picture path, command, drive state and size. The answer carries the number of the rule that
 * matched, the kind of loading, the path and whether the large icon is wanted. A table drives one
 * reused entry through the rules, with rows that would suit two rules to fix which comes first. A
 * separate test covers a shell directory too long for the answer's path.
 */
#include "window/picture_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "common/fixed_text.h"

namespace {

// The first fields are copied into the entry; those from rule on are the expected answer. A row
// therefore shows both which rule won and what it returned.
struct SourceCase {
    const char* name;
    const char* ico;
    const char* cmd;
    bool manageCdrom;
    bool mediaPresent;
    int size;
    int rule;
    PictureKind kind;
    const char* path;
    bool largeIcon;
};

// The trailing backslash belongs to the value: rule 7 answers with this text followed directly by
// korvane.exe.
constexpr char kShell[] = "C:\\Korvane\\";

// Rule 1 needs a managed drive without a medium. A filled ico then decides by its ending: 2 for
// .ico, 3 for an image, 4 otherwise. With ico empty, the command decides: 5 for .exe, 7 for a
// leading @, 6 for the rest. The .exe test comes before the @ test, so "@run.exe" gives 5. Endings
// match in either case, and largeIcon turns true at size 24: 23 gives false, 24 true.
const SourceCase kSourceCases[] = {
    {"empty drive shows the second picture", "C:\\a.png", "D:\\", true, false, 32, 1,
     PictureKind::kIconFile, "C:\\empty.png", true},
    {"drive with a medium falls through", "C:\\a.png", "D:\\", true, true, 32, 3,
     PictureKind::kImageFile, "C:\\a.png", true},
    {"unmanaged drive ignores media state", "", "D:\\", false, false, 32, 6,
     PictureKind::kAssociatedIcon, "D:\\", true},
    {"icon file", "C:\\i\\app.ico", "x.exe", false, false, 32, 2, PictureKind::kIconFile,
     "C:\\i\\app.ico", true},
    {"icon file ending in capitals", "C:\\i\\APP.ICO", "", false, false, 16, 2,
     PictureKind::kIconFile, "C:\\i\\APP.ICO", false},
    {"png in mixed case", "C:\\Pics\\Logo.PNG", "", false, false, 32, 3, PictureKind::kImageFile,
     "C:\\Pics\\Logo.PNG", true},
    {"tga", "a.tga", "", false, false, 32, 3, PictureKind::kImageFile, "a.tga", true},
    {"gif", "a.Gif", "", false, false, 32, 3, PictureKind::kImageFile, "a.Gif", true},
    {"jpg", "a.jpg", "", false, false, 32, 3, PictureKind::kImageFile, "a.jpg", true},
    {"bmp", "a.BMP", "", false, false, 32, 3, PictureKind::kImageFile, "a.BMP", true},
    {"jpeg is no image ending", "C:\\Pics\\logo.jpeg", "", false, false, 32, 4,
     PictureKind::kFirstIcon, "C:\\Pics\\logo.jpeg", true},
    {"dll picture, small icon under 24", "C:\\s.dll", "a.exe", false, false, 23, 4,
     PictureKind::kFirstIcon, "C:\\s.dll", false},
    {"three characters have no ending", "ico", "", false, false, 24, 4, PictureKind::kFirstIcon,
     "ico", true},
    {"exactly the ending", ".ico", "", false, false, 24, 2, PictureKind::kIconFile, ".ico", true},
    {"program from its command", "", "C:\\Tools\\Edit.EXE", false, false, 24, 5,
     PictureKind::kFirstIcon, "C:\\Tools\\Edit.EXE", true},
    {"program, small icon", "", "C:\\Tools\\edit.exe", false, false, 16, 5,
     PictureKind::kFirstIcon, "C:\\Tools\\edit.exe", false},
    {"document", "", "C:\\Docs\\notes.txt", false, false, 32, 6, PictureKind::kAssociatedIcon,
     "C:\\Docs\\notes.txt", true},
    {"empty command", "", "", false, false, 32, 6, PictureKind::kAssociatedIcon, "", true},
    {"a PNG as the command shows itself", "", "C:\\Pics\\leaf.png", false, false, 32, 6,
     PictureKind::kImageFile, "C:\\Pics\\leaf.png", true},
    {"a JPEG as the command", "", "C:\\Pics\\a.JPEG", false, false, 32, 6, PictureKind::kImageFile,
     "C:\\Pics\\a.JPEG", true},
    {"a TIFF as the command", "", "C:\\Pics\\a.tif", false, false, 32, 6, PictureKind::kImageFile,
     "C:\\Pics\\a.tif", true},
    {"an icon file as the command", "", "C:\\Pics\\sun.ico", false, false, 32, 6,
     PictureKind::kIconFile, "C:\\Pics\\sun.ico", true},
    {"broadcast shows the shell's icon", "", "@Quillet About", false, false, 32, 7,
     PictureKind::kFirstIcon, "C:\\Korvane\\korvane.exe", true},
    {"broadcast, small", "", "@KVShowPlugins", false, false, 16, 7, PictureKind::kFirstIcon,
     "C:\\Korvane\\korvane.exe", false},
    {"broadcast ending in .exe is a program", "", "@run.exe", false, false, 32, 5,
     PictureKind::kFirstIcon, "@run.exe", true},
};

// Rule 6 judges the command by a wider list of endings than rule 3 uses for ico: a .jpeg picture
// path falls to rule 4, while a .JPEG command is an image.
TEST(SelectPictureSource, FirstMatchingRuleDecides) {
    auto entry = std::make_unique<IconEntry>();
    for (const SourceCase& c : kSourceCases) {
        SCOPED_TRACE(c.name);
        *entry = IconEntry{};
        CopyText(entry->ico, c.ico);
        CopyText(entry->cmd, c.cmd);
        // The second picture is set for every row, so a row expecting another path also proves
        // that rule 1 did not take over.
        CopyText(entry->secondIcon, "C:\\empty.png");
        entry->manageCdrom = c.manageCdrom;
        entry->mediaPresent = c.mediaPresent;
        entry->size = c.size;
        const PictureSource source = SelectPictureSource(*entry, kShell);
        EXPECT_EQ(source.rule, c.rule);
        EXPECT_EQ(source.kind, c.kind);
        // Compares the characters, not the pointers, and minds case: "APP.ICO" must come back as
        // it was written, though its ending was matched without regard to case.
        EXPECT_STREQ(source.path, c.path);
        EXPECT_EQ(source.largeIcon, c.largeIcon);
    }
}

TEST(SelectPictureSource, ShellPathIsCutToThePathBuffer) {
    auto entry = std::make_unique<IconEntry>();
    CopyText(entry->cmd, "@Quillet About");
    // With the 11 characters of korvane.exe, 255 make at least 266, more than the path can hold.
    std::string longDirectory(255, 'k');
    const PictureSource source = SelectPictureSource(*entry, longDirectory.c_str());
    EXPECT_EQ(source.rule, 7);
    // The path must be filled up to its terminator. sizeof gives the capacity because path is an
    // array inside PictureSource.
    EXPECT_EQ(std::strlen(source.path), sizeof source.path - 1);
    // The cut must fall in the file name at the end, leaving the directory's 255 characters whole.
    EXPECT_EQ(std::string(source.path).substr(0, 255), longDirectory);
}

}  // namespace
