// The verbs of the command language that need no dialog, each sent as a
// broadcast to the controller window, and the index check they pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command_fixture.h"

namespace {

using Dispatch = CommandTest;

// A verb sent to icon 1 of three, with the change it makes to that icon.
struct VerbCase {
    // A printf format that WithIndex fills in, so it must hold exactly one %d and no other percent
    // sign. With index 1, "@Quillet Size %d 48" is sent as "@Quillet Size 1 48".
    const char* command;  // %d stands for the index
    // Applied to a copy of the entry taken before the command, which then serves as the expected
    // result. An empty body means that the verb has to leave the entry as it was.
    void (*change)(IconEntry&);
    // Independent of the change: CDROM_Open alters no field and still repaints, while clearing the
    // arguments alters one and does not.
    bool repaints;
};

// Three tests run this table: with a valid index, with indexes outside the set, and with no icons
// at all. The toggle rows give the value after a single flip, so they depend on what SampleEntry
// starts with. Numbers are read from their leading digits, so "12abc" gives 12 and "abc" gives 0.
// CapDis turns 7 and -1 into 0, whereas Hue keeps 300.
const VerbCase kIconVerbs[] = {
    {"@Quillet Size %d 48", [](IconEntry& e) { e.size = 48; }, true},
    {"@Quillet Size %d abc", [](IconEntry& e) { e.size = 0; }, true},
    {"@Quillet CapDis %d 3", [](IconEntry& e) { e.captionDisplay = 3; }, true},
    {"@Quillet CapDis %d 7", [](IconEntry& e) { e.captionDisplay = 0; }, true},
    {"@Quillet CapDis %d -1", [](IconEntry& e) { e.captionDisplay = 0; }, true},
    {"@Quillet RectDis %d", [](IconEntry& e) { e.rectDisp = 0; }, true},
    {"@Quillet Toggle %d OnTop", [](IconEntry& e) { e.alwaysOnTop = 1; }, false},
    {"@Quillet toggle %d ONTOP", [](IconEntry& e) { e.alwaysOnTop = 1; }, false},
    {"@Quillet Toggle %d Snap", [](IconEntry& e) { e.snapWindow = 0; }, false},
    {"@Quillet Toggle %d Trans", [](IconEntry& e) { e.transBack = 1; }, true},
    {"@Quillet Toggle %d Slit", [](IconEntry&) {}, false},  // no slit
    {"@Quillet Toggle %d Sideways", [](IconEntry&) {}, false},
    {"@Quillet Toggle %d OnTop extra", [](IconEntry&) {}, false},
    {"@Quillet Set %d Colour", [](IconEntry&) {}, false},
    {"@Quillet CDROM %d", [](IconEntry& e) { e.manageCdrom = 1; }, true},
    {"@Quillet CDROM_Open %d", [](IconEntry&) {}, true},
    // Texts are stored as the settings file carries them: no blank or tab at
    // either end, line breaks as blanks.
    {"@Quillet Cap %d  Two  words ", [](IconEntry& e) { CopyText(e.caption, "Two  words"); }, true},
    {"@Quillet Cap %d a\rb\nc\r\n", [](IconEntry& e) { CopyText(e.caption, "a b c"); }, true},
    {"@Quillet Arg %d abc \t", [](IconEntry& e) { CopyText(e.arguments, "abc"); }, true},
    {"@Quillet Font %d \r\nArial\t", [](IconEntry& e) { CopyText(e.captionFont, "Arial"); }, true},
    {"@Quillet Cap %d", [](IconEntry& e) { e.caption.Clear(); }, true},
    {"@Quillet CapWeight %d 700", [](IconEntry& e) { e.captionWeight = 700; }, true},
    {"@Quillet CapWeight %d 12abc", [](IconEntry& e) { e.captionWeight = 12; }, true},
    {"@Quillet CapItalic %d", [](IconEntry& e) { e.italic = 1; }, true},
    {"@Quillet CapUnder %d", [](IconEntry& e) { e.underline = 1; }, true},
    {"@Quillet CapStrike %d", [](IconEntry& e) { e.strikeout = 1; }, true},
    {"@Quillet CapAngle %d -45", [](IconEntry& e) { e.captionAngle = -45; }, true},
    {"@Quillet RnF %d 6", [](IconEntry& e) { e.rotateFlip = 6; }, true},
    {"@Quillet Sat %d 128", [](IconEntry& e) { e.saturation = 128; }, true},
    {"@Quillet Hue %d 300", [](IconEntry& e) { e.hue = 300; }, true},  // stored unchecked
    {"@Quillet Hue %d abc", [](IconEntry& e) { e.hue = 0; }, true},
    {"@Quillet TypeRectColor %d 3", [](IconEntry& e) { e.typeRectColor = 3; }, true},
    {"@Quillet TypeCapColor %d 0", [](IconEntry& e) { e.typeCapColor = 0; }, true},
    {"@Quillet Font %d Liberation Serif", [](IconEntry& e) { CopyText(e.captionFont, "Liberation Serif"); }, true},
    {"@Quillet Arg %d -x \"a b\"", [](IconEntry& e) { CopyText(e.arguments, "-x \"a b\""); }, true},
    {"@Quillet CapSize %d 22", [](IconEntry& e) { e.captionSize = 22; }, true},
    {"@Quillet Clear %d Ico", [](IconEntry& e) { e.ico.Clear(); }, true},
    {"@Quillet Clear %d args", [](IconEntry& e) { e.arguments.Clear(); }, false},
    // Names the caption: empties it, and keeps the arguments.
    {"@Quillet Clear %d Cap", [](IconEntry& e) { e.caption.Clear(); }, true},
    {"@Quillet Clear %d Everything", [](IconEntry&) {}, false},
    {"@Quillet NoSuchVerb %d 5", [](IconEntry&) {}, false},
    {"@QUILLET cap %d shouted", [](IconEntry& e) { CopyText(e.caption, "shouted"); }, true},
    {"Korvane@Quillet Cap %d inside", [](IconEntry& e) { CopyText(e.caption, "inside"); }, true},
};

// The buffer holds 255 characters and the terminator; snprintf would cut a longer command short
// without failing the test, so new rows have to stay below that.
std::string WithIndex(const char* format, int index) {
    char text[256];
    std::snprintf(text, sizeof text, format, index);
    return text;
}

// Each row starts from fresh sample entries, so a row's expected values do not depend on the rows
// before it. The windows themselves are kept for the whole loop, and with them the size or topmost
// style that an earlier row gave them.
TEST_F(Dispatch, EveryIconVerbChangesOnlyTheAddressedIcon) {
    StartWithIcons(3);
    for (const VerbCase& c : kIconVerbs) {
        const std::string command = WithIndex(c.command, 1);
        SCOPED_TRACE(command);
        for (int i = 0; i < 3; ++i) {
            // The assignment below replaces the whole entry, so the live window handle is set
            // aside and put back; without it the later checks would have no window to ask.
            HWND window = g_icons[i].hwnd;
            g_icons[i] = SampleEntry(i);
            g_icons[i].hwnd = window;
        }
        // Has to come before the command, so that the repaint checks at the end see what this
        // command invalidated and not something left from an earlier row.
        ValidateIcons();
        // Taken after the reset and with the handles restored, because the comparisons cover
        // entries that carry their windows.
        const std::vector<IconEntry> before = g_icons;

        // The result is 0 for refused and unknown verbs too, so it says nothing about whether
        // anything changed.
        EXPECT_EQ(Broadcast(command), 0);

        ASSERT_EQ(g_icons.size(), 3u);
        // Starting from the earlier state and applying the one change means that a verb which also
        // touches another field is caught, not just one that misses its own.
        IconEntry expected = before[1];
        c.change(expected);
        ExpectSameEntry(g_icons[1], expected);
        ExpectSameEntry(g_icons[0], before[0]);
        ExpectSameEntry(g_icons[2], before[2]);
        EXPECT_EQ(Invalidated(g_icons[1].hwnd), c.repaints);
        EXPECT_FALSE(Invalidated(g_icons[0].hwnd));
        EXPECT_FALSE(Invalidated(g_icons[2].hwnd));
    }
}

// With three icons the valid indexes are 0 to 2, so -1 lies just below the range, 3 just past its
// end and 4 further out. The rows' expected changes are ignored here: whatever the verb, the
// entries and windows must stay as they were.
TEST_F(Dispatch, AnIndexOutsideTheSetChangesNothing) {
    StartWithIcons(3);
    for (int index : {-1, 3, 4}) {
        for (const VerbCase& c : kIconVerbs) {
            const std::string command = WithIndex(c.command, index);
            SCOPED_TRACE(command);
            ValidateIcons();
            const std::vector<IconEntry> before = g_icons;
            Broadcast(command);
            ASSERT_EQ(g_icons.size(), 3u);
            for (int i = 0; i < 3; ++i) {
                ExpectSameEntry(g_icons[i], before[i]);
                EXPECT_FALSE(Invalidated(g_icons[i].hwnd));
            }
        }
    }
    // DelIcon is not in the table because it would remove an icon that the following rows count
    // on, so its index check is tried here on both sides of the range.
    Broadcast("@Quillet DelIcon -1");
    Broadcast("@Quillet DelIcon 3");
    EXPECT_EQ(g_icons.size(), 3u);
}

// Index 0 is the case of interest: it is valid as soon as one icon exists, but with none it is
// already past the end.
TEST_F(Dispatch, IconVerbsOnAnEmptySetDoNothing) {
    ASSERT_EQ(Start(), 0);
    for (const VerbCase& c : kIconVerbs) {
        const std::string command = WithIndex(c.command, 0);
        SCOPED_TRACE(command);
        EXPECT_EQ(Broadcast(command), 0);
        EXPECT_TRUE(g_icons.empty());
    }
    EXPECT_EQ(Broadcast("@Quillet DelIcon 0"), 0);
    EXPECT_TRUE(g_icons.empty());
}

// The table checks the stored size; this checks the window that results from it. The two differ
// for "abc", where the entry holds 0 but the window is 1 + 2 * (1 + 1) = 5 pixels wide. The cases
// run on one window, so it grows, shrinks and grows again while its top left corner stays at the
// stored position.
TEST_F(Dispatch, SizeMovesTheWindowToTheNewEdgeAtItsPlace) {
    StartWithIcons(3);
    struct Case {
        const char* argument;
        int edge;  // size + 2 * (1 + 1); a size of 0 is drawn 1 pixel large
    } cases[] = {{"48", 52}, {"abc", 5}, {"20", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        Broadcast(std::string("@Quillet Size 2 ") + c.argument);
        RECT rect = WindowRect(g_icons[2].hwnd);
        EXPECT_EQ(rect.left, g_icons[2].x);
        EXPECT_EQ(rect.top, g_icons[2].y);
        EXPECT_EQ(rect.right - rect.left, c.edge);
        EXPECT_EQ(rect.bottom - rect.top, c.edge);
    }
}

// The verb works as a logical not: zero becomes 1 and any other value becomes 0. A stored 5
// therefore goes to 0 and then to 1, and the 5 does not come back.
TEST_F(Dispatch, RectDisTwiceRestoresZeroAndOneAndResetsOthers) {
    StartWithIcons(1);
    struct Case {
        int stored, once, twice;
    } cases[] = {{0, 1, 0}, {1, 0, 1}, {5, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Written straight into the entry, as RectDis takes no value and could not produce the 5
        // itself.
        g_icons[0].rectDisp = c.stored;
        Broadcast("@Quillet RectDis 0");
        EXPECT_EQ(g_icons[0].rectDisp, c.once);
        Broadcast("@Quillet RectDis 0");
        EXPECT_EQ(g_icons[0].rectDisp, c.twice);
    }
}

// Checks the entry and the real window style together, since a toggle that updated just one of
// them would leave the two in disagreement.
TEST_F(Dispatch, ToggleOnTopInAnyCaseSetsAndClearsTopmost) {
    StartWithIcons(1);
    HWND window = g_icons[0].hwnd;
    Broadcast("@Quillet toggle 0 ONTOP");
    EXPECT_EQ(g_icons[0].alwaysOnTop, 1);
    EXPECT_TRUE(ExStyle(window) & WS_EX_TOPMOST);
    Broadcast("@quillet TOGGLE 0 ontop");
    EXPECT_EQ(g_icons[0].alwaysOnTop, 0);
    EXPECT_FALSE(ExStyle(window) & WS_EX_TOPMOST);
}

// The icon is docked by creating it with inSlit already set, not by a Toggle command, so this does
// not rely on the Slit verb. The slit window has to exist before the start, which receives its
// handle.
TEST_F(Dispatch, ToggleTransIsRefusedForADockedIcon) {
    HWND slit = MakeSlitWindow();
    StartWithIcons(0, slit);
    IconEntry docked = SampleEntry(0);
    docked.inSlit = 1;
    ASSERT_TRUE(CreateIconWindow(docked));
    PumpMessages();
    // Creating the window can leave it waiting to be painted, which would look like a repaint
    // caused by the refused command.
    ValidateIcons();
    // The full extended style is kept, so a refusal that still altered some other style bit would
    // show.
    const LONG style = ExStyle(g_icons[0].hwnd);

    Broadcast("@Quillet Toggle 0 Trans");
    EXPECT_EQ(g_icons[0].transBack, 0);
    EXPECT_EQ(ExStyle(g_icons[0].hwnd), style);
    EXPECT_FALSE(Invalidated(g_icons[0].hwnd));
    // The plugin is stopped while the slit window still exists, and the window is destroyed
    // afterwards. The other tests that make a slit keep the same order.
    Stop();
    DestroyWindow(slit);
}

// The capability is withdrawn after the start, so the refusal has to come from the verb checking
// the flag when the command arrives. With the capability present, the same command sets transBack
// to 1, as the table shows.
TEST_F(Dispatch, ToggleTransNeedsTheLayeredCapability) {
    StartWithIcons(1);
    g_plugin.layeredSupported = false;
    Broadcast("@Quillet Toggle 0 Trans");
    EXPECT_EQ(g_icons[0].transBack, 0);
}

TEST_F(Dispatch, ToggleSlitTwiceDocksAndGivesTheDesktopStyleBack) {
    HWND slit = MakeSlitWindow();
    StartWithIcons(2, slit);
    // Set so that docking has something to clear. The value goes from 1 to 0 when the icon docks
    // and stays 0 when it leaves: undocking does not bring the old setting back.
    g_icons[1].transBack = 1;
    HWND window = g_icons[1].hwnd;
    // Drops whatever the start sent to the slit, so the counts below begin at zero.
    SlitMessages().clear();

    Broadcast("@Quillet Toggle 1 Slit");
    EXPECT_EQ(g_icons[1].inSlit, 1);
    EXPECT_EQ(g_icons[1].transBack, 0);
    // Masking with both bits and comparing with one checks two things at once: the tool window
    // style is set and the layered style is gone.
    EXPECT_EQ(ExStyle(window) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW), WS_EX_TOOLWINDOW);
    ASSERT_EQ(SlitMessages().size(), 1u);
    EXPECT_EQ(SlitMessages()[0].message, static_cast<UINT>(SLIT_ADD));
    EXPECT_EQ(SlitMessages()[0].window, window);

    Broadcast("@Quillet Toggle 1 Slit");
    EXPECT_EQ(g_icons[1].inSlit, 0);
    EXPECT_EQ(g_icons[1].transBack, 0);
    // Back on the desktop the window is layered again, although transBack is 0.
    EXPECT_EQ(ExStyle(window) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW), WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    // The list is not cleared between the two commands, so the removal is the second message, at
    // position 1.
    ASSERT_EQ(SlitMessages().size(), 2u);
    EXPECT_EQ(SlitMessages()[1].message, static_cast<UINT>(SLIT_REMOVE));
    EXPECT_EQ(SlitMessages()[1].window, window);
    IconEntry untouched = SampleEntry(0);
    // A sample entry does not carry the live window, so the handle is filled in before the whole
    // entry is compared.
    untouched.hwnd = g_icons[0].hwnd;
    ExpectSameEntry(g_icons[0], untouched);
    Stop();
    DestroyWindow(slit);
}

TEST_F(Dispatch, SizeOfADockedIconUpdatesTheSlitOnce) {
    HWND slit = MakeSlitWindow();
    StartWithIcons(2, slit);
    Broadcast("@Quillet Toggle 0 Slit");
    // Removes the message sent when the icon docked, which would otherwise be counted with those
    // of the resize.
    SlitMessages().clear();

    Broadcast("@Quillet Size 0 40");
    ASSERT_EQ(SlitMessages().size(), 1u);
    EXPECT_EQ(SlitMessages()[0].message, static_cast<UINT>(SLIT_UPDATE));
    Broadcast("@Quillet Size 1 40");  // not docked
    // Still 1 because the list was not cleared: resizing the icon on the desktop added no message.
    EXPECT_EQ(SlitMessages().size(), 1u);
    Stop();
    DestroyWindow(slit);
}

// The two icons show that the styles follow each icon's own state: the one on the desktop becomes
// layered, the one marked as docked does not. The switch starts at 0 here, so the two commands
// take it to 1 and back.
TEST_F(Dispatch, AlphaFlipsTheSwitchAndReappliesEveryStyle) {
    StartWithIcons(2);
    g_icons[1].inSlit = 1;  // no slit: styled as docked, but not docked
    // With the styles wiped first, the bits found afterwards can only have been set by the
    // command.
    for (const IconEntry& icon : g_icons) SetWindowLongA(icon.hwnd, GWL_EXSTYLE, 0);

    Broadcast("@Quillet Alpha");
    EXPECT_EQ(g_settings.transparencyEnabled, 1);
    EXPECT_EQ(ExStyle(g_icons[0].hwnd) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW), WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    EXPECT_EQ(ExStyle(g_icons[1].hwnd) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW), WS_EX_TOOLWINDOW);
    Broadcast("@Quillet alpha");
    EXPECT_EQ(g_settings.transparencyEnabled, 0);
}

TEST_F(Dispatch, AlphaWithoutTheLayeredCapabilityDoesNothing) {
    StartWithIcons(1);
    g_plugin.layeredSupported = false;
    // Gives the window a known style without the layered bit, so that a style wrongly applied
    // would be visible.
    SetWindowLongA(g_icons[0].hwnd, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
    Broadcast("@Quillet Alpha");
    EXPECT_EQ(g_settings.transparencyEnabled, 0);
    EXPECT_EQ(ExStyle(g_icons[0].hwnd) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW), WS_EX_TOOLWINDOW);
}

TEST_F(Dispatch, SnapIconsFlipsTheGlobalSwitchWithOrWithoutIcons) {
    ASSERT_EQ(Start(), 0);
    // Compared with the value found at the start, so the test holds whichever default the switch
    // has.
    const unsigned char before = g_settings.snapIcons;
    Broadcast("@Quillet SnapIcons");
    EXPECT_NE(g_settings.snapIcons, before);
    ASSERT_TRUE(CreateIconWindow(SampleEntry(0)));
    Broadcast("@Quillet snapicons");
    EXPECT_EQ(g_settings.snapIcons, before);
}

// Commands address icons by position, so after this deletion index 1 names what was icon 2. Its
// handle and its caption are both checked, to show that the entry moved down together with its
// window.
TEST_F(Dispatch, DelIconRemovesTheIconAndMovesTheLaterOnesDown) {
    StartWithIcons(3);
    // Read before the command, because the positions no longer match the original icons
    // afterwards.
    HWND first = g_icons[0].hwnd, second = g_icons[1].hwnd, third = g_icons[2].hwnd;
    Broadcast("@Quillet DelIcon 1");
    ASSERT_EQ(g_icons.size(), 2u);
    EXPECT_EQ(g_icons[0].hwnd, first);
    EXPECT_EQ(g_icons[1].hwnd, third);
    EXPECT_STREQ(g_icons[1].caption, "caption 2");
    EXPECT_FALSE(IsWindow(second));
}

// A path with a blank must reach the editor in quotes, to be taken as one argument; one without is
// passed bare. The second case also has three icons, since the verb needs no icon index and has to
// work with or without them.
TEST_F(Dispatch, RcEditStartsTheEditorOnTheSettingsFile) {
    ASSERT_EQ(Start(), 0);
    struct Case {
        const char* path;
        const char* argument;
        int icons;
    } cases[] = {
        {"C:\\Korvane\\quillet.rc", "C:\\Korvane\\quillet.rc", 0},
        {"C:\\Program Files\\Korvane\\quillet.rc", "\"C:\\Program Files\\Korvane\\quillet.rc\"", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        while (static_cast<int>(g_icons.size()) < c.icons) ASSERT_TRUE(CreateIconWindow(SampleEntry(0)));
        CopyText(g_settings.settingsPath, c.path);
        CopyText(g_settings.editor, "C:\\Tools\\editor.exe");
        // Leaves just this case's launch in the list, so position 0 is the one to examine.
        Host().executes.clear();

        Broadcast("@Quillet RC Edit");
        ASSERT_EQ(Host().executes.size(), 1u);
        const FakeExecute& run = Host().executes[0];
        EXPECT_EQ(run.owner, nullptr);
        EXPECT_EQ(run.operation, "");
        EXPECT_EQ(run.file, "C:\\Tools\\editor.exe");
        EXPECT_EQ(run.arguments, c.argument);
        EXPECT_EQ(run.directory, "");
        EXPECT_EQ(run.show, 1);
        EXPECT_TRUE(run.quiet);
    }
    // An unknown word after RC, or none, starts nothing.
    Host().executes.clear();
    Broadcast("@Quillet RC Open");
    Broadcast("@Quillet RC");
    EXPECT_TRUE(Host().executes.empty());
}

// These read and write the settings file.
const char kThreeIcons[] =
    "quillet.icon1.cmd: C:\\one.exe\r\nquillet.icon1.caption: one\r\nquillet.icon1.x: 10\r\n"
    "quillet.icon2.cmd: C:\\two.exe\r\nquillet.icon2.caption: two\r\nquillet.icon2.x: 80\r\n"
    "quillet.icon3.cmd: C:\\three.exe\r\nquillet.icon3.caption: three\r\nquillet.icon3.x: 150\r\n";

// AddIcon picks the file entry by the position the new icon will take. After the deletion two
// icons are left, so the new one is the third and reads quillet.icon3, which is still in the file
// because DelIcon does not save. The third icon is therefore present twice.
TEST_F(Dispatch, AddIconAfterDelIconReadsTheFilesThirdIconAgain) {
    WriteSettings(kThreeIcons);
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(g_icons.size(), 3u);

    Broadcast("@Quillet DelIcon 0");
    ASSERT_EQ(g_icons.size(), 2u);
    Broadcast("@Quillet AddIcon");
    ASSERT_EQ(g_icons.size(), 3u);
    EXPECT_STREQ(g_icons[0].cmd, "C:\\two.exe");
    EXPECT_STREQ(g_icons[1].cmd, "C:\\three.exe");
    EXPECT_STREQ(g_icons[2].cmd, "C:\\three.exe");
    EXPECT_STREQ(g_icons[2].caption, "three");
    EXPECT_EQ(g_icons[2].x, 150);
}

// With no icons the new one would be the first, and there is no such entry to read, so the
// defaults checked here apply.
TEST_F(Dispatch, AddIconWithoutAnEntryInTheFileMakesTheDefaultIcon) {
    ASSERT_EQ(Start(), 0);
    ASSERT_TRUE(g_icons.empty());
    Broadcast("@Quillet AddIcon");
    ASSERT_EQ(g_icons.size(), 1u);
    EXPECT_STREQ(g_icons[0].cmd, "@Quillet About");
    EXPECT_STREQ(g_icons[0].caption, "empty");
    EXPECT_EQ(g_icons[0].size, 32);
    EXPECT_TRUE(IsWindow(g_icons[0].hwnd));
}

TEST_F(Dispatch, RcReadThrowsUnsavedChangesAway) {
    WriteSettings(kThreeIcons);
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(g_icons.size(), 3u);
    // Kept to show that reading again replaces the windows and does not merely refill the entries.
    HWND oldWindow = g_icons[0].hwnd;
    Broadcast("@Quillet Cap 0 changed");
    Broadcast("@Quillet DelIcon 2");

    Broadcast("@Quillet RC Read");
    ASSERT_EQ(g_icons.size(), 3u);
    EXPECT_STREQ(g_icons[0].caption, "one");
    EXPECT_STREQ(g_icons[2].caption, "three");
    EXPECT_FALSE(IsWindow(oldWindow));
    // The file must be unchanged to the byte: neither the edits nor the reading may write to it.
    EXPECT_EQ(ReadTextFile(SettingsFile()), kThreeIcons);
}

TEST_F(Dispatch, RcWriteSavesTheChangesNow) {
    WriteSettings(kThreeIcons);
    ASSERT_EQ(Start(), 0);
    Broadcast("@Quillet Cap 1 renamed");
    Broadcast("@Quillet DelIcon 2");
    // Until RC Write is sent, the edits exist in memory alone.
    EXPECT_EQ(ReadTextFile(SettingsFile()), kThreeIcons);

    Broadcast("@Quillet RC Write");
    const std::string written = ReadTextFile(SettingsFile());
    // Commands count icons from 0 and the file counts from 1, so the caption set on icon 1 is
    // found under icon2.
    EXPECT_NE(written.find("quillet.icon2.caption: renamed\r\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("quillet.icon3."), std::string::npos) << written;

    // Without this the reload could be answered from cached settings, and would not prove what was
    // written to disk.
    RcClearCache();
    Broadcast("@Quillet RC Read");
    ASSERT_EQ(g_icons.size(), 2u);
    EXPECT_STREQ(g_icons[1].caption, "renamed");
}

}  // namespace
