// The settings file under Wine: located, loaded into icon windows, and saved
// back atomically, against the stand-in shell's real readers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "icons/icon_set_win.h"
#include "icons/settings_win.h"
#include "rc_store.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"
#include "support/win_test_helpers_win.h"

namespace {

// Written as the plugin writes it: three icons (a program, a broadcast with
// an empty caption, a drive), every key, so that a save gives the same bytes.
const char kRichFile[] =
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
    "quillet.icon1.x: 100\r\n"
    "quillet.icon1.y: 120\r\n"
    "quillet.icon1.alwaysontop: true\r\n"
    "quillet.icon1.snapwindow: false\r\n"
    "quillet.icon1.transback: true\r\n"
    "quillet.icon1.inslit: false\r\n"
    "quillet.icon1.RectDisp: 2\r\n"
    "quillet.icon1.Rectcolor: -1\r\n"
    "quillet.icon1.Saturation: 128\r\n"
    "quillet.icon1.Hue: 40\r\n"
    "quillet.icon1.TypeRectcolor: 0\r\n"
    "quillet.icon1.ManageCDROM: 0\r\n"
    "quillet.icon1.RotateFlip: 6\r\n"
    "quillet.icon2.cmd: @Quillet About\r\n"
    "quillet.icon2.ico: C:\\Pictures\\about.ico\r\n"
    "quillet.icon2.size: 32\r\n"
    "quillet.icon2.caption: \r\n"
    "quillet.icon2.captionfont: Arial\r\n"
    "quillet.icon2.captionsize: 15\r\n"
    "quillet.icon2.captionweight: 40\r\n"
    "quillet.icon2.caption.display: 1\r\n"
    "quillet.icon2.caption.italic: 0\r\n"
    "quillet.icon2.caption.under: 1\r\n"
    "quillet.icon2.caption.strike: 0\r\n"
    "quillet.icon2.caption.angle: 0\r\n"
    "quillet.icon2.caption.color: 0\r\n"
    "quillet.icon2.TypeCapcolor: 1\r\n"
    "quillet.icon2.x: -40\r\n"
    "quillet.icon2.y: 500\r\n"
    "quillet.icon2.alwaysontop: false\r\n"
    "quillet.icon2.snapwindow: true\r\n"
    "quillet.icon2.transback: false\r\n"
    "quillet.icon2.inslit: true\r\n"
    "quillet.icon2.RectDisp: 1\r\n"
    "quillet.icon2.Rectcolor: 16777215\r\n"
    "quillet.icon2.Saturation: 255\r\n"
    "quillet.icon2.Hue: 0\r\n"
    "quillet.icon2.TypeRectcolor: 1\r\n"
    "quillet.icon2.ManageCDROM: 0\r\n"
    "quillet.icon2.RotateFlip: 0\r\n"
    "quillet.icon3.cmd: D:\\\r\n"
    "quillet.icon3.ico: C:\\Pictures\\disc.png\r\n"
    "quillet.icon3.size: 64\r\n"
    "quillet.icon3.caption: Disc drive\r\n"
    "quillet.icon3.captionfont: Arial\r\n"
    "quillet.icon3.captionsize: 15\r\n"
    "quillet.icon3.captionweight: 40\r\n"
    "quillet.icon3.caption.display: 0\r\n"
    "quillet.icon3.caption.italic: 0\r\n"
    "quillet.icon3.caption.under: 0\r\n"
    "quillet.icon3.caption.strike: 0\r\n"
    "quillet.icon3.caption.angle: 0\r\n"
    "quillet.icon3.caption.color: 255\r\n"
    "quillet.icon3.TypeCapcolor: 0\r\n"
    "quillet.icon3.x: 700\r\n"
    "quillet.icon3.y: 0\r\n"
    "quillet.icon3.alwaysontop: false\r\n"
    "quillet.icon3.snapwindow: true\r\n"
    "quillet.icon3.transback: false\r\n"
    "quillet.icon3.inslit: false\r\n"
    "quillet.icon3.RectDisp: 0\r\n"
    "quillet.icon3.Rectcolor: 65280\r\n"
    "quillet.icon3.Saturation: 0\r\n"
    "quillet.icon3.Hue: 200\r\n"
    "quillet.icon3.TypeRectcolor: 1\r\n"
    "quillet.icon3.ManageCDROM: 1\r\n"
    "quillet.icon3.SecondIcon: C:\\Pictures\\nodisc.png\r\n"
    "quillet.icon3.RotateFlip: 3\r\n";

// `more` is appended as it stands, so a caller passes whole lines with their own "\r\n". Icon(1,
// "C:\\one.exe") gives the single line "quillet.icon1.cmd: C:\one.exe", which leaves the other
// keys of that icon to their defaults.
std::string Icon(int number, const std::string& cmd, const std::string& more = "") {
    const std::string prefix = "quillet.icon" + std::to_string(number) + ".";
    return prefix + "cmd: " + cmd + "\r\n" + more;
}

// A file the plugin wrote: lines of "quillet.KEY: VALUE" each ended by
// "\r\n", no other CR, LF or NUL anywhere.
void ExpectWellFormed(const std::string& text) {
    // Guards the subtraction below, which would wrap round on a shorter text. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // The check of the last two characters only records a failure, so a text without a final
        // line end still gets here. Without this stop, end + 2 would wrap from npos to 1 and the
        // loop would start over.
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        // The explicit length of 3 takes the NUL into the set; the literal alone would end before
        // it. The line was cut at its first "\r\n" pair, so what can be found here is a lone CR, a
        // lone LF or a NUL.
        EXPECT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos) << line;
        EXPECT_EQ(line.compare(0, 8, "quillet."), 0) << line.substr(0, 80);
        // An empty value passes as well: "quillet.icon2.caption: " keeps the space after its
        // colon.
        EXPECT_NE(line.find(": "), std::string::npos) << line.substr(0, 80);
        start = end + 2;
    }
}

// A test that needs a settings file writes it before Start, which reads it. A file changed later
// is seen through Reload, or through RcClearCache and ReadIcon for a single icon.
class SettingsFile : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        pluginFile = ProgramDirectory() + "quillet.rc";
        // These widths enter every window size expected below: the frame adds 2 * (2 + 3) = 10
        // pixels to an icon's size. They have to be on disk before Start reads the style.
        WriteStyle("bevelWidth: 2\nborderWidth: 3\n");
    }

    // Reads the file again as "@Quillet RC Read" does.
    void Reload() {
        // The old icons go first, so that the counts checked after a reload are those of the newly
        // read file alone.
        DestroyIcons();
        RcClearCache();  // the file may have changed within the readers' time stamp
        LoadSettings();
    }

    std::string pluginFile;  // candidate A: beside the test program
};

TEST_F(SettingsFile, RichFileLoadsAndSavesByteForByte) {
    WriteTextFile(pluginFile, kRichFile);
    ASSERT_EQ(Start(), 0);
    EXPECT_STREQ(g_settings.settingsPath, pluginFile.c_str());
    EXPECT_EQ(g_settings.transparencyEnabled, 1);
    EXPECT_EQ(g_settings.transparencyLevel, 75);
    EXPECT_EQ(g_settings.dblClick, 0);
    EXPECT_EQ(g_settings.snapIcons, 1);
    EXPECT_EQ(g_settings.snapDistance, 12);

    ASSERT_EQ(g_icons.size(), 3u);
    EXPECT_STREQ(g_icons[0].arguments, "-x \"two words\"");
    // "Rectcolor: -1" is held as an unsigned value with all bits set. It has to be written as -1
    // again, not as 4294967295, for the bytes to match after Stop.
    EXPECT_EQ(g_icons[0].rectColor, 0xFFFFFFFFu);
    // A caption key without a value stays an empty caption. A missing key gives the text "empty"
    // instead, as the forced read below shows.
    EXPECT_STREQ(g_icons[1].caption, "");
    EXPECT_EQ(g_icons[2].manageCdrom, 1);
    // The edges follow from the sizes in the file: 48 + 10 = 58, 32 + 10 = 42 and 64 + 10 = 74.
    struct Place {
        int x, y, edge;  // edge: size + 2 * (2 + 3)
    } places[] = {{100, 120, 58}, {0, 500, 42}, {700, 0, 74}};  // -40 is shown on the screen
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RECT rect = WindowRect(g_icons[i].hwnd);
        EXPECT_EQ(rect.left, places[i].x);
        EXPECT_EQ(rect.top, places[i].y);
        EXPECT_EQ(rect.right - rect.left, places[i].edge);
        EXPECT_EQ(rect.bottom - rect.top, places[i].edge);
        EXPECT_TRUE(IsWindowVisible(g_icons[i].hwnd));
    }

    // Stop saves the settings. The second icon's window stands at 0, but its record must still
    // hold -40, or its x line would come out different. The backup holds the bytes that were
    // replaced, which are the same here.
    Stop();
    EXPECT_EQ(ReadTextFile(pluginFile), kRichFile);
    EXPECT_EQ(ReadTextFile(pluginFile + ".bak"), kRichFile);
}

TEST_F(SettingsFile, LoadingStopsAtTheFirstMissingIcon) {
    // Number 3 is left out on purpose. Icon 4 has a second key, so that a loader which looks past
    // the gap, or a save which copies old lines, has more than one way to show itself.
    WriteTextFile(pluginFile, Icon(1, "C:\\one.exe") + Icon(2, "C:\\two.exe") +
                                  Icon(4, "C:\\four.exe", "quillet.icon4.size: 40\r\n"));
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(g_icons.size(), 2u);
    EXPECT_STREQ(g_icons[0].cmd, "C:\\one.exe");
    EXPECT_STREQ(g_icons[1].cmd, "C:\\two.exe");
    SaveSettings();
    const std::string saved = ReadTextFile(pluginFile);
    ExpectWellFormed(saved);
    // Icon 2 came with a command alone. RotateFlip is the last key of an icon's block, so finding
    // it shows that the block was written through to its end, here with the default 0.
    EXPECT_NE(saved.find("quillet.icon2.RotateFlip: 0\r\n"), std::string::npos);
    // The save writes the icons held in memory and carries nothing over from the old file, so the
    // entry beyond the gap is gone afterwards. The search for "four" also catches that command
    // under another number.
    EXPECT_EQ(saved.find("quillet.icon3."), std::string::npos);
    EXPECT_EQ(saved.find("quillet.icon4."), std::string::npos);
    EXPECT_EQ(saved.find("four"), std::string::npos);
}

TEST_F(SettingsFile, WithoutAnyFileTheDefaultsHoldAndTheSaveCreatesTheFile) {
    ASSERT_EQ(Start(), 0);
    // With no candidate on disk the path falls to the first one, and that is where the save
    // creates the file.
    EXPECT_STREQ(g_settings.settingsPath, pluginFile.c_str());
    EXPECT_TRUE(g_icons.empty());
    EXPECT_EQ(g_settings.transparencyEnabled, 0);
    EXPECT_EQ(g_settings.transparencyLevel, 60);
    EXPECT_EQ(g_settings.dblClick, 1);
    EXPECT_EQ(g_settings.snapIcons, 0);
    EXPECT_EQ(g_settings.snapDistance, 8);
    EXPECT_STREQ(g_settings.editor, "notepad.exe");
    Stop();
    // Without icons the file is just the five general keys, each with its default. The editor is
    // not among them, because it is read from the shell's extensions file.
    EXPECT_EQ(ReadTextFile(pluginFile),
              "quillet.transparency.enabled: false\r\n"
              "quillet.transparency.level: 60\r\n"
              "quillet.dblclick: true\r\n"
              "quillet.snapicons: false\r\n"
              "quillet.snapicons.distance: 8\r\n");
    EXPECT_FALSE(FileExistsOnDisk(pluginFile + ".bak"));  // there was nothing to keep
    EXPECT_FALSE(FileExistsOnDisk(pluginFile + ".tmp"));
}

TEST_F(SettingsFile, EditorComesFromTheShellsExtensionsFile) {
    WriteTextFile(Host().extensionsPath, "korvane.editor: C:\\Edit\\edit.exe\n");
    ASSERT_EQ(Start(), 0);
    EXPECT_STREQ(g_settings.editor, "C:\\Edit\\edit.exe");
}

TEST_F(SettingsFile, TheFirstOfThreeLocationsIsReadAndWrittenBack) {
    const std::string a = pluginFile;
    const std::string b = ProgramDirectory() + "quilletrc";
    const std::string c = folder.File("quIllet.rc");  // the shell's folder
    // The three cases with one file show that each place is found at all; the two pairs then give
    // the order A, B, C.
    struct Case {
        const char* name;
        bool withA, withB, withC;
        std::string chosen;
    } cases[] = {
        {"A alone", true, false, false, a},
        {"B alone", false, true, false, b},
        {"C alone", false, false, true, c},
        {"A over B", true, true, false, a},
        {"B over C", false, true, true, b},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string original[] = {Icon(1, "C:\\from-a.exe"), Icon(1, "C:\\from-b.exe"),
                                        Icon(1, "C:\\from-c.exe")};
        const std::string* paths[] = {&a, &b, &c};
        const bool wanted[] = {test.withA, test.withB, test.withC};
        for (int i = 0; i < 3; ++i) {
            if (wanted[i]) WriteTextFile(*paths[i], original[i]);
        }

        ASSERT_EQ(Start(), 0);
        EXPECT_EQ(std::string(g_settings.settingsPath), test.chosen);
        ASSERT_EQ(g_icons.size(), 1u);
        // "quillet.icon1.cmd: " is 19 characters and "C:\from-a.exe" is 13, as are the commands
        // for B and C, so this cuts the command out of the chosen file. It has to be read before
        // Stop, whose save puts the general keys in front.
        EXPECT_EQ(std::string(g_icons[0].cmd), ReadTextFile(test.chosen).substr(19, 13));
        Stop();

        for (int i = 0; i < 3; ++i) {
            // A place that had no file must not gain one, and a file that lost to an earlier place
            // must keep its bytes; only the chosen file is rewritten and backed up.
            if (!wanted[i]) {
                EXPECT_FALSE(FileExistsOnDisk(*paths[i])) << *paths[i];
                continue;
            }
            const std::string now = ReadTextFile(*paths[i]);
            if (*paths[i] == test.chosen) {
                ExpectWellFormed(now);
                EXPECT_NE(now, original[i]);  // rewritten in full
                EXPECT_EQ(ReadTextFile(*paths[i] + ".bak"), original[i]);
            } else {
                EXPECT_EQ(now, original[i]) << *paths[i];
            }
        }
        // The next case has to start with none of the three files, and a leftover backup could
        // pass for its own. Deleting a file that is not there merely fails, and the result is
        // ignored.
        for (const std::string* path : paths) {
            DeleteFileA(path->c_str());
            DeleteFileA((*path + ".bak").c_str());
        }
        // The same paths come back in the next case with other contents, which the readers' cache
        // could hide.
        RcClearCache();
    }
}

TEST_F(SettingsFile, WithoutLayeringNoTransparencyIsReadOrWritten) {
    WriteTextFile(pluginFile, kRichFile);
    ASSERT_EQ(Start(), 0);
    // Shows that the file's "true" is taken while layering is supported, so that the 0 after the
    // reload can only come from the flag.
    ASSERT_EQ(g_icons[0].transBack, 1);
    g_plugin.layeredSupported = false;
    Reload();
    ASSERT_EQ(g_icons.size(), 3u);
    EXPECT_EQ(g_settings.transparencyEnabled, 0);
    // The level becomes 0, which is neither the file's 75 nor the usual default of 60.
    EXPECT_EQ(g_settings.transparencyLevel, 0);
    EXPECT_EQ(g_icons[0].transBack, 0);
    SaveSettings();
    const std::string saved = ReadTextFile(pluginFile);
    ExpectWellFormed(saved);
    // The keys are left out altogether, not written as false or 0. "transparency" covers both
    // general keys and "transback" the one each icon has.
    EXPECT_EQ(saved.find("transparency"), std::string::npos);
    EXPECT_EQ(saved.find("transback"), std::string::npos);
    // With the two transparency lines gone, dblclick opens the file. Its line is 25 characters
    // long with the line end.
    EXPECT_EQ(saved.compare(0, 25, "quillet.dblclick: false\r\n"), 0);
}

TEST_F(SettingsFile, LineBreaksInACaptionCannotAddAKey) {
    WriteTextFile(pluginFile, Icon(1, "C:\\one.exe"));
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(g_icons.size(), 1u);
    // The text is put straight into the record, since a value read from a file ends at its line
    // break. Written as it stands, it would make a line of its own for icon 2, and the reload
    // would find two icons.
    CopyText(g_icons[0].caption, "line\r\nquillet.icon2.cmd: C:\\evil.exe\rquillet.dblclick: false");
    CopyText(g_icons[0].arguments, "-a\n-b");
    SaveSettings();
    ExpectWellFormed(ReadTextFile(pluginFile));
    Reload();
    ASSERT_EQ(g_icons.size(), 1u);
    // Each CR or LF became one space: the pair after "line" gives two spaces, the lone CR after
    // "evil.exe" gives one.
    EXPECT_STREQ(g_icons[0].caption, "line  quillet.icon2.cmd: C:\\evil.exe quillet.dblclick: false");
    EXPECT_STREQ(g_icons[0].arguments, "-a -b");
    EXPECT_EQ(g_settings.dblClick, 1);
}

TEST_F(SettingsFile, ForcedReadMakesTheFilesNextIconOrTheAboutIcon) {
    // Icon 2 has an empty command, which ends an ordinary load just as a missing one does, so
    // Start finds one icon.
    WriteTextFile(pluginFile, Icon(1, "C:\\one.exe") +
                                  Icon(2, "", "quillet.icon2.caption: stale\r\n"));
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(g_icons.size(), 1u);
    // A forced read takes the number after the icons already held, here 2. Only the empty command
    // is replaced by the About command; the caption still comes from the file, and the missing
    // size gives 32, hence the width of 42.
    ASSERT_TRUE(ReadIcon(true));
    ASSERT_EQ(g_icons.size(), 2u);
    EXPECT_STREQ(g_icons[1].cmd, "@Quillet About");
    EXPECT_STREQ(g_icons[1].caption, "stale");
    EXPECT_EQ(WindowRect(g_icons[1].hwnd).right - WindowRect(g_icons[1].hwnd).left, 42);

    // Icons deleted since the save: the file still lists the third.
    WriteTextFile(pluginFile, Icon(1, "C:\\one.exe") + Icon(2, "C:\\two.exe") +
                                  Icon(3, "C:\\three.exe", "quillet.icon3.x: 33\r\n"));
    RcClearCache();
    // Two icons are held, so number 3 is read. The second one in memory stays the About icon,
    // although the file now gives "C:\two.exe" for it.
    ASSERT_TRUE(ReadIcon(true));
    ASSERT_EQ(g_icons.size(), 3u);
    EXPECT_STREQ(g_icons[2].cmd, "C:\\three.exe");
    EXPECT_EQ(WindowRect(g_icons[2].hwnd).left, 33);
    // The file has no icon 4, so every value of this one is a default.
    ASSERT_TRUE(ReadIcon(true));
    EXPECT_STREQ(g_icons[3].cmd, "@Quillet About");
    EXPECT_STREQ(g_icons[3].caption, "empty");
    EXPECT_EQ(g_icons[3].size, 32);
}

// Saves that cannot replace the file: the old bytes stay, no temporary file
// is left beside them, and nothing is reported.
TEST_F(SettingsFile, FailedSaveKeepsTheOldFile) {
    WriteTextFile(pluginFile, kRichFile);
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(g_icons.size(), 3u);
    // Makes the settings in memory differ from the file, so that a save which went through would
    // show in the bytes.
    g_icons[0].x = 444;
    // Comparing the whole listing catches a leftover under any name, a backup as much as a
    // temporary file.
    const std::vector<std::string> before = FilesIn(ProgramDirectory());

    {
        SCOPED_TRACE("file held open without sharing");
        // A share mode of 0 refuses every other open of the file, for reading, writing or
        // deleting, until the handle is closed.
        HANDLE lock = CreateFileA(pluginFile.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        EXPECT_FALSE(SaveSettings());
        // Has to come before the file is read back, because the lock would refuse that read too.
        CloseHandle(lock);
        EXPECT_EQ(ReadTextFile(pluginFile), kRichFile);
        EXPECT_EQ(FilesIn(ProgramDirectory()), before);
    }
    {
        SCOPED_TRACE("read-only file");
        ASSERT_TRUE(SetFileAttributesA(pluginFile.c_str(), FILE_ATTRIBUTE_READONLY));
        EXPECT_FALSE(SaveSettings());
        // The attribute is taken off again so that the last save of this test can replace the
        // file.
        SetFileAttributesA(pluginFile.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(ReadTextFile(pluginFile), kRichFile);
        EXPECT_EQ(FilesIn(ProgramDirectory()), before);
    }
    {
        SCOPED_TRACE("folder gone");
        const std::string gone = folder.path + "gone\\";
        // The save goes to whatever settingsPath names. This folder does not exist, and the save
        // must fail without creating it. The path is put back at the end of the block for the
        // final save.
        CopyText(g_settings.settingsPath, (gone + "quillet.rc").c_str());
        EXPECT_FALSE(SaveSettings());
        EXPECT_FALSE(FileExistsOnDisk(gone));
        CopyText(g_settings.settingsPath, pluginFile.c_str());
    }

    EXPECT_TRUE(SaveSettings());  // and once nothing stands in the way, the save goes through
    EXPECT_NE(ReadTextFile(pluginFile).find("quillet.icon1.x: 444\r\n"), std::string::npos);
    // The backup is still the original, so none of the three failed attempts had put anything else
    // in its place.
    EXPECT_EQ(ReadTextFile(pluginFile + ".bak"), kRichFile);
}

TEST_F(SettingsFile, BadInputLoadsAndTheNextSaveIsWellFormed) {
    const std::string longLine(100000, 'w');
    // Pseudo-random bytes from a fixed seed, so that every run gets the same junk. The unsigned
    // arithmetic wraps by definition, and each round keeps one byte, bits 16 to 23 of the seed.
    const std::string binary = [] {
        std::string junk;
        unsigned seed = 12345;
        for (int i = 0; i < 20000; ++i) {
            seed = seed * 1103515245u + 12345u;
            junk.push_back(static_cast<char>(seed >> 16));
        }
        return junk;
    }();
    // firstCmd is null where there is no icon to look at, or where the command is too long to be
    // kept whole and is checked after the loop.
    struct Case {
        const char* name;
        std::string text;
        std::size_t icons;
        const char* firstCmd;
    } cases[] = {
        {"empty", "", 0, nullptr},
        {"binary junk", binary, 0, nullptr},
        {"binary junk after an icon", Icon(1, "C:\\one.exe") + binary, 1, "C:\\one.exe"},
        {"NUL bytes", std::string("quillet.icon1.cmd: C:\\a\0b.exe\r\n\0\0\0quillet.icon2.cmd: \0\r\n", 49),
         1, "C:\\a"},
        {"long lines", Icon(1, longLine, "quillet.icon1.caption: " + longLine + "\r\n" +
                                             "quillet.icon1.captionfont: " + longLine + "\r\n" +
                                             "quillet.icon1." + longLine + ": x\r\n"),
         1, nullptr},
        {"repeated keys", Icon(1, "C:\\first.exe") + Icon(1, "C:\\second.exe") +
                              "quillet.icon1.size: 40\r\nquillet.icon1.size: 80\r\n",
         1, "C:\\first.exe"},
        {"numbers out of range",
         Icon(1, "C:\\one.exe",
              "quillet.icon1.x: 99999999999\r\nquillet.icon1.y: -99999999999\r\n"
              "quillet.icon1.size: 48px\r\nquillet.icon1.captionsize: 4294967296\r\n"
              "quillet.icon1.caption.color: -99999999999\r\nquillet.snapicons.distance: 1e99\r\n") +
             Icon(2, "C:\\two.exe", "quillet.icon2.size: px\r\n"),
         2, "C:\\one.exe"},
        {"no line ends", "quillet.icon1.cmd: C:\\one.exe", 1, "C:\\one.exe"},
        {"lone CRs and LFs", "\r\r\nquillet.icon1.cmd: C:\\one.exe\rquillet.icon2.cmd: C:\\two.exe\n\n",
         2, "C:\\one.exe"},
    };
    ASSERT_EQ(Start(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTextFile(pluginFile, c.text);
        Reload();
        ASSERT_EQ(g_icons.size(), c.icons);
        if (c.firstCmd) {
            EXPECT_STREQ(g_icons[0].cmd, c.firstCmd);
        }
        SaveSettings();
        const std::string saved = ReadTextFile(pluginFile);
        ExpectWellFormed(saved);
        // The first save may shorten or change what was read. From then on the file must be
        // stable: reading it and saving again has to give the same bytes and the same number of
        // icons.
        Reload();  // what was saved reads back to the same file
        EXPECT_EQ(g_icons.size(), c.icons);
        SaveSettings();
        EXPECT_EQ(ReadTextFile(pluginFile), saved);
    }

    // The last cases' particulars.
    WriteTextFile(pluginFile, cases[4].text);
    Reload();
    ASSERT_EQ(g_icons.size(), 1u);
    // Long values are cut to what the record holds besides the ending NUL: 259 characters of a
    // command and 4095 of a caption.
    EXPECT_EQ(std::string(g_icons[0].cmd), longLine.substr(0, 259));
    EXPECT_EQ(std::string(g_icons[0].caption), longLine.substr(0, 4095));
    // Numbers beyond the range of an int stop at its ends: 99999999999 gives INT_MAX and
    // -99999999999 gives INT_MIN.
    WriteTextFile(pluginFile, cases[6].text);
    Reload();
    ASSERT_EQ(g_icons.size(), 2u);
    // Kept as read; the window is shown wholly on the screen.
    EXPECT_EQ(g_icons[0].x, INT_MAX);
    EXPECT_EQ(g_icons[0].y, INT_MIN);
    EXPECT_EQ(WindowRect(g_icons[0].hwnd).top, GetSystemMetrics(SM_YVIRTUALSCREEN));
    // Reading stops at the first character that is not a digit, so "48px" gives 48. The other
    // icon's "px" has no digits and gives 0, not the 32 that a missing key would give.
    EXPECT_EQ(g_icons[0].size, 48);
    EXPECT_EQ(g_icons[1].size, 0);
    // A picture is drawn at least 1 pixel large: 1 + 2 * (2 + 3).
    EXPECT_EQ(WindowRect(g_icons[1].hwnd).right - WindowRect(g_icons[1].hwnd).left, 11);
    // "1e99" is read as 1, because the digits end at the "e".
    EXPECT_EQ(g_settings.snapDistance, 1);
}

}  // namespace
