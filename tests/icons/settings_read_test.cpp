/*
 * Checks how icon entries and global settings are read from pairs of key and value, and how the
 * path of the settings file is chosen, all without touching a disk. The fixture fills a map
 * through Set or Load and points g_fake at it, since the reader callbacks are plain functions that
 * carry no context. Read then runs ReadIconEntry through those callbacks and leaves the log of
 * requested keys for the test to inspect. The path tests need no fixture: they list the existing
 * files in g_existing, which FakeExists searches, and clear it when done. Both globals are shared,
 * so these tests must not run on parallel threads of one process.
 */
#include "icons/settings_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "icons/settings_format.h"
#include "state/global_settings.h"
#include "state/style_metrics.h"

namespace {

// An in-memory settings file behind reader functions with the shell's
// signatures. Keys match exactly, capitals included, so a key that reader
// and writer spell differently is not found. Every key asked for is logged.
struct FakeSettings {
    // Keys are stored with their closing colon, as in "quillet.icon1.cmd:".
    std::map<std::string, std::string> values;
    std::vector<std::string> asked;
    // Owns the text that FakeReadString hands out. The next string read overwrites it, so a caller
    // has to copy a value before it asks for another.
    std::string result;
};

// Set for the duration of one SettingsRead test; the callbacks dereference it unchecked, so they
// may be called only between SetUp and TearDown.
FakeSettings* g_fake = nullptr;

// The key is logged before the lookup, so a request for a missing key shows up as well. Null means
// the key is absent, while a key that is present with no value gives an empty string; the readers
// rely on that difference.
const char* FakeFind(const char* key) {
    g_fake->asked.push_back(key);
    auto found = g_fake->values.find(key);
    return found == g_fake->values.end() ? nullptr : found->second.c_str();
}

// The default must not be null when the key is missing, because a std::string cannot be assigned
// from a null pointer. The text is returned as stored, blanks included, so any trimming a test
// observes happens in the code under test.
const char* FakeReadString(const char*, const char* key, const char* defaultText) {
    const char* value = FakeFind(key);
    g_fake->result = value ? value : defaultText;
    return g_fake->result.c_str();
}

int FakeReadInt(const char*, const char* key, int defaultValue) {
    const char* value = FakeFind(key);
    if (!value) return defaultValue;
    // The comparison adds 1 when a sign is there and 0 otherwise, so digits points at the first
    // character after it. "-1" is parsed as a number, while "yes", "" and text with a leading
    // blank give the default.
    const char* digits = value + (value[0] == '-' || value[0] == '+');
    return (*digits >= '0' && *digits <= '9') ? ParseDecimal(value) : defaultValue;
}

// Exactly "true" and "false" count, in lower case; other text falls back to the default just as a
// missing key does.
bool FakeReadBool(const char*, const char* key, bool defaultValue) {
    const char* value = FakeFind(key);
    if (!value) return defaultValue;
    if (std::strcmp(value, "true") == 0) return true;
    if (std::strcmp(value, "false") == 0) return false;
    return defaultValue;
}

const SettingsReaders kFakeReaders = {FakeReadString, FakeReadInt, FakeReadBool};

// GoogleTest builds a fresh fixture for each test, so the map and the entry start empty. Within
// one test the entry carries over from read to read, which lets a later read show that it
// overwrites old values.
class SettingsRead : public ::testing::Test {
protected:
    // The style values differ from the fixed defaults and from each other, so a test can tell
    // which style field a missing key fell back to.
    void SetUp() override {
        g_fake = &fake;
        CopyText(style.titleFont, "Style Font");
        style.fontHeight = 13;
        style.titleColor = 0x00ABCDEF;
        style.titleTextColor = 0x00123456;
    }
    void TearDown() override { g_fake = nullptr; }

    // Takes "key: value" lines ended by "\r\n", as the writer makes them.
    void Load(const std::string& text) {
        fake.values.clear();
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find("\r\n", start);
            // A last line without a line end is still taken; start then moves beyond the text and
            // the loop stops.
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            const std::size_t colon = line.find(": ");
            if (colon != std::string::npos) {
                // The split is at the first ": ", with the colon left on the key:
                // "quillet.dblclick: false" becomes "quillet.dblclick:" and "false". Later colons
                // stay in the value, so paths such as "C:\app.exe" survive. With emplace the first
                // of two equal keys wins, whereas Set replaces the value.
                fake.values.emplace(line.substr(0, colon + 1), line.substr(colon + 2));
            }
            start = end + 2;
        }
    }
    void Set(const std::string& suffix, const std::string& value, int number = 1) {
        fake.values["quillet.icon" + std::to_string(number) + "." + suffix] = value;
    }
    bool Asked(const std::string& suffix, int number = 1) const {
        const std::string key = "quillet.icon" + std::to_string(number) + "." + suffix;
        return std::find(fake.asked.begin(), fake.asked.end(), key) != fake.asked.end();
    }
    // The log is cleared first, so Asked speaks of the latest read alone. The entry is passed on
    // as it is, without a reset, and 1280 by 800 is the screen area that the position tests refer
    // to.
    bool Read(IconEntry& entry, bool forced = false, int number = 1, bool layered = true) {
        fake.asked.clear();
        const IconReadRequest request{"settings.rc", number, forced, layered, &style, 1280, 800};
        return ReadIconEntry(kFakeReaders, request, entry);
    }

    FakeSettings fake;
    StyleMetrics style{};
    IconEntry entry{};
};

// The command is requested first and decides alone: without it the read stops after one key,
// whatever other keys the icon has. An empty command counts as a missing one, and the command of
// icon 2 does not help icon 1.
TEST_F(SettingsRead, NoCommandMeansNoIcon) {
    Set("caption:", "orphan");
    Set("cmd:", "C:\\second.exe", 2);
    EXPECT_FALSE(Read(entry));
    EXPECT_EQ(fake.asked, std::vector<std::string>{"quillet.icon1.cmd:"});

    Set("cmd:", "");  // present but empty
    EXPECT_FALSE(Read(entry));
}

// Caption font, caption size and the two colors fall back to the style; the other defaults are
// fixed values. The missing caption becomes the word "empty", which is not the same as a caption
// stored with no text.
TEST_F(SettingsRead, MissingKeysTakeTheirDefaults) {
    Set("cmd:", "C:\\app.exe");
    ASSERT_TRUE(Read(entry));
    EXPECT_STREQ(entry.cmd, "C:\\app.exe");
    EXPECT_STREQ(entry.workingdir, "");
    EXPECT_STREQ(entry.arguments, "");
    EXPECT_STREQ(entry.ico, "");
    EXPECT_STREQ(entry.secondIcon, "");
    EXPECT_STREQ(entry.caption, "empty");
    EXPECT_STREQ(entry.captionFont, "Style Font");
    EXPECT_EQ(entry.captionSize, 13);
    EXPECT_EQ(entry.captionColor, 0x00123456u);
    EXPECT_EQ(entry.rectColor, 0x00ABCDEFu);
    EXPECT_EQ(entry.captionDisplay, 1);
    EXPECT_EQ(entry.captionWeight, 40);
    EXPECT_EQ(entry.captionAngle, 0);
    EXPECT_EQ(entry.typeCapColor, 1);
    EXPECT_EQ(entry.typeRectColor, 1);
    EXPECT_EQ(entry.rectDisp, 1);
    EXPECT_EQ(entry.saturation, 255);
    EXPECT_EQ(entry.hue, 0);
    EXPECT_EQ(entry.rotateFlip, 0);
    EXPECT_EQ(entry.size, 32);
    EXPECT_EQ(entry.x, 0);
    EXPECT_EQ(entry.y, 0);
    EXPECT_EQ(entry.snapWindow, 1);
    EXPECT_EQ(entry.alwaysOnTop, 0);
    EXPECT_EQ(entry.transBack, 0);
    EXPECT_EQ(entry.inSlit, 0);
    EXPECT_EQ(entry.italic + entry.underline + entry.strikeout + entry.manageCdrom, 0);
    EXPECT_EQ(entry.hwnd, nullptr);
}

// A forced read makes an icon even where the file has none. The directory, arguments and picture
// left over from an earlier icon 3 are not even requested, since they belonged to another command,
// while caption and size still apply.
TEST_F(SettingsRead, ForcedReadWithoutCommandMakesTheAboutIcon) {
    Set("cmd:", "C:\\four.exe", 4);
    Set("workingdir:", "C:\\stale\\", 3);
    Set("ico:", "C:\\stale.png", 3);
    Set("caption:", "kept", 3);
    Set("size:", "64", 3);
    ASSERT_TRUE(Read(entry, true, 3));
    EXPECT_STREQ(entry.cmd, "@Quillet About");
    EXPECT_STREQ(entry.ico, "");
    EXPECT_STREQ(entry.workingdir, "");
    EXPECT_FALSE(Asked("workingdir:", 3));
    EXPECT_FALSE(Asked("arguments:", 3));
    EXPECT_FALSE(Asked("ico:", 3));
    EXPECT_STREQ(entry.caption, "kept");  // the rest of icon 3's keys still count
    EXPECT_EQ(entry.size, 64);

    fake.values.clear();
    // The entry still holds "kept" and 64 from the read above, so this also proves that missing
    // keys reset old values to their defaults.
    ASSERT_TRUE(Read(entry, true, 4));
    EXPECT_STREQ(entry.cmd, "@Quillet About");
    EXPECT_STREQ(entry.caption, "empty");
    EXPECT_EQ(entry.captionDisplay, 1);
    EXPECT_EQ(entry.size, 32);
    EXPECT_EQ(entry.x, 0);
    EXPECT_EQ(entry.y, 0);
}

// Forcing matters only when the command is missing; with one present the file's own values are
// read as usual.
TEST_F(SettingsRead, ForcedReadWithACommandReadsTheFilesIcon) {
    Set("cmd:", "C:\\four.exe", 4);
    Set("ico:", "C:\\four.png", 4);
    ASSERT_TRUE(Read(entry, true, 4));
    EXPECT_STREQ(entry.cmd, "C:\\four.exe");
    EXPECT_STREQ(entry.ico, "C:\\four.png");
}

// The check for the leading "@" must come after the command is trimmed: the fake reader leaves the
// blank of " @Quillet About" in place, and the entry still has to count as a broadcast. The
// picture is read for both kinds of command.
TEST_F(SettingsRead, BroadcastCommandsHaveNoDirectoryOrArguments) {
    struct Case {
        const char* cmd;
        bool readsDirectoryAndArguments;
    } cases[] = {
        {"C:\\Tools\\app.exe", true},
        {"@Quillet About", false},
        {"@", false},
        {"x@Quillet About", true},  // only a leading "@" counts
        {" @Quillet About", false},  // the blank goes, as the shell's reader drops it
        {"notepad.exe", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        Set("cmd:", c.cmd);
        Set("workingdir:", "C:\\Work\\");
        Set("arguments:", "-v");
        Set("ico:", "C:\\p.png");
        ASSERT_TRUE(Read(entry));
        EXPECT_STREQ(entry.workingdir, c.readsDirectoryAndArguments ? "C:\\Work\\" : "");
        EXPECT_STREQ(entry.arguments, c.readsDirectoryAndArguments ? "-v" : "");
        EXPECT_EQ(Asked("workingdir:"), c.readsDirectoryAndArguments);
        EXPECT_STREQ(entry.ico, "C:\\p.png");
    }
}

// The size is read as text and parsed here, not through the integer reader. That reader would
// answer "px" or "  24" with its default, but 0 and 24 are expected; 32 is for a missing key
// alone. Parsing stops at the first character that is no digit, so "12.5" gives 12 and "0x40"
// gives 0, and numbers too large are held at the int limits.
TEST_F(SettingsRead, SizeIsAPlainDecimalOfItsText) {
    struct Case {
        const char* text;  // null: no "size:" key
        int32_t size;
    } cases[] = {
        {nullptr, 32},     {"48", 48},           {"48px", 48},       {"px", 0},
        {"", 0},           {"  24", 24},         {"-16", -16},       {"+20", 20},
        {"12.5", 12},      {"0x40", 0},          {"- 5", 0},         {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(absent)");
        // Without this the row with no "size:" key would find the value of a row before it.
        fake.values.clear();
        Set("cmd:", "C:\\app.exe");
        if (c.text) Set("size:", c.text);
        ASSERT_TRUE(Read(entry));
        EXPECT_EQ(entry.size, c.size);
    }
}

// Positions are the user's: one beyond the screen of today is kept, so that
// the icon returns there on a larger screen.
TEST_F(SettingsRead, PositionsAreKeptAsStoredWhereverTheyLie) {
    struct Case {
        const char* x;
        const char* y;
        int32_t expectedX, expectedY;
    } cases[] = {
        {"1280", "800", 1280, 800},        // at the edges of the 1280 x 800 area
        {"1279", "799", 1279, 799},
        {"5000", "20", 5000, 20},
        {"20", "90000", 20, 90000},
        {"-300", "-40", -300, -40},        // left of and above the area
        {"2147483647", "-2147483648", INT_MAX, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Set("cmd:", "C:\\app.exe");
        Set("x:", c.x);
        Set("y:", c.y);
        ASSERT_TRUE(Read(entry));
        EXPECT_EQ(entry.x, c.expectedX);
        EXPECT_EQ(entry.y, c.expectedY);
    }
}

// Stored flags are brought to 0 or 1, so "7" and "-1" both become 1. Words and empty text have no
// digits, and the integer reader then returns the default of 0.
TEST_F(SettingsRead, NumericFlagsAreSetByAnyNonZeroValue) {
    struct Case {
        const char* value;
        unsigned char flag;
    } cases[] = {{"0", 0}, {"1", 1}, {"7", 1}, {"-1", 1}, {"yes", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Set("cmd:", "C:\\app.exe");
        for (const char* key : {"caption.italic:", "caption.under:", "caption.strike:", "ManageCDROM:"}) {
            Set(key, c.value);
        }
        ASSERT_TRUE(Read(entry));
        EXPECT_EQ(entry.italic, c.flag);
        EXPECT_EQ(entry.underline, c.flag);
        EXPECT_EQ(entry.strikeout, c.flag);
        EXPECT_EQ(entry.manageCdrom, c.flag);
    }
}

TEST_F(SettingsRead, TransparentBackIsReadOnlyWithLayering) {
    Set("cmd:", "C:\\app.exe");
    Set("transback:", "true");
    ASSERT_TRUE(Read(entry, false, 1, true));
    EXPECT_EQ(entry.transBack, 1);
    // The entry still has transBack set from the read above, so the field must be cleared
    // explicitly even though its key is not requested.
    ASSERT_TRUE(Read(entry, false, 1, false));
    EXPECT_EQ(entry.transBack, 0);
    EXPECT_FALSE(Asked("transback:"));
}

// Path fields hold 259 characters and long texts 4095, one less than the field for the terminator.
// The command therefore keeps "C:\" and 256 of its 5000 letters.
TEST_F(SettingsRead, OverlongTextsAreCutToTheirFields) {
    const std::string longPath(5000, 'p');
    const std::string longText(100000, 't');
    Set("cmd:", "C:\\" + longPath);
    Set("workingdir:", longPath);
    Set("arguments:", longText);
    Set("ico:", longPath);
    Set("caption:", longText);
    Set("captionfont:", longText);
    Set("SecondIcon:", longPath);
    ASSERT_TRUE(Read(entry));
    EXPECT_EQ(std::string(entry.cmd), ("C:\\" + longPath).substr(0, 259));
    EXPECT_EQ(std::string(entry.workingdir), longPath.substr(0, 259));
    EXPECT_EQ(std::string(entry.ico), longPath.substr(0, 259));
    EXPECT_EQ(std::string(entry.secondIcon), longPath.substr(0, 259));
    EXPECT_EQ(std::string(entry.arguments), longText.substr(0, 4095));
    EXPECT_EQ(std::string(entry.caption), longText.substr(0, 4095));
    EXPECT_EQ(std::string(entry.captionFont), longText.substr(0, 4095));
}

// A text cut to its field is what a save writes and the next load reads, so
// it takes the form the file carries: no blank or tab at either end.
TEST_F(SettingsRead, CutTextsNeverEndInABlank) {
    // This has 3 + 250 + 3 = 256 characters and fits a path field, so the directory and the
    // picture are trimmed without being cut. The command adds ten blanks and a word; its cut at
    // 259 falls among the blanks, and trimming after the cut brings it back to 253.
    const std::string path = "C:\\" + std::string(250, 'p') + " \t ";  // cut inside the blanks
    // The cut at 4095 keeps the letters and the one blank after them, which then has to go.
    // Trimming before the cut alone would leave that blank in place.
    const std::string text = std::string(4094, 't') + " more";
    Set("cmd:", path + std::string(10, ' ') + "tail");
    Set("workingdir:", path);
    Set("arguments:", text);
    Set("ico:", path);
    Set("caption:", text);
    Set("captionfont:", std::string(4093, 'f') + "\t\t\t");
    Set("SecondIcon:", "\r\nC:\\second.ico\n");
    ASSERT_TRUE(Read(entry));
    const std::string pathKept = "C:\\" + std::string(250, 'p');
    EXPECT_EQ(std::string(entry.cmd), pathKept);
    EXPECT_EQ(std::string(entry.workingdir), pathKept);
    EXPECT_EQ(std::string(entry.ico), pathKept);
    EXPECT_EQ(std::string(entry.arguments), std::string(4094, 't'));
    EXPECT_EQ(std::string(entry.caption), std::string(4094, 't'));
    EXPECT_EQ(std::string(entry.captionFont), std::string(4093, 'f'));
    EXPECT_EQ(std::string(entry.secondIcon), "C:\\second.ico");
}

// Writer and reader have to agree on key spelling, number format and defaults. Most fields of the
// first icon differ from what a missing key would give, so a key that is written but not found
// again changes the result.
TEST_F(SettingsRead, WrittenIconsReadBackTheSame) {
    IconSet icons(2);
    IconEntry& rich = icons[0];
    CopyText(rich.cmd, "C:\\Tools\\app.exe");
    CopyText(rich.arguments, "-x \"two words\"");
    CopyText(rich.workingdir, "C:\\Tools\\");
    CopyText(rich.ico, "C:\\Pictures\\app.png");
    CopyText(rich.secondIcon, "C:\\Pictures\\empty.ico");
    CopyText(rich.captionFont, "Liberation Serif");
    rich.x = -20;
    rich.y = 300;
    rich.size = 48;
    rich.rectDisp = 2;
    rich.captionDisplay = 3;
    rich.captionSize = 11;
    rich.captionWeight = 70;
    rich.captionAngle = 270;
    // As a signed 32-bit number this is -16711936, and reading that back must restore the same 32
    // bits.
    rich.captionColor = 0xFF00FF00;  // top byte set: written negative
    rich.rectColor = 0x00804020;
    rich.typeRectColor = 0;
    rich.typeCapColor = 2;
    rich.italic = rich.underline = rich.strikeout = 1;
    rich.alwaysOnTop = rich.transBack = rich.inSlit = rich.manageCdrom = 1;
    rich.snapWindow = 0;
    rich.saturation = 128;
    rich.hue = 40;
    rich.rotateFlip = 6;
    IconEntry& broadcast = icons[1];
    // The empty caption has to be written as a key with an empty value. If the writer left the key
    // out, the reader would fill in the default caption "empty".
    CopyText(broadcast.cmd, "@Quillet About");  // with an empty caption
    broadcast.snapWindow = 1;
    broadcast.size = 32;

    GlobalSettings globals{};
    globals.transparencyEnabled = 1;
    globals.transparencyLevel = 33;
    globals.snapIcons = 1;
    globals.snapDistance = 4;
    const std::string text = FormatSettingsFile(globals, icons, true);
    Load(text);

    GlobalSettings readGlobals{};
    ReadGlobalSettings(kFakeReaders, "settings.rc", true, readGlobals);
    IconSet readIcons;
    // Icons are numbered from 1 without gaps, and the first number that has no command ends the
    // list. The same entry serves all reads, so anything the first icon left behind would show up
    // in the second.
    for (int number = 1;; ++number) {
        if (!Read(entry, false, number)) break;
        readIcons.push_back(entry);
    }
    ASSERT_EQ(readIcons.size(), 2u);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(SameStoredSettings(readIcons[i], icons[i]));
        EXPECT_EQ(readIcons[i].hwnd, icons[i].hwnd);
        EXPECT_EQ(readIcons[i].mediaPresent, icons[i].mediaPresent);
    }
    // Writing what was read must give the same text again. This is also the check on the global
    // settings here, since readGlobals is not compared field by field.
    EXPECT_EQ(FormatSettingsFile(readGlobals, readIcons, true), text);
}

// The path and the editor are no keys of the file, so reading must leave both as they were.
TEST_F(SettingsRead, GlobalKeysAndTheirDefaults) {
    GlobalSettings settings{};
    CopyText(settings.settingsPath, "C:\\keep\\quillet.rc");
    CopyText(settings.editor, "edit.exe");
    ReadGlobalSettings(kFakeReaders, "settings.rc", true, settings);
    EXPECT_EQ(settings.transparencyEnabled, 0);
    EXPECT_EQ(settings.transparencyLevel, 60);
    EXPECT_EQ(settings.dblClick, 1);
    EXPECT_EQ(settings.snapIcons, 0);
    EXPECT_EQ(settings.snapDistance, 8);
    EXPECT_STREQ(settings.settingsPath, "C:\\keep\\quillet.rc");
    EXPECT_STREQ(settings.editor, "edit.exe");

    Load("quillet.transparency.enabled: true\r\nquillet.transparency.level: 90\r\n"
         "quillet.dblclick: false\r\nquillet.snapicons: true\r\nquillet.snapicons.distance: 3\r\n");
    ReadGlobalSettings(kFakeReaders, "settings.rc", true, settings);
    EXPECT_EQ(settings.transparencyEnabled, 1);
    EXPECT_EQ(settings.transparencyLevel, 90);
    EXPECT_EQ(settings.dblClick, 0);
    EXPECT_EQ(settings.snapIcons, 1);
    EXPECT_EQ(settings.snapDistance, 3);

    fake.asked.clear();
    // With the flag off the transparency keys are not requested and both fields become 0,
    // replacing the 1 and 90 read before. The level does not go to its usual default of 60.
    ReadGlobalSettings(kFakeReaders, "settings.rc", false, settings);
    EXPECT_EQ(settings.transparencyEnabled, 0);
    EXPECT_EQ(settings.transparencyLevel, 0);
    EXPECT_EQ(fake.asked, (std::vector<std::string>{"quillet.dblclick:", "quillet.snapicons:",
                                                    "quillet.snapicons.distance:"}));
}

// Which of the three candidate files exist, for the location rule.
std::vector<std::string> g_existing;

// The comparison is exact, capitals included, unlike Windows file names. A candidate that is
// spelled differently from the constants below is therefore not found.
bool FakeExists(const char* path) {
    return std::find(g_existing.begin(), g_existing.end(), path) != g_existing.end();
}

// A plugin installed under the shell, and its three settings candidates.
const char kPluginModule[] = "C:\\Korvane\\plugins\\Quillet\\quillet.dll";
const char kShellFolder[] = "C:\\Korvane\\";
const char kCandidateA[] = "C:\\Korvane\\plugins\\Quillet\\quillet.rc";
const char kCandidateB[] = "C:\\Korvane\\plugins\\Quillet\\quilletrc";
const char kCandidateC[] = "C:\\Korvane\\quIllet.rc";

// The order is A, B, C, and A is also the answer when none exists. "C:\Korvane\quillet.rc" does
// not count as candidate C here because C is spelled with a capital I.
TEST(ChooseSettingsPath, TakesTheFirstCandidateThatExists) {
    const char* plugin = kPluginModule;
    const char* shell = kShellFolder;
    const std::string a = kCandidateA, b = kCandidateB, c = kCandidateC;
    struct Case {
        const char* name;
        std::vector<std::string> existing;
        std::string chosen;
    } cases[] = {
        {"none: the plugin's quillet.rc, for the next save", {}, a},
        {"A", {a}, a},
        {"B", {b}, b},
        {"C", {c}, c},
        {"A and B", {a, b}, a},
        {"A, B and C", {a, b, c}, a},
        {"B and C", {b, c}, b},
        {"other names only", {"C:\\Korvane\\quillet.rc", "C:\\Korvane\\plugins\\quillet.rc"}, a},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        g_existing = test.existing;
        // Old text in the buffer shows that the path is written in each case, including the one
        // where nothing exists.
        char path[260] = "stale";
        EXPECT_TRUE(ChooseSettingsPath(plugin, shell, FakeExists, path));
        EXPECT_EQ(std::string(path), test.chosen);
    }
    g_existing.clear();
}

// A module path without a folder gives a bare file name, and an empty one does the same. The file
// name of the module does not matter, only its folder, and a null shell folder is accepted.
TEST(ChooseSettingsPath, OddModulePaths) {
    g_existing.clear();
    char path[260];
    EXPECT_TRUE(ChooseSettingsPath("quillet.dll", "C:\\K\\", FakeExists, path));
    EXPECT_STREQ(path, "quillet.rc");
    EXPECT_TRUE(ChooseSettingsPath("", "C:\\K\\", FakeExists, path));
    EXPECT_STREQ(path, "quillet.rc");
    EXPECT_TRUE(ChooseSettingsPath("\\\\server\\share\\q.dll", nullptr, FakeExists, path));
    EXPECT_STREQ(path, "\\\\server\\share\\quillet.rc");

    // A folder of 255 bytes leaves no room for "quillet.rc" in 260: the path is
    // cut and said to be, and no cut candidate is looked for.
    const std::string folder = "C:\\" + std::string(251, 'f') + "\\";
    g_existing = {(folder + "quillet.rc").substr(0, 259)};
    // The folder takes 3 + 251 + 1 = 255 bytes, so 4 of the 10 letters of "quillet.rc" fit before
    // the terminator. The buffer still ends up as a valid string of 259 bytes; the false result is
    // what tells the caller not to use it as the settings path.
    EXPECT_FALSE(ChooseSettingsPath((folder + "q.dll").c_str(), "C:\\K\\", FakeExists, path));
    EXPECT_EQ(std::strlen(path), 259u);
    g_existing.clear();
}

// The backup is read only when no candidate exists: the first candidate with a
// backup then is the settings file, for the next save to put back.
TEST(ChooseSettingsFiles, ReadsTheBackupOnlyWhenNoCandidateExists) {
    const char* plugin = kPluginModule;
    const char* shell = kShellFolder;
    const std::string a = kCandidateA, b = kCandidateB, c = kCandidateC;
    struct Case {
        const char* name;
        std::vector<std::string> existing;
        std::string path, read;
    } cases[] = {
        {"nothing", {}, a, a},
        {"A", {a, a + ".bak"}, a, a},
        {"A's backup", {a + ".bak"}, a, a + ".bak"},
        {"A's backup and its leftovers", {a + ".bak", a + ".tmp", a + ".bak.tmp"}, a, a + ".bak"},
        {"leftovers alone are never read", {a + ".tmp", a + ".bak.tmp"}, a, a},
        {"B over A's backup", {b, a + ".bak"}, b, b},
        {"C over A's backup", {c, a + ".bak"}, c, c},
        {"B's backup", {b + ".bak"}, b, b + ".bak"},
        {"A's backup over B's", {b + ".bak", a + ".bak"}, a, a + ".bak"},
        {"C's backup", {c + ".bak"}, c, c + ".bak"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        g_existing = test.existing;
        char path[260] = "stale";
        // Four bytes longer than the path buffer, to make room for ".bak" after a path of full
        // length.
        char read[264] = "stale";
        EXPECT_TRUE(ChooseSettingsFiles(plugin, shell, FakeExists, path, read));
        EXPECT_EQ(std::string(path), test.path);
        EXPECT_EQ(std::string(read), test.read);
    }
    g_existing.clear();
}

// A settings path of 259 bytes still has room for its backup's name.
TEST(ChooseSettingsFiles, TheLongestPathKeepsItsBackup) {
    // 3 + 245 + 1 gives a folder of 249 bytes, and the 10 of "quillet.rc" make 259. With ".bak"
    // and the terminator the second path then fills its 264 bytes exactly.
    const std::string folder = "C:\\" + std::string(259 - 3 - 11, 'f') + "\\";
    const std::string a = folder + "quillet.rc";
    ASSERT_EQ(a.size(), 259u);
    g_existing = {a + ".bak"};
    char path[260];
    char read[264];
    EXPECT_TRUE(ChooseSettingsFiles((folder + "q.dll").c_str(), "C:\\K\\", FakeExists, path, read));
    EXPECT_EQ(std::string(path), a);
    EXPECT_EQ(std::string(read), a + ".bak");

    // One byte more: the name is cut, and no cut name's backup is looked for.
    const std::string longer = "C:\\" + std::string(259 - 3 - 10, 'f') + "\\";
    // The full name would have 260 bytes, so its last letter is lost. A backup of the cut name is
    // listed as existing to show that it is passed over: both results are the cut path, and the
    // call returns false.
    g_existing = {(longer + "quillet.rc").substr(0, 259) + ".bak"};
    EXPECT_FALSE(ChooseSettingsFiles((longer + "q.dll").c_str(), "C:\\K\\", FakeExists, path, read));
    EXPECT_EQ(std::string(read), std::string(path));
    g_existing.clear();
}

}  // namespace
