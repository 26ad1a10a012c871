/*
 * Checks the text that FormatSettingsFile makes from the global settings and the set of icons. The
 * tests begin with the whole text of one full and one bare icon, then change one thing at a time,
 * and go on to line breaks, numbering, long texts and numbers at their bounds. They share two
 * builders of input and two helpers that look at the text line by line. The counts they use rest
 * on a full icon taking 30 lines after 5 lines of global settings.
 */
#include "icons/settings_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "state/global_settings.h"

namespace {

// Comes out as five lines with layering and as three without, since the two transparency lines
// depend on it.
GlobalSettings Globals() {
    GlobalSettings settings{};
    settings.transparencyEnabled = 1;
    settings.transparencyLevel = 75;
    settings.dblClick = 0;
    settings.snapIcons = 1;
    settings.snapDistance = 12;
    return settings;
}

// Fills each text field and turns on the drive, so that no optional line of the block is missing;
// tests that need a line gone clear its field. A new optional line needs its field set here and
// the counts 30 and 35 changed.
IconEntry RichIcon() {
    IconEntry icon{};
    CopyText(icon.cmd, "C:\\Tools\\app.exe");
    CopyText(icon.arguments, "-x \"two words\"");
    CopyText(icon.workingdir, "C:\\Tools\\");
    CopyText(icon.ico, "C:\\Pictures\\app.png");
    CopyText(icon.secondIcon, "C:\\Pictures\\empty.ico");
    CopyText(icon.caption, "My App");
    CopyText(icon.captionFont, "Liberation Serif");
    icon.x = -20;
    icon.y = 300;
    icon.size = 48;
    icon.rectDisp = 2;
    icon.captionDisplay = 3;
    icon.captionSize = 11;
    icon.captionWeight = 70;
    icon.captionAngle = 90;
    icon.captionColor = 0x00FF8040;
    icon.rectColor = 0xFFFFFFFF;
    icon.typeRectColor = 0;
    icon.typeCapColor = 2;
    icon.italic = 1;
    icon.underline = 0;
    icon.strikeout = 1;
    icon.alwaysOnTop = 1;
    icon.snapWindow = 0;
    icon.transBack = 1;
    icon.inSlit = 1;
    icon.manageCdrom = 1;
    icon.saturation = 128;
    icon.hue = 40;
    icon.rotateFlip = 6;
    return icon;
}

// The lines of a file, each without its "\r\n"; a last line without one is kept as is.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A text that ends in a line break brings start to its size, so no empty last entry is added:
    // two lines, each with its break, give two entries.
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // The mark makes an unfinished last line differ from what a test expects, so a missing
            // break at the end shows up.
            lines.push_back(text.substr(start) + "<no CRLF>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Looks only at the beginnings of lines, so a key that stands inside a value is not found. A line
// shorter than start compares unequal.
bool HasLineStarting(const std::string& text, const std::string& start) {
    for (const std::string& line : Lines(text)) {
        if (line.compare(0, start.size(), start) == 0) return true;
    }
    return false;
}

TEST(FormatSettingsFile, WritesEveryLineInOrder) {
    // Compared as one text, so the order, the spelling of the keys and the line ends all count.
    // The caption colour 0x00FF8040 is 255 * 65536 + 128 * 256 + 64 = 16744512, and a colour with
    // all 32 bits set comes out as -1.
    const std::string expected =
        "quillet.transparency.enabled: true\r\n"
        "quillet.transparency.level: 75\r\n"
        "quillet.dblclick: false\r\n"
        "quillet.snapicons: true\r\n"
        "quillet.snapicons.distance: 12\r\n"
        "quillet.icon1.cmd: C:\\Tools\\app.exe\r\n"
        "quillet.icon1.arguments: -x \"two words\"\r\n"
        "quillet.icon1.workingdir: C:\\Tools\\\r\n"
        "quillet.icon1.ico: C:\\Pictures\\app.png\r\n"
        "quillet.icon1.size: 48\r\n"
        "quillet.icon1.caption: My App\r\n"
        "quillet.icon1.captionfont: Liberation Serif\r\n"
        "quillet.icon1.captionsize: 11\r\n"
        "quillet.icon1.captionweight: 70\r\n"
        "quillet.icon1.caption.display: 3\r\n"
        "quillet.icon1.caption.italic: 1\r\n"
        "quillet.icon1.caption.under: 0\r\n"
        "quillet.icon1.caption.strike: 1\r\n"
        "quillet.icon1.caption.angle: 90\r\n"
        "quillet.icon1.caption.color: 16744512\r\n"
        "quillet.icon1.TypeCapcolor: 2\r\n"
        "quillet.icon1.x: -20\r\n"
        "quillet.icon1.y: 300\r\n"
        "quillet.icon1.alwaysontop: true\r\n"
        "quillet.icon1.snapwindow: false\r\n"
        "quillet.icon1.transback: true\r\n"
        "quillet.icon1.inslit: true\r\n"
        "quillet.icon1.RectDisp: 2\r\n"
        "quillet.icon1.Rectcolor: -1\r\n"
        "quillet.icon1.Saturation: 128\r\n"
        "quillet.icon1.Hue: 40\r\n"
        "quillet.icon1.TypeRectcolor: 0\r\n"
        "quillet.icon1.ManageCDROM: 1\r\n"
        "quillet.icon1.SecondIcon: C:\\Pictures\\empty.ico\r\n"
        "quillet.icon1.RotateFlip: 6\r\n";
    EXPECT_EQ(FormatSettingsFile(Globals(), IconSet{RichIcon()}, true), expected);
}

TEST(FormatSettingsFile, BareIconWithoutLayeringLeavesOutTheOptionalLines) {
    // Only cmd is set. Empty arguments, workingdir and ico leave out their lines, manageCdrom 0
    // leaves out SecondIcon, and the missing layering leaves out three more, which gives 3 + 25 =
    // 28 lines. An empty caption or font still gets its line.
    IconEntry bare{};
    CopyText(bare.cmd, "@Quillet About");
    const std::string expected =
        "quillet.dblclick: false\r\n"
        "quillet.snapicons: true\r\n"
        "quillet.snapicons.distance: 12\r\n"
        "quillet.icon1.cmd: @Quillet About\r\n"
        "quillet.icon1.size: 0\r\n"
        "quillet.icon1.caption: \r\n"
        "quillet.icon1.captionfont: \r\n"
        "quillet.icon1.captionsize: 0\r\n"
        "quillet.icon1.captionweight: 0\r\n"
        "quillet.icon1.caption.display: 0\r\n"
        "quillet.icon1.caption.italic: 0\r\n"
        "quillet.icon1.caption.under: 0\r\n"
        "quillet.icon1.caption.strike: 0\r\n"
        "quillet.icon1.caption.angle: 0\r\n"
        "quillet.icon1.caption.color: 0\r\n"
        "quillet.icon1.TypeCapcolor: 0\r\n"
        "quillet.icon1.x: 0\r\n"
        "quillet.icon1.y: 0\r\n"
        "quillet.icon1.alwaysontop: false\r\n"
        "quillet.icon1.snapwindow: false\r\n"
        "quillet.icon1.inslit: false\r\n"
        "quillet.icon1.RectDisp: 0\r\n"
        "quillet.icon1.Rectcolor: 0\r\n"
        "quillet.icon1.Saturation: 0\r\n"
        "quillet.icon1.Hue: 0\r\n"
        "quillet.icon1.TypeRectcolor: 0\r\n"
        "quillet.icon1.ManageCDROM: 0\r\n"
        "quillet.icon1.RotateFlip: 0\r\n";
    EXPECT_EQ(FormatSettingsFile(Globals(), IconSet{bare}, false), expected);
}

TEST(FormatSettingsFile, EachOptionalLineDependsOnItsOwnField) {
    // Each case changes at most one thing in the full icon or turns layering off. Without layering
    // 35 - 3 = 32 lines are left: both transparency lines and transback go. SecondIcon depends on
    // manageCdrom and not on its own text, so it stays when empty while a drive is managed.
    struct Case {
        const char* name;
        void (*change)(IconEntry&);
        bool layered;
        const char* line;  // start of the line in question
        bool present;
        std::size_t lines;  // 35 with every line
    } cases[] = {
        {"arguments", [](IconEntry& i) { i.arguments.Clear(); }, true, "quillet.icon1.arguments:", false, 34},
        {"workingdir", [](IconEntry& i) { i.workingdir.Clear(); }, true, "quillet.icon1.workingdir:", false, 34},
        {"ico", [](IconEntry& i) { i.ico.Clear(); }, true, "quillet.icon1.ico:", false, 34},
        {"no drive", [](IconEntry& i) { i.manageCdrom = 0; }, true, "quillet.icon1.SecondIcon:", false, 34},
        {"no drive, ManageCDROM", [](IconEntry& i) { i.manageCdrom = 0; }, true, "quillet.icon1.ManageCDROM: 0", true, 34},
        {"empty second icon, drive", [](IconEntry& i) { i.secondIcon.Clear(); }, true, "quillet.icon1.SecondIcon: ", true, 35},
        {"not layered, transback", [](IconEntry&) {}, false, "quillet.icon1.transback:", false, 32},
        {"not layered, enabled", [](IconEntry&) {}, false, "quillet.transparency.enabled:", false, 32},
        {"not layered, level", [](IconEntry&) {}, false, "quillet.transparency.level:", false, 32},
        {"layered, transback off", [](IconEntry& i) { i.transBack = 0; }, true, "quillet.icon1.transback: false", true, 35},
        {"empty caption", [](IconEntry& i) { i.caption.Clear(); }, true, "quillet.icon1.caption: \r\n", true, 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconEntry icon = RichIcon();
        c.change(icon);
        const std::string text = FormatSettingsFile(Globals(), IconSet{icon}, c.layered);
        EXPECT_EQ(text.find(c.line) != std::string::npos, c.present);
        EXPECT_EQ(Lines(text).size(), c.lines) << text;
    }
}

TEST(FormatSettingsFile, LineBreaksInsideValuesBecomeBlanks) {
    IconEntry icon = RichIcon();
    // Without the replacement this caption would start a line of its own that reads as a second
    // cmd for icon 1.
    CopyText(icon.caption, "two\r\nquillet.icon1.cmd: evil.exe");
    CopyText(icon.arguments, "a\nb");
    CopyText(icon.captionFont, "Arial\r");
    CopyText(icon.cmd, "\nC:\\x.exe");
    CopyText(icon.workingdir, "C:\\\r");
    CopyText(icon.ico, "p\n.png");
    CopyText(icon.secondIcon, "\r\n");
    const std::string text = FormatSettingsFile(Globals(), IconSet{icon}, true);

    const std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 35u);
    for (const std::string& line : lines) {
        // Lines splits only at the pair, so a lone carriage return or line feed would still be
        // inside a line and is looked for here.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        EXPECT_EQ(line.compare(0, 8, "quillet."), 0) << line;
    }
    // Each character becomes one blank: the pair in the caption gives two, and SecondIcon has the
    // blank after the colon plus two.
    EXPECT_TRUE(HasLineStarting(text, "quillet.icon1.caption: two  quillet.icon1.cmd: evil.exe"));
    EXPECT_TRUE(HasLineStarting(text, "quillet.icon1.arguments: a b"));
    EXPECT_TRUE(HasLineStarting(text, "quillet.icon1.cmd:  C:\\x.exe"));
    EXPECT_TRUE(HasLineStarting(text, "quillet.icon1.SecondIcon:   "));
}

TEST(FormatSettingsFile, NumbersIconsFromOneAndEndsWithTheLastBlock) {
    // The blocks are alike but for their numbers, which run from 1 to 3; 0 and 4 must not occur.
    IconSet icons(3, RichIcon());
    const std::string text = FormatSettingsFile(Globals(), icons, true);
    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        const std::string prefix = "quillet.icon" + std::to_string(number) + ".";
        EXPECT_TRUE(HasLineStarting(text, prefix + "cmd: C:\\Tools\\app.exe"));
        EXPECT_TRUE(HasLineStarting(text, prefix + "RotateFlip: 6"));
    }
    EXPECT_FALSE(HasLineStarting(text, "quillet.icon0."));
    EXPECT_FALSE(HasLineStarting(text, "quillet.icon4."));
    const std::string tail = "quillet.icon3.RotateFlip: 6\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    // An empty set leaves the global lines alone, which the next test uses to cut them off.
    EXPECT_EQ(FormatSettingsFile(Globals(), IconSet{}, true),
              "quillet.transparency.enabled: true\r\n"
              "quillet.transparency.level: 75\r\n"
              "quillet.dblclick: false\r\n"
              "quillet.snapicons: true\r\n"
              "quillet.snapicons.distance: 12\r\n");
}

// Each block is icon 1's block under its own number, where the number gains
// a digit and between: the key of every line is whole, whatever its length.
TEST(FormatSettingsFile, EveryBlockCarriesItsOwnNumberWhole) {
    // 1001 icons take the number through one, two, three and four digits.
    IconSet icons(1001, RichIcon());
    const std::string text = FormatSettingsFile(Globals(), icons, true);
    const std::string first = FormatSettingsFile(Globals(), IconSet{RichIcon()}, true);
    const std::string globals = FormatSettingsFile(Globals(), IconSet{}, true);
    // The global lines come first, so cutting off their length leaves icon 1's block.
    const std::string block = first.substr(globals.size());
    // Copies the block and puts the wanted number into each key. The search text ends with the
    // dot, so the whole number is replaced: for 10, quillet.icon1.x becomes quillet.icon10.x.
    const auto numbered = [&](std::size_t number) {
        std::string renumbered;
        const std::string from = "quillet.icon1.";
        const std::string to = "quillet.icon" + std::to_string(number) + ".";
        for (std::size_t at = 0; at < block.size();) {
            const std::size_t next = block.find(from, at);
            if (next == std::string::npos) {
                renumbered += block.substr(at);
                break;
            }
            renumbered += block.substr(at, next - at) + to;
            at = next + from.size();
        }
        return renumbered;
    };
    std::string expected = globals;
    for (std::size_t number = 1; number <= icons.size(); ++number) expected += numbered(number);
    ASSERT_EQ(text.size(), expected.size());
    // These numbers stand on both sides of each added digit, so a failure there names its block
    // before the whole text is compared.
    for (std::size_t number : {1u, 9u, 10u, 11u, 99u, 100u, 101u, 999u, 1000u, 1001u}) {
        SCOPED_TRACE(number);
        EXPECT_NE(text.find(numbered(number)), std::string::npos);
    }
    EXPECT_EQ(text, expected);
}

// Texts of every length up to a field's longest, side by side in one icon
// and in the icons after it: each line carries its text whole, line breaks
// at either end become blanks, and nothing runs into the next line.
TEST(FormatSettingsFile, TextsUpToTheLongestAreWrittenWholeAndApart) {
    const std::size_t longest = LongText::kBytes - 1;
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{4},
                               std::size_t{5}, PathText::kBytes - 2, PathText::kBytes - 1,
                               longest - 1, longest}) {
        SCOPED_TRACE(length);
        std::string text(length, 'v');
        // A text of one character is only a line feed; from two on it also ends in a carriage
        // return.
        if (length >= 1) text.front() = '\n';
        if (length >= 2) text.back() = '\r';
        std::string written = text;
        std::replace(written.begin(), written.end(), '\n', ' ');
        std::replace(written.begin(), written.end(), '\r', ' ');
        // Path fields keep at most PathText::kBytes - 1 characters, so a longer text is cut there
        // and loses the blank at its end.
        const std::string path = written.substr(0, std::min(length, PathText::kBytes - 1));
        IconEntry icon = RichIcon();
        CopyText(icon.caption, text.c_str());
        CopyText(icon.arguments, text.c_str());
        CopyText(icon.captionFont, text.c_str());
        CopyText(icon.cmd, text.c_str());
        CopyText(icon.workingdir, text.c_str());
        CopyText(icon.ico, text.c_str());
        CopyText(icon.secondIcon, text.c_str());
        const std::string file = FormatSettingsFile(Globals(), IconSet(3, icon), true);
        const std::vector<std::string> lines = Lines(file);
        for (const char* number : {"1", "2", "3"}) {
            SCOPED_TRACE(number);
            const std::string key = std::string("quillet.icon") + number + ".";
            const std::string cmd = key + "cmd: " + path;
            // Whole lines are compared, and a count of 1 shows that the text was neither cut
            // short, repeated nor joined to the next line.
            EXPECT_EQ(std::count(lines.begin(), lines.end(), cmd), 1);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), key + "caption: " + written), 1);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), key + "captionfont: " + written), 1);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), key + "SecondIcon: " + path), 1);
            // These lines follow ico and SecondIcon, so they would suffer first if a long text ran
            // on.
            EXPECT_EQ(std::count(lines.begin(), lines.end(), key + "size: 48"), 1);
            EXPECT_EQ(std::count(lines.begin(), lines.end(), key + "RotateFlip: 6"), 1);
            // Empty arguments and ico have no line; caption, cmd and SecondIcon are written here
            // even when empty.
            if (length > 0) {
                EXPECT_EQ(std::count(lines.begin(), lines.end(), key + "arguments: " + written), 1);
                EXPECT_EQ(std::count(lines.begin(), lines.end(), key + "ico: " + path), 1);
            }
        }
        // With text there are 5 + 3 * 30 = 95 lines; with none each icon loses arguments,
        // workingdir and ico, so 5 + 3 * 27 = 86.
        EXPECT_EQ(lines.size(), 5u + 3u * (length > 0 ? 30u : 27u));
    }
}

// A field holds no more than its capacity less the terminator, however much
// is copied in, and the line carries exactly what it holds.
// Numbers at the ends of their ranges and where a digit is added.
TEST(FormatSettingsFile, NumbersAtTheirBoundsAreWrittenWhole) {
    // x and color carry the same bits in each case, so the two lines must show the same number:
    // 0xFFFFFFF6 is -10. The smallest int is written as a difference because 2147483648 does not
    // fit in an int.
    struct Case {
        int x;
        ShellColor color;
        const char* xLine;
        const char* colorLine;
    } cases[] = {
        {0, 0u, "quillet.icon1.x: 0", "quillet.icon1.Rectcolor: 0"},
        {9, 9u, "quillet.icon1.x: 9", "quillet.icon1.Rectcolor: 9"},
        {10, 10u, "quillet.icon1.x: 10", "quillet.icon1.Rectcolor: 10"},
        {-1, 0xFFFFFFFFu, "quillet.icon1.x: -1", "quillet.icon1.Rectcolor: -1"},
        {-10, 0xFFFFFFF6u, "quillet.icon1.x: -10", "quillet.icon1.Rectcolor: -10"},
        {999999999, 999999999u, "quillet.icon1.x: 999999999", "quillet.icon1.Rectcolor: 999999999"},
        {1000000000, 1000000000u, "quillet.icon1.x: 1000000000", "quillet.icon1.Rectcolor: 1000000000"},
        {2147483647, 0x7FFFFFFFu, "quillet.icon1.x: 2147483647", "quillet.icon1.Rectcolor: 2147483647"},
        {-2147483647 - 1, 0x80000000u, "quillet.icon1.x: -2147483648", "quillet.icon1.Rectcolor: -2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xLine);
        IconEntry icon = RichIcon();
        icon.x = c.x;
        icon.rectColor = c.color;
        const std::string file = FormatSettingsFile(Globals(), IconSet{icon}, true);
        // The line breaks on both sides make the match a whole line; without them the text for x 9
        // would also be found in a line for 999999999.
        EXPECT_NE(file.find(std::string("\r\n") + c.xLine + "\r\n"), std::string::npos) << file;
        EXPECT_NE(file.find(std::string("\r\n") + c.colorLine + "\r\n"), std::string::npos) << file;
    }
}

TEST(FormatSettingsFile, OverfullFieldIsWrittenOnlyToItsEnd) {
    IconEntry icon = RichIcon();
    const std::size_t capacity = PathText::kBytes;
    // CopyText reports the cut with false but still fills the field with capacity - 1 characters.
    EXPECT_FALSE(CopyText(icon.cmd, std::string(capacity + 40, 'c').c_str()));
    const std::string text = FormatSettingsFile(Globals(), IconSet{icon}, true);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_FALSE(lines.empty());
    const std::string cmdLine = "quillet.icon1.cmd: " + std::string(capacity - 1, 'c');
    EXPECT_EQ(std::count(lines.begin(), lines.end(), cmdLine), 1);
    // One character more would mean that the terminator's place was written as text.
    EXPECT_FALSE(HasLineStarting(text, "quillet.icon1.cmd: " + std::string(capacity, 'c')));
}

}  // namespace
