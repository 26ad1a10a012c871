// The icon menu as a tree: labels, commands, check marks, values and which
// parts appear for which icon and plugin state.
#include "menu/menu_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "common/fixed_text.h"
#include "menu/menu_render.h"

namespace {

// The code Win32's GetDriveType returns for a hard disk. Even a drive root gets no Optical Drive
// submenu with this type, so the sample menu has none.
constexpr unsigned kDriveTypeFixed = 3;

// An icon whose values all differ from their neighbours', so that a field
// shown in the wrong place shows up.
IconEntry SampleIcon() {
    // The braces matter: members not set below get their default or zero value instead of an
    // indeterminate one. The expected menus count on this for Italic, Strike Out, Snap to Edges
    // and In Slit, which are shown unchecked.
    IconEntry entry{};
    CopyText(entry.cmd, "C:\\Tools\\edit.exe");
    CopyText(entry.arguments, "-n notes.txt");
    CopyText(entry.caption, "Disk");
    CopyText(entry.captionFont, "Verdana");
    // 32 is one of the offered sizes, so "32px" is checked, and it is above the limit of 24 from
    // which the Caption submenu appears. Tests that index the root's children rely on that submenu
    // being there.
    entry.size = 32;
    entry.captionSize = 12;
    entry.captionWeight = 40;
    // Negative, so that a lost sign would show; the item's range is -90..90.
    entry.captionAngle = -15;
    entry.captionDisplay = 1;
    entry.rectDisp = 1;
    // The two colour lists have the same shape, so different values reveal a mix-up: 3 checks
    // "toolbar.textColor" here, 2 checks "menu.frame.color" for the rectangle. The value is the
    // number in the command, not the row: "__ user defined" stands fifth but has value 0.
    entry.typeCapColor = 3;
    entry.typeRectColor = 2;
    entry.underline = 1;
    entry.alwaysOnTop = 1;
    entry.transBack = 1;
    // Saturation and hue share the range 0..255, so only their differing values, 200 and 30, would
    // tell if they were swapped.
    entry.saturation = 200;
    entry.hue = 30;
    entry.rotateFlip = 5;
    return entry;
}

// Leaves the undo and redo flags and the transparency level at the defaults of MenuInputs. The
// expected menus depend on these: no Undo or Redo item, and an Alpha Level of 60. Changing a
// default there changes the results here.
MenuInputs SampleInputs() {
    MenuInputs inputs;
    // Counted from 0: the commands carry 2, while the title shows 3, as in "Disk (3)".
    inputs.index = 2;
    // An icon counts as docked only when a slit is present and its own inSlit is set. With the
    // slit alone, as here, the menu offers "In Slit" unchecked next to the other toggles.
    inputs.slitPresent = true;
    inputs.layeredSupported = true;
    inputs.snapIcons = true;
    inputs.transparencyEnabled = false;
    inputs.driveType = kDriveTypeFixed;
    return inputs;
}

// Pins every row, its order and its depth for the unchanged sample. The other tests change one
// state at a time and mostly look at a part, so a new or moved menu item has to be entered here as
// well as in kRootOnDesktop or the submenu texts below.
TEST(IconMenuTree, WholeMenuOfAnIconOnTheDesktop) {
    // The literals are closed right after \xB0 because a hex escape takes in as many hex digits as
    // follow it. Keep the split when editing the labels: a text starting with a digit or a letter
    // from a to f would otherwise become part of the escape.
    const char* const expected =
        "menu \"Disk (3)\"\n"
        "  [ ] \"Set command ...\" @Quillet Set 2 Cmd\n"
        "  [ ] \"Set path ...\" @Quillet Set 2 Path\n"
        "  [ ] \"Set icon image...\" @Quillet Set 2 Ico\n"
        "  (T) \"Set arguments\" @Quillet Arg 2 = \"-n notes.txt\"\n"
        "  > \"Icon Size\"\n"
        "    [ ] \"16px\" @Quillet Size 2 16\n"
        "    [ ] \"24px\" @Quillet Size 2 24\n"
        "    [x] \"32px\" @Quillet Size 2 32\n"
        "    [ ] \"48px\" @Quillet Size 2 48\n"
        "    [ ] \"64px\" @Quillet Size 2 64\n"
        "    [ ] \"96px\" @Quillet Size 2 96\n"
        "    [ ] \"128px\" @Quillet Size 2 128\n"
        "  > \"Image Effects\"\n"
        "    > \"Rotate and Flip\"\n"
        "      [ ] \"-- None --\" @Quillet RnF 2 0\n"
        "      [ ] \"90\xB0" " rotation, no flip\" @Quillet RnF 2 1\n"
        "      [ ] \"180\xB0" " rotation, no flip\" @Quillet RnF 2 2\n"
        "      [ ] \"270\xB0" " rotation, no flip\" @Quillet RnF 2 3\n"
        "      [ ] \"No rotation,  X flip\" @Quillet RnF 2 4\n"
        "      [x] \"90\xB0" " rotation,  X flip\" @Quillet RnF 2 5\n"
        "      [ ] \"180\xB0" " rotation,  X flip\" @Quillet RnF 2 6\n"
        "      [ ] \"270\xB0" " rotation,  X flip\" @Quillet RnF 2 7\n"
        "    (#) \"Saturation\" @Quillet Sat 2 = 200 in 0..255\n"
        "    (#) \"Hue\" @Quillet Hue 2 = 30 in 0..255\n"
        "  > \"Caption\"\n"
        "    (T) \"Text\" @Quillet Cap 2 = \"Disk\"\n"
        "    > \"Font\"\n"
        "      (T) \"Name\" @Quillet Font 2 = \"Verdana\"\n"
        "      (#) \"Size\" @Quillet CapSize 2 = 12 in 1..25\n"
        "      (#) \"Weight\" @Quillet CapWeight 2 = 40 in 10..100\n"
        "      > \"Color\"\n"
        "        [ ] \"menu.title.textColor\" @Quillet TypeCapColor 2 1\n"
        "        [ ] \"menu.frame.textColor\" @Quillet TypeCapColor 2 2\n"
        "        [x] \"toolbar.textColor\" @Quillet TypeCapColor 2 3\n"
        "        [ ] \"toolbar.label.textColor\" @Quillet TypeCapColor 2 4\n"
        "        [ ] \"__ user defined\" @Quillet TypeCapColor 2 0\n"
        "        [ ] \"Text Color\" @Quillet CapColor 2\n"
        "      (#) \"Angle\" @Quillet CapAngle 2 = -15 in -90..90\n"
        "      [ ] \"Italic\" @Quillet CapItalic 2\n"
        "      [x] \"Underline\" @Quillet CapUnder 2\n"
        "      [ ] \"Strike Out\" @Quillet CapStrike 2\n"
        "    > \"Position\"\n"
        "      [ ] \"__Off__\" @Quillet CapDis 2 0\n"
        "      [x] \"Bottom\" @Quillet CapDis 2 1\n"
        "      [ ] \"Top\" @Quillet CapDis 2 2\n"
        "      [ ] \"Right\" @Quillet CapDis 2 3\n"
        "      [ ] \"left\" @Quillet CapDis 2 4\n"
        "    > \"Rectangle\"\n"
        "      [x] \"Visible\" @Quillet RectDis 2\n"
        "      > \"Color\"\n"
        "        [ ] \"menu.title.color\" @Quillet TypeRectColor 2 1\n"
        "        [x] \"menu.frame.color\" @Quillet TypeRectColor 2 2\n"
        "        [ ] \"toolbar.color\" @Quillet TypeRectColor 2 3\n"
        "        [ ] \"toolbar.label.color\" @Quillet TypeRectColor 2 4\n"
        "        [ ] \"__ user defined\" @Quillet TypeRectColor 2 0\n"
        "        [ ] \"  |-> Color\" @Quillet RectColor 2\n"
        "  ---\n"
        "  > \"Utils\"\n"
        "    [ ] \"Clear Icon\" @Quillet Clear 2 Ico\n"
        "    [ ] \"Clear Arguments\" @Quillet Clear 2 Args\n"
        "  [x] \"Always On Top\" @Quillet Toggle 2 OnTop\n"
        "  [ ] \"Snap to Edges\" @Quillet Toggle 2 Snap\n"
        "  [x] \"Transparent Back\" @Quillet Toggle 2 Trans\n"
        "  [ ] \"In Slit\" @Quillet Toggle 2 Slit\n"
        "  ---\n"
        "  > \"Global Settings\"\n"
        "    [ ] \"New Icon\" @Quillet AddIcon\n"
        "    [ ] \"Delete Icon\" @Quillet DelIcon 2\n"
        "    ---\n"
        "    [x] \"Snap Icons\" @Quillet SnapIcons\n"
        "    [ ] \"Alpha Transparency\" @Quillet Alpha\n"
        "    (#) \"Alpha Level\" @Quillet AlphaLevel = 60 in 10..100\n"
        "    ---\n"
        "    [ ] \"Read Settings\" @Quillet RC Read\n"
        "    [ ] \"Save Settings\" @Quillet RC Write\n"
        "    [ ] \"Edit Settings\" @Quillet RC Edit\n"
        "  ---\n"
        "  [ ] \"About Quillet\" @Quillet About\n";
    // The default of 0 levels unfolds the whole tree: the count goes 0, -1, -2 on the way down and
    // so never meets the 1 at which rendering stops.
    EXPECT_EQ(RenderMenu(BuildIconMenuTree(SampleIcon(), SampleInputs())), expected);
}

// Guards the label's encoding byte by byte, since a text comparison alone would still pass if
// label and expectation were both changed to UTF-8, where the sign takes two bytes.
TEST(IconMenuTree, DegreeSignIsOneByte) {
    const MenuNode root = BuildIconMenuTree(SampleIcon(), SampleInputs());
    const MenuNode* rotate = FindSubmenu(root, "Image Effects/Rotate and Flip");
    ASSERT_NE(rotate, nullptr);
    // One item for each rotateFlip value from 0 to 7. The assertion ends the test before an index
    // could run past the list.
    ASSERT_EQ(rotate->children.size(), 8u);
    const std::string label = rotate->children[1].label;
    // 2 digits, 1 byte for the degree sign and 18 for " rotation, no flip" make 21; in UTF-8 it
    // would be 22.
    ASSERT_EQ(label.size(), 21u);
    // The cast is needed where char is signed: there the byte 0xB0 is -80 and would turn into a
    // huge unsigned number in the comparison.
    EXPECT_EQ(static_cast<unsigned char>(label[2]), 0xB0u);
    EXPECT_EQ(label.substr(3), " rotation, no flip");
}

// One icon or plugin state against the part of the menu it changes: the
// submenu at path, rendered to the given number of levels (0 = all).
struct MenuCase {
    // Given to SCOPED_TRACE, so it is what identifies the row in a failure message.
    const char* name;
    // Gets the sample icon and inputs, freshly made for the row, and alters them in place before
    // the tree is built. It needs to set only what differs from the sample.
    std::function<void(IconEntry&, MenuInputs&)> change;
    // Titles separated by '/', as FindSubmenu takes them; "" selects the root.
    const char* path;
    // The rows for the root use 1, so that they need not repeat the submenus' contents; the rows
    // for a submenu use 0.
    int levels;
    // The part is rendered as a menu of its own: its title becomes the "menu" line and its nodes
    // start two blanks in, however deep it lies in the tree.
    std::string expected;
};

// The root with its submenus folded, for the sample icon on the desktop.
const char* const kRootOnDesktop =
    "menu \"Disk (3)\"\n"
    "  [ ] \"Set command ...\" @Quillet Set 2 Cmd\n"
    "  [ ] \"Set path ...\" @Quillet Set 2 Path\n"
    "  [ ] \"Set icon image...\" @Quillet Set 2 Ico\n"
    "  (T) \"Set arguments\" @Quillet Arg 2 = \"-n notes.txt\"\n"
    "  > \"Icon Size\"\n"
    "  > \"Image Effects\"\n"
    "  > \"Caption\"\n"
    "  ---\n"
    "  > \"Utils\"\n"
    "  [x] \"Always On Top\" @Quillet Toggle 2 OnTop\n"
    "  [ ] \"Snap to Edges\" @Quillet Toggle 2 Snap\n"
    "  [x] \"Transparent Back\" @Quillet Toggle 2 Trans\n"
    "  [ ] \"In Slit\" @Quillet Toggle 2 Slit\n"
    "  ---\n"
    "  > \"Global Settings\"\n"
    "  ---\n"
    "  [ ] \"About Quillet\" @Quillet About\n";

// kRootOnDesktop edited: each text is replaced wherever it occurs, or, with an
// empty replacement, every line that holds it is removed. A text that does not
// occur gives a menu that no case can match.
std::string EditedRoot(std::initializer_list<std::pair<std::string, std::string>> edits) {
    // The edits work on one copy in the order given, so a later edit sees the result of the
    // earlier ones.
    std::string menu = kRootOnDesktop;
    for (const auto& [text, replacement] : edits) {
        std::size_t at = menu.find(text);
        // A rendered menu starts with "menu", so this text cannot equal one. The failing
        // comparison then prints which edit went stale, instead of the edit being silently
        // skipped.
        if (at == std::string::npos) return "(no \"" + text + "\" in the root menu)";
        for (; at != std::string::npos; at = menu.find(text, at)) {
            if (replacement.empty()) {
                const std::size_t lineStart = menu.rfind('\n', at) + 1;  // npos + 1 is 0
                // The length includes the line's own newline, so no empty line is left behind.
                // This relies on every line of kRootOnDesktop, the last one too, ending in a
                // newline.
                menu.erase(lineStart, menu.find('\n', at) + 1 - lineStart);
                // The following line has moved up to lineStart. Searching on from the old position
                // would skip the beginning of that line and could miss a match there.
                at = lineStart;
            } else {
                menu.replace(at, text.size(), replacement);
                // Steps over the inserted text; if a replacement contained the text it replaces,
                // searching from its start would find it again without end.
                at += replacement.size();
            }
        }
    }
    return menu;
}

// The rows are built before main runs, as they call EditedRoot. That works because kRootOnDesktop
// is a constant pointer to a literal and needs no initialisation at run time; as a std::string it
// would have to stay defined above this table.
const MenuCase kMenuCases[] = {
    {"title without a caption", [](IconEntry& e, MenuInputs&) { e.caption.Clear(); }, "", 1,
     EditedRoot({{"menu \"Disk (3)\"", "menu \"Icon 3\""}})},
    {"title with a caption, index 0 and size 24 keeps the caption submenu",
     [](IconEntry& e, MenuInputs& in) {
         // The smallest size that still has the Caption submenu, so the root keeps its shape. The
         // check mark moving to "24px" is not visible here, because the submenus are folded.
         e.size = 24;
         // The lowest index gives "(1)" in the title and 0 in the commands. The edit replaces " 2
         // " with its blanks, so that it hits the index in the commands and no other digit.
         in.index = 0;
     },
     "", 1,
     EditedRoot({{"Disk (3)", "Disk (1)"}, {" 2 ", " 0 "}})},
    {"docked: In Slit alone in place of the four toggles",
     [](IconEntry& e, MenuInputs&) { e.inSlit = 1; }, "", 1,
     EditedRoot({{"\"Always On Top\"", ""},
                 {"\"Snap to Edges\"", ""},
                 {"\"Transparent Back\"", ""},
                 {"[ ] \"In Slit\"", "[x] \"In Slit\""}})},
    {"docked: global settings without the snap and alpha toggles",
     [](IconEntry& e, MenuInputs&) { e.inSlit = 1; }, "Global Settings", 0,
     "menu \"Global Settings\"\n"
     "  [ ] \"New Icon\" @Quillet AddIcon\n"
     "  [ ] \"Delete Icon\" @Quillet DelIcon 2\n"
     "  ---\n"
     "  [ ] \"Read Settings\" @Quillet RC Read\n"
     "  [ ] \"Save Settings\" @Quillet RC Write\n"
     "  [ ] \"Edit Settings\" @Quillet RC Edit\n"},
    {"flagged for the slit without a slit is not docked and has no In Slit",
     [](IconEntry& e, MenuInputs& in) {
         // With the flag set but no slit present the icon is treated as being on the desktop: the
         // three other toggles stay, and just the "In Slit" line goes.
         e.inSlit = 1;
         in.slitPresent = false;
     },
     "", 1,
     EditedRoot({{"\"In Slit\"", ""}})},
    {"flagged for the slit without a slit keeps the global toggles",
     [](IconEntry& e, MenuInputs& in) {
         e.inSlit = 1;
         in.slitPresent = false;
         // This and the next line are the reverse of the sample, so both check marks must change
         // over. A mark that did not follow its input would show here.
         in.snapIcons = false;
         in.transparencyEnabled = true;
     },
     "Global Settings", 0,
     "menu \"Global Settings\"\n"
     "  [ ] \"New Icon\" @Quillet AddIcon\n"
     "  [ ] \"Delete Icon\" @Quillet DelIcon 2\n"
     "  ---\n"
     "  [ ] \"Snap Icons\" @Quillet SnapIcons\n"
     "  [x] \"Alpha Transparency\" @Quillet Alpha\n"
     "  (#) \"Alpha Level\" @Quillet AlphaLevel = 60 in 10..100\n"
     "  ---\n"
     "  [ ] \"Read Settings\" @Quillet RC Read\n"
     "  [ ] \"Save Settings\" @Quillet RC Write\n"
     "  [ ] \"Edit Settings\" @Quillet RC Edit\n"},
    {"no layered windows: no Transparent Back",
     [](IconEntry&, MenuInputs& in) { in.layeredSupported = false; }, "", 1,
     EditedRoot({{"\"Transparent Back\"", ""}})},
    {"no layered windows: no Alpha Transparency, the separator stays",
     [](IconEntry&, MenuInputs& in) { in.layeredSupported = false; }, "Global Settings", 0,
     "menu \"Global Settings\"\n"
     "  [ ] \"New Icon\" @Quillet AddIcon\n"
     "  [ ] \"Delete Icon\" @Quillet DelIcon 2\n"
     "  ---\n"
     "  [x] \"Snap Icons\" @Quillet SnapIcons\n"
     "  ---\n"
     "  [ ] \"Read Settings\" @Quillet RC Read\n"
     "  [ ] \"Save Settings\" @Quillet RC Write\n"
     "  [ ] \"Edit Settings\" @Quillet RC Edit\n"},
    {"undo and redo, each shown only when it has a step",
     [](IconEntry&, MenuInputs& in) {
         // Undo and Redo stand directly before "Read Settings", in this order and without a
         // separator of their own.
         in.undoAvailable = true;
         in.redoAvailable = true;
     },
     "Global Settings", 0,
     "menu \"Global Settings\"\n"
     "  [ ] \"New Icon\" @Quillet AddIcon\n"
     "  [ ] \"Delete Icon\" @Quillet DelIcon 2\n"
     "  ---\n"
     "  [x] \"Snap Icons\" @Quillet SnapIcons\n"
     "  [ ] \"Alpha Transparency\" @Quillet Alpha\n"
     "  (#) \"Alpha Level\" @Quillet AlphaLevel = 60 in 10..100\n"
     "  ---\n"
     "  [ ] \"Undo Last Change\" @Quillet Undo\n"
     "  [ ] \"Redo\" @Quillet Redo\n"
     "  [ ] \"Read Settings\" @Quillet RC Read\n"
     "  [ ] \"Save Settings\" @Quillet RC Write\n"
     "  [ ] \"Edit Settings\" @Quillet RC Edit\n"},
    {"undo alone, on a docked icon",
     [](IconEntry& e, MenuInputs& in) {
         // Docking removes the snap and alpha items together with one separator, but not the undo
         // step, which then follows the remaining separator.
         e.inSlit = 1;
         in.undoAvailable = true;
     },
     "Global Settings", 0,
     "menu \"Global Settings\"\n"
     "  [ ] \"New Icon\" @Quillet AddIcon\n"
     "  [ ] \"Delete Icon\" @Quillet DelIcon 2\n"
     "  ---\n"
     "  [ ] \"Undo Last Change\" @Quillet Undo\n"
     "  [ ] \"Read Settings\" @Quillet RC Read\n"
     "  [ ] \"Save Settings\" @Quillet RC Write\n"
     "  [ ] \"Edit Settings\" @Quillet RC Edit\n"},
    {"redo alone, after undos walked back to the oldest",
     [](IconEntry&, MenuInputs& in) { in.redoAvailable = true; }, "Global Settings", 0,
     "menu \"Global Settings\"\n"
     "  [ ] \"New Icon\" @Quillet AddIcon\n"
     "  [ ] \"Delete Icon\" @Quillet DelIcon 2\n"
     "  ---\n"
     "  [x] \"Snap Icons\" @Quillet SnapIcons\n"
     "  [ ] \"Alpha Transparency\" @Quillet Alpha\n"
     "  (#) \"Alpha Level\" @Quillet AlphaLevel = 60 in 10..100\n"
     "  ---\n"
     "  [ ] \"Redo\" @Quillet Redo\n"
     "  [ ] \"Read Settings\" @Quillet RC Read\n"
     "  [ ] \"Save Settings\" @Quillet RC Write\n"
     "  [ ] \"Edit Settings\" @Quillet RC Edit\n"},
    {"rotateFlip 0 checks None", [](IconEntry& e, MenuInputs&) { e.rotateFlip = 0; },
     "Image Effects/Rotate and Flip", 0,
     "menu \"Rotate and Flip\"\n"
     "  [x] \"-- None --\" @Quillet RnF 2 0\n"
     "  [ ] \"90\xB0" " rotation, no flip\" @Quillet RnF 2 1\n"
     "  [ ] \"180\xB0" " rotation, no flip\" @Quillet RnF 2 2\n"
     "  [ ] \"270\xB0" " rotation, no flip\" @Quillet RnF 2 3\n"
     "  [ ] \"No rotation,  X flip\" @Quillet RnF 2 4\n"
     "  [ ] \"90\xB0" " rotation,  X flip\" @Quillet RnF 2 5\n"
     "  [ ] \"180\xB0" " rotation,  X flip\" @Quillet RnF 2 6\n"
     "  [ ] \"270\xB0" " rotation,  X flip\" @Quillet RnF 2 7\n"},
    {"rotateFlip 7 checks the last", [](IconEntry& e, MenuInputs&) { e.rotateFlip = 7; },
     "Image Effects/Rotate and Flip", 0,
     "menu \"Rotate and Flip\"\n"
     "  [ ] \"-- None --\" @Quillet RnF 2 0\n"
     "  [ ] \"90\xB0" " rotation, no flip\" @Quillet RnF 2 1\n"
     "  [ ] \"180\xB0" " rotation, no flip\" @Quillet RnF 2 2\n"
     "  [ ] \"270\xB0" " rotation, no flip\" @Quillet RnF 2 3\n"
     "  [ ] \"No rotation,  X flip\" @Quillet RnF 2 4\n"
     "  [ ] \"90\xB0" " rotation,  X flip\" @Quillet RnF 2 5\n"
     "  [ ] \"180\xB0" " rotation,  X flip\" @Quillet RnF 2 6\n"
     "  [x] \"270\xB0" " rotation,  X flip\" @Quillet RnF 2 7\n"},
    {"typeCapColor 0 checks the user-defined caption colour",
     [](IconEntry& e, MenuInputs&) { e.typeCapColor = 0; }, "Caption/Font/Color", 0,
     "menu \"Color\"\n"
     "  [ ] \"menu.title.textColor\" @Quillet TypeCapColor 2 1\n"
     "  [ ] \"menu.frame.textColor\" @Quillet TypeCapColor 2 2\n"
     "  [ ] \"toolbar.textColor\" @Quillet TypeCapColor 2 3\n"
     "  [ ] \"toolbar.label.textColor\" @Quillet TypeCapColor 2 4\n"
     "  [x] \"__ user defined\" @Quillet TypeCapColor 2 0\n"
     "  [ ] \"Text Color\" @Quillet CapColor 2\n"},
    {"captionDisplay 4 checks left", [](IconEntry& e, MenuInputs&) { e.captionDisplay = 4; },
     "Caption/Position", 0,
     "menu \"Position\"\n"
     "  [ ] \"__Off__\" @Quillet CapDis 2 0\n"
     "  [ ] \"Bottom\" @Quillet CapDis 2 1\n"
     "  [ ] \"Top\" @Quillet CapDis 2 2\n"
     "  [ ] \"Right\" @Quillet CapDis 2 3\n"
     "  [x] \"left\" @Quillet CapDis 2 4\n"},
    {"flags other than 1 check no caption style, rectangle hidden",
     [](IconEntry& e, MenuInputs&) {
         // Just the value 1 counts as set: 2 leaves "Italic" unchecked, the same as 0 does.
         e.italic = 2;
         e.underline = 0;
         // Hiding the rectangle only clears the mark on "Visible"; its Color submenu is still
         // offered.
         e.rectDisp = 0;
         // 9 is none of the values on offer (0 to 4), so no row is checked; the menu does not fall
         // back to "__ user defined".
         e.typeRectColor = 9;
     },
     "Caption", 0,
     "menu \"Caption\"\n"
     "  (T) \"Text\" @Quillet Cap 2 = \"Disk\"\n"
     "  > \"Font\"\n"
     "    (T) \"Name\" @Quillet Font 2 = \"Verdana\"\n"
     "    (#) \"Size\" @Quillet CapSize 2 = 12 in 1..25\n"
     "    (#) \"Weight\" @Quillet CapWeight 2 = 40 in 10..100\n"
     "    > \"Color\"\n"
     "      [ ] \"menu.title.textColor\" @Quillet TypeCapColor 2 1\n"
     "      [ ] \"menu.frame.textColor\" @Quillet TypeCapColor 2 2\n"
     "      [x] \"toolbar.textColor\" @Quillet TypeCapColor 2 3\n"
     "      [ ] \"toolbar.label.textColor\" @Quillet TypeCapColor 2 4\n"
     "      [ ] \"__ user defined\" @Quillet TypeCapColor 2 0\n"
     "      [ ] \"Text Color\" @Quillet CapColor 2\n"
     "    (#) \"Angle\" @Quillet CapAngle 2 = -15 in -90..90\n"
     "    [ ] \"Italic\" @Quillet CapItalic 2\n"
     "    [ ] \"Underline\" @Quillet CapUnder 2\n"
     "    [ ] \"Strike Out\" @Quillet CapStrike 2\n"
     "  > \"Position\"\n"
     "    [ ] \"__Off__\" @Quillet CapDis 2 0\n"
     "    [x] \"Bottom\" @Quillet CapDis 2 1\n"
     "    [ ] \"Top\" @Quillet CapDis 2 2\n"
     "    [ ] \"Right\" @Quillet CapDis 2 3\n"
     "    [ ] \"left\" @Quillet CapDis 2 4\n"
     "  > \"Rectangle\"\n"
     "    [ ] \"Visible\" @Quillet RectDis 2\n"
     "    > \"Color\"\n"
     "      [ ] \"menu.title.color\" @Quillet TypeRectColor 2 1\n"
     "      [ ] \"menu.frame.color\" @Quillet TypeRectColor 2 2\n"
     "      [ ] \"toolbar.color\" @Quillet TypeRectColor 2 3\n"
     "      [ ] \"toolbar.label.color\" @Quillet TypeRectColor 2 4\n"
     "      [ ] \"__ user defined\" @Quillet TypeRectColor 2 0\n"
     "      [ ] \"  |-> Color\" @Quillet RectColor 2\n"},
    {"drive root on a CD-ROM, not managed: one item",
     [](IconEntry& e, MenuInputs& in) {
         // The submenu needs both a command that is a bare drive root and a fitting drive type, so
         // both are set. manageCdrom keeps the sample's value, which leaves the one item unchecked
         // and without the two that follow it when managed.
         CopyText(e.cmd, "E:\\");
         in.driveType = kDriveTypeCdrom;
     },
     "Optical Drive", 0,
     "menu \"Optical Drive\"\n"
     "  [ ] \"Manage as Optical drive\" @Quillet CDROM 2\n"},
    {"drive root on a removable drive, managed: three items",
     [](IconEntry& e, MenuInputs& in) {
         CopyText(e.cmd, "E:\\");
         e.manageCdrom = 1;
         // A removable drive gets the same submenu as a CD-ROM. The two further items come from
         // manageCdrom, not from the drive type.
         in.driveType = kDriveTypeRemovable;
     },
     "Optical Drive", 0,
     "menu \"Optical Drive\"\n"
     "  [x] \"Manage as Optical drive\" @Quillet CDROM 2\n"
     "  [ ] \"Open drive tray\" @Quillet CDROM_Open 2\n"
     "  [ ] \"Define 'Empty' Icon...\" @Quillet CDROM_secondicon 2\n"},
};

TEST(IconMenuTree, StatesAgainstTheirMenus) {
    for (const MenuCase& menuCase : kMenuCases) {
        SCOPED_TRACE(menuCase.name);
        // Made anew on each pass, so that one row's change cannot leak into the next.
        IconEntry entry = SampleIcon();
        MenuInputs inputs = SampleInputs();
        menuCase.change(entry, inputs);
        const MenuNode root = BuildIconMenuTree(entry, inputs);
        const MenuNode* part = FindSubmenu(root, menuCase.path);
        // The part is dereferenced below, so a missing submenu has to stop here. It ends the whole
        // test and the later rows do not run, whereas a mere difference in the text lets the loop
        // go on.
        ASSERT_NE(part, nullptr) << "no submenu " << menuCase.path;
        EXPECT_EQ(RenderMenu(*part, menuCase.levels), menuCase.expected);
    }
}

TEST(IconMenuTree, CaptionSubmenuFrom24Pixels) {
    // 23 and 24 lie on either side of the limit; 16 and 128 are the smallest and largest sizes the
    // menu offers.
    struct {
        int size;
        bool hasCaption;
    } const cases[] = {{23, false}, {24, true}, {16, false}, {128, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        IconEntry entry = SampleIcon();
        entry.size = c.size;
        const MenuNode root = BuildIconMenuTree(entry, SampleInputs());
        EXPECT_EQ(FindSubmenu(root, "Caption") != nullptr, c.hasCaption);
        // Image Effects is followed by Caption or directly by the separator.
        ASSERT_GE(root.children.size(), 7u);
        // The four items take 0 to 3, Icon Size is 4 and Image Effects 5. So 6 is Caption or,
        // without it, the separator, whose label is empty.
        EXPECT_EQ(root.children[6].label, c.hasCaption ? "Caption" : "");
    }
}

TEST(IconMenuTree, OpticalDriveOnlyForTheRootOfARemovableOrCdromDrive) {
    // Further GetDriveType codes: no root directory, network drive and RAM disk. Like the fixed
    // drive, they must not bring up the submenu even for a proper drive root.
    constexpr unsigned kNoRootDir = 1, kRemote = 4, kRamDisk = 6;
    // A row that expects no submenu fails on one condition only: either "E:\" comes with an
    // unsuitable type, or the CD-ROM type comes with a command that is not a drive root.
    struct {
        const char* cmd;
        unsigned driveType;
        bool present;
    } const cases[] = {
        {"E:\\", kDriveTypeCdrom, true},
        {"E:\\", kDriveTypeRemovable, true},
        {"e:\\", kDriveTypeCdrom, true},
        {"E:\\", kDriveTypeFixed, false},
        {"E:\\", kNoRootDir, false},
        {"E:\\", kRemote, false},
        {"E:\\", kRamDisk, false},
        {"E:\\setup.exe", kDriveTypeCdrom, false},
        {"E:", kDriveTypeCdrom, false},
        {"E:/", kDriveTypeCdrom, false},
        {"", kDriveTypeCdrom, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cmd) + " type " + std::to_string(c.driveType));
        IconEntry entry = SampleIcon();
        CopyText(entry.cmd, c.cmd);
        MenuInputs inputs = SampleInputs();
        inputs.driveType = c.driveType;
        const MenuNode root = BuildIconMenuTree(entry, inputs);
        EXPECT_EQ(FindSubmenu(root, "Optical Drive") != nullptr, c.present);
        if (c.present) {
            // Right after Caption, before the separator.
            EXPECT_EQ(root.children[7].label, "Optical Drive");
            // These positions hold because the sample's size of 32 gives it a Caption submenu at
            // 6; below 24 pixels both would move up by one.
            EXPECT_EQ(root.children[8].kind, MenuNode::Kind::kSeparator);
        }
    }
}

TEST(IconMenuTree, DriveRootIsThreeCharactersWithColonAndBackslash) {
    // The first character is not checked to be a letter, so "1:\" and "?:\" count as roots. The
    // other rows break the length, the colon or the backslash; a forward slash does not stand in
    // for a backslash.
    struct {
        const char* cmd;
        bool root;
    } const cases[] = {
        {"E:\\", true}, {"z:\\", true}, {"1:\\", true}, {"?:\\", true},
        {"E:\\x", false}, {"E:", false}, {"E", false}, {"", false},
        {"E;\\", false}, {"E:/", false}, {"\\\\.\\E:", false}, {"EE:\\", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd);
        EXPECT_EQ(IsDriveRoot(c.cmd), c.root);
    }
    // A null pointer is a valid argument and is answered with false, not read.
    EXPECT_FALSE(IsDriveRoot(nullptr));
}

TEST(IconMenuTree, Size23MenuLacksCaptionButKeepsTheRest) {
    IconEntry entry = SampleIcon();
    entry.size = 23;
    const MenuNode root = BuildIconMenuTree(entry, SampleInputs());
    // Taking the one Caption line out of the usual root must give this menu exactly, which shows
    // that the size limit affects nothing else at this level.
    EXPECT_EQ(RenderMenu(root, 1), EditedRoot({{"> \"Caption\"", ""}}));
    const MenuNode* sizes = FindSubmenu(root, "Icon Size");
    ASSERT_NE(sizes, nullptr);
    // 23 is not an offered size, and it is not rounded to the nearest one: "24px" stays unchecked
    // too.
    for (const MenuNode& item : sizes->children) EXPECT_FALSE(item.checked) << item.label;
}

TEST(IconMenuTree, TextsAreShownWholeAndAsTheyStand) {
    IconEntry entry = SampleIcon();
    // A caption that fills its buffer, and texts with blanks and quotes.
    std::string longCaption(LongText::kBytes - 1, 'c');
    // One character less than LongText::kBytes, which leaves room for the terminating zero: the
    // longest caption that can be stored whole.
    CopyText(entry.caption, longCaption.c_str());
    CopyText(entry.arguments, "\"C:\\My Files\\a b.txt\" -x");
    CopyText(entry.captionFont, "");
    const MenuNode root = BuildIconMenuTree(entry, SampleInputs());
    // The number is added after the full caption, so the title is longer than the caption's buffer
    // and must not be cut to that size.
    EXPECT_EQ(root.label, longCaption + " (3)");
    EXPECT_EQ(root.children[3].text, "\"C:\\My Files\\a b.txt\" -x");
    const MenuNode* caption = FindSubmenu(root, "Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->children[0].text, longCaption);
    const MenuNode* font = FindSubmenu(root, "Caption/Font");
    ASSERT_NE(font, nullptr);
    // An empty font name still gives a "Name" item, with an empty text to start from.
    EXPECT_EQ(font->children[0].text, "");
}

TEST(IconMenuTree, LargeIndexInTitleAndCommands) {
    IconEntry entry = SampleIcon();
    // Without a caption the title falls back to "Icon" and the number, without brackets.
    entry.caption.Clear();
    MenuInputs inputs = SampleInputs();
    // Four digits show that neither title nor commands shorten or group the number: 1234 + 1 gives
    // "Icon 1235", and the commands keep 1234.
    inputs.index = 1234;
    const MenuNode root = BuildIconMenuTree(entry, inputs);
    EXPECT_EQ(root.label, "Icon 1235");
    EXPECT_EQ(root.children[0].command, "@Quillet Set 1234 Cmd");
    const MenuNode* sizes = FindSubmenu(root, "Icon Size");
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->children.back().command, "@Quillet Size 1234 128");
}

// The stored level may be anything a hand edit wrote; the item offers it within
// its range, next to the switch it belongs to.
TEST(IconMenuTree, AlphaLevelShowsTheStoredLevelWithinItsRange) {
    // 10 and 100 are the ends of the range and pass unchanged; 0 and -40 are raised to 10, and 500
    // is lowered to 100.
    const struct {
        int stored;
        int shown;
    } cases[] = {{60, 60}, {100, 100}, {10, 10}, {0, 10}, {-40, 10}, {500, 100}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.stored);
        MenuInputs inputs = SampleInputs();
        inputs.transparencyLevel = row.stored;
        const MenuNode root = BuildIconMenuTree(SampleIcon(), inputs);
        const MenuNode* global = FindSubmenu(root, "Global Settings");
        ASSERT_NE(global, nullptr);
        // Makes sure that index 5 exists. New Icon, Delete Icon, a separator and Snap Icons come
        // first, which puts the switch at 4 and its level at 5.
        ASSERT_GE(global->children.size(), 6u);
        EXPECT_EQ(global->children[4].label, "Alpha Transparency");
        const MenuNode& level = global->children[5];
        EXPECT_EQ(level.kind, MenuNode::Kind::kInteger);
        EXPECT_EQ(level.label, "Alpha Level");
        EXPECT_EQ(level.command, "@Quillet AlphaLevel");
        // The value in the node is already limited. The level is offered although the sample has
        // transparency switched off.
        EXPECT_EQ(level.value, row.shown);
    }
}

// What the menu of icon 2 can broadcast: an item's command as it stands, a
// number or text item's command with a blank and the answer; nothing else,
// however much of a command it starts with.
TEST(IconMenuTree, AnswersOfTheMenuAreItsCommandsAndTheAnswersOfItsBoxes) {
    const MenuNode root = BuildIconMenuTree(SampleIcon(), SampleInputs());
    // The near misses matter most: "Sat 21" and "Sat 2x" begin with the command "Sat 2", but no
    // blank follows it, so a plain prefix test would wrongly accept them. "Sat 2" alone passes as
    // the bare command, and "Cap 2 " passes because the answer after the blank may be empty.
    struct Case {
        const char* text;
        bool answer;
    } cases[] = {
        {"@Quillet RC Read", true},         // in a submenu
        {"@Quillet DelIcon 2", true},
        {"@Quillet CapDis 2 3", true},      // an item whose command ends in its value
        {"@Quillet Sat 2 100", true},       // a number box's answer
        {"@Quillet Cap 2 New caption", true},
        {"@Quillet Cap 2 ", true},          // an emptied text
        {"@Quillet Sat 2", true},
        {"@Quillet Sat 21", false},         // another icon's command
        {"@Quillet Sat 2x", false},
        {"@Quillet DelIcon 2 extra", false},  // a plain item takes no answer
        {"@Quillet Cap 3 New caption", false},
        {"@Quillet RC Rea", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsAnswerOfMenu(root, c.text), c.answer);
    }
}

}  // namespace
