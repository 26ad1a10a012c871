/*
 * Checks the small functions that give meaning to a command's words: recognising the shell's own
 * broadcasts, checking an index, matching verbs and their arguments, and working out the values,
 * captions and editor arguments that follow. Each takes plain values and is tested by itself,
 * mostly through tables of input and expected result. The word matchers share one rule: the whole
 * word must match, case is ignored, and anything else gives kNone. The two functions that fill a
 * buffer return false when the result does not fit, but differ in what they leave behind.
 */
#include "plugin/command.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// A blank in front, a word behind or one missing letter is enough to make the text an ordinary
// one.
TEST(ShellBroadcast, OnlyTheWholeTextIsRecognised) {
    struct Case {
        const char* text;
        ShellBroadcast expected;
    } cases[] = {
        {"@KVShowPlugins", ShellBroadcast::kShowPlugins},
        {"@kvshowplugins", ShellBroadcast::kShowPlugins},
        {"@KVHidePlugins", ShellBroadcast::kHidePlugins},
        {"@kvhideplugins", ShellBroadcast::kHidePlugins},
        {"@KVHidePlugins extra", ShellBroadcast::kNone},
        {" @KVHidePlugins", ShellBroadcast::kNone},
        {"@KVHidePlugin", ShellBroadcast::kNone},
        {"@Quillet @KVShowPlugins", ShellBroadcast::kNone},
        {"", ShellBroadcast::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RecogniseShellBroadcast(c.text), c.expected);
    }
    EXPECT_EQ(RecogniseShellBroadcast(nullptr), ShellBroadcast::kNone);
}

// With icons present, an index passes from 0 up to count - 1, so 2 of 3 passes and 3 of 3 does
// not. On an empty set every index from 0 up passes, which lets the parser report a missing icon
// rather than a refused index. Negative numbers fail there too, so the sign must be checked even
// when the count is 0.
TEST(IndexCheck, RefusesNegativeAndBeyondTheSetButPassesAnyOnAnEmptySet) {
    struct Case {
        int index;
        std::size_t count;
        bool passes;
    } cases[] = {
        {-1, 3, false}, {3, 3, false},  {4, 3, false},  {2, 3, true},   {0, 3, true},
        {0, 1, true},   {1, 1, false},  {0, 0, true},   {7, 0, true},   {INT_MAX, 0, true},
        {-1, 0, false}, {INT_MIN, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " of " + std::to_string(c.count));
        EXPECT_EQ(IndexPasses(c.index, c.count), c.passes);
    }
}

// Some verbs begin with another verb, as CapColor does with Cap, so matching by prefix would pick
// the wrong one. "Ca" and "Capx" test both sides of that.
TEST(MatchVerb, WholeWordIgnoringCase) {
    struct Case {
        const char* word;
        Verb verb;
    } cases[] = {
        {"About", Verb::kAbout},
        {"about", Verb::kAbout},
        {"ADDICON", Verb::kAddIcon},
        {"toggle", Verb::kToggle},
        {"ToGgLe", Verb::kToggle},
        {"Cap", Verb::kCap},
        {"CapColor", Verb::kCapColor},
        {"CDROM", Verb::kCdrom},
        {"cdrom_open", Verb::kCdromOpen},
        {"CDROM_SecondIcon", Verb::kCdromSecondIcon},
        {"RnF", Verb::kRotateFlip},
        {"rc", Verb::kRc},
        {"SnapIcons", Verb::kSnapIcons},
        {"Undo", Verb::kUndo},
        {"redo", Verb::kRedo},
        {"Undos", Verb::kNone},
        {"Alpha", Verb::kAlpha},
        {"alphalevel", Verb::kAlphaLevel},
        {"AlphaLevels", Verb::kNone},
        {"Ca", Verb::kNone},          // a prefix of a verb
        {"Capx", Verb::kNone},        // a verb followed by more
        {"CDROM_", Verb::kNone},
        {"", Verb::kNone},
        {"@Quillet", Verb::kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(MatchVerb(c.word), c.verb);
    }
    EXPECT_EQ(MatchVerb(nullptr), Verb::kNone);
}

// On an empty set this answer decides the outcome: "Cap 0 x" becomes kNoSuchIcon, while "AddIcon
// 7" goes through as a command. An unknown word addresses no icon either.
TEST(MatchVerb, OnlyTheVerbsWithoutAnIconAddressNone) {
    const Verb withoutIcon[] = {Verb::kAbout, Verb::kAlpha, Verb::kAlphaLevel, Verb::kAddIcon,
                                Verb::kRc, Verb::kSnapIcons, Verb::kUndo, Verb::kRedo,
                                Verb::kNone};
    for (Verb verb : withoutIcon) EXPECT_FALSE(VerbAddressesIcon(verb));
    const Verb withIcon[] = {Verb::kDelIcon, Verb::kSize, Verb::kToggle, Verb::kSet,
                             Verb::kCdromOpen, Verb::kCapColor, Verb::kClear, Verb::kCapSize};
    for (Verb verb : withIcon) EXPECT_TRUE(VerbAddressesIcon(verb));
}

// The level's word stands where an index would: only its verb passes unchecked.
TEST(MatchVerb, OnlyTheAlphaLevelSkipsTheIndexCheck) {
    // With two icons, "AlphaLevel 60" has to go through with 60 as its level, while "Alpha 60" is
    // refused as an index out of range.
    EXPECT_TRUE(VerbSkipsIndexCheck(Verb::kAlphaLevel));
    for (Verb verb : {Verb::kAlpha, Verb::kAbout, Verb::kRc, Verb::kSize, Verb::kDelIcon,
                      Verb::kNone}) {
        EXPECT_FALSE(VerbSkipsIndexCheck(verb));
    }
}

TEST(VerbMaySaveChange, OnlyVerbsThatChangeNothingStoredAreLeftOut) {
    for (Verb verb : {Verb::kNone, Verb::kAbout, Verb::kCdromOpen, Verb::kRc, Verb::kUndo, Verb::kRedo}) {
        // The number tells which verb of the loop failed, since the expression itself reads the
        // same for each of them.
        EXPECT_FALSE(VerbMaySaveChange(verb)) << static_cast<int>(verb);
    }
    for (Verb verb : {Verb::kAlpha, Verb::kAddIcon, Verb::kDelIcon, Verb::kSize, Verb::kToggle,
                      Verb::kSet, Verb::kCap, Verb::kCapColor, Verb::kClear, Verb::kSnapIcons}) {
        EXPECT_TRUE(VerbMaySaveChange(verb)) << static_cast<int>(verb);
    }
}

// The toggle target is compared with everything left on the line, so "OnTop extra" matches nothing
// instead of being taken as OnTop.
TEST(WordArguments, MatchTheWholeRestIgnoringCase) {
    EXPECT_EQ(MatchToggleTarget("OnTop"), ToggleTarget::kOnTop);
    EXPECT_EQ(MatchToggleTarget("ONTOP"), ToggleTarget::kOnTop);
    EXPECT_EQ(MatchToggleTarget("snap"), ToggleTarget::kSnap);
    EXPECT_EQ(MatchToggleTarget("Trans"), ToggleTarget::kTrans);
    EXPECT_EQ(MatchToggleTarget("sLiT"), ToggleTarget::kSlit);
    EXPECT_EQ(MatchToggleTarget("OnTop extra"), ToggleTarget::kNone);
    EXPECT_EQ(MatchToggleTarget(""), ToggleTarget::kNone);

    EXPECT_EQ(MatchSetTarget("cmd"), SetTarget::kCmd);
    EXPECT_EQ(MatchSetTarget("ICO"), SetTarget::kIco);
    EXPECT_EQ(MatchSetTarget("Path"), SetTarget::kPath);
    EXPECT_EQ(MatchSetTarget("Paths"), SetTarget::kNone);

    EXPECT_EQ(MatchClearTarget("Ico"), ClearTarget::kIco);
    EXPECT_EQ(MatchClearTarget("args"), ClearTarget::kArgs);
    EXPECT_EQ(MatchClearTarget("Cap"), ClearTarget::kCap);
    EXPECT_EQ(MatchClearTarget("Arg"), ClearTarget::kNone);

    // For RC the action stands where other verbs have their index, which is why a plain "0" is
    // tried here.
    EXPECT_EQ(MatchRcAction("Read"), RcAction::kRead);
    EXPECT_EQ(MatchRcAction("WRITE"), RcAction::kWrite);
    EXPECT_EQ(MatchRcAction("edit"), RcAction::kEdit);
    EXPECT_EQ(MatchRcAction("0"), RcAction::kNone);
    EXPECT_EQ(MatchRcAction(nullptr), RcAction::kNone);
}

// The values 0 to 4 are kept. Anything outside them falls back to 0 and is not clamped to the
// nearest end, so 5 gives 0, not 4.
TEST(CaptionDisplay, OutOfRangeBecomesNone) {
    const int cases[][2] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {5, 0}, {7, 0}, {-1, 0},
                            {INT_MAX, 0}, {INT_MIN, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(CaptionDisplayFrom(c[0]), c[1]);
    }
}

// Only 0 leads to 1; every other value leads to 0. A stray 5 therefore goes to 0 and then to 1,
// and from there on it alternates like a valid value.
TEST(RectDisp, SwapsZeroAndOneAndResetsAnythingElse) {
    struct Case {
        int stored;
        int once;
        int twice;
    } cases[] = {
        {0, 1, 0}, {1, 0, 1}, {5, 0, 1}, {-3, 0, 1}, {2, 0, 1}, {INT_MIN, 0, 1}, {INT_MAX, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(NextRectDisp(c.stored), c.once);
        EXPECT_EQ(NextRectDisp(NextRectDisp(c.stored)), c.twice);
    }
}

// Four characters are cut whatever they are, which suits a dot and three letters. "run.js" loses a
// letter of its name and becomes "ru", "a.js" becomes empty, and a title shorter than four
// characters is kept whole.
TEST(CaptionFromFileTitle, DropsFourCharactersOrKeepsAShortName) {
    struct Case {
        const char* title;
        const char* caption;
    } cases[] = {
        {"app.exe", "app"},
        {"run.js", "ru"},
        {"x.bat", "x"},
        {"a.js", ""},
        {"abc", "abc"},
        {"ab", "ab"},
        {"", ""},
        {"Program Files Setup.exe", "Program Files Setup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        char caption[4096];
        EXPECT_TRUE(CaptionFromFileTitle(c.title, caption));
        EXPECT_STREQ(caption, c.caption);
    }
}

// The ending goes first and the cut to the buffer comes second: 16 characters become 12, of which
// 7 fit beside the terminator. In the other order "abcdefg" would shrink to "abc". The shortened
// caption stays usable although the result is false.
TEST(CaptionFromFileTitle, CutsToTheBuffer) {
    char caption[8];
    EXPECT_FALSE(CaptionFromFileTitle("abcdefghijkl.exe", caption));
    EXPECT_STREQ(caption, "abcdefg");
}

// A tab counts as a blank just as a space does. Without quotes such a path would reach the editor
// as several arguments. An empty path stays empty and gets no pair of quotes.
TEST(EditorArgument, QuotesAPathWithABlank) {
    struct Case {
        const char* path;
        const char* argument;
    } cases[] = {
        {"C:\\Korvane\\quillet.rc", "C:\\Korvane\\quillet.rc"},
        {"C:\\Program Files\\Korvane\\quillet.rc", "\"C:\\Program Files\\Korvane\\quillet.rc\""},
        {"C:\\a\tb\\quillet.rc", "\"C:\\a\tb\\quillet.rc\""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        char argument[262];
        EXPECT_TRUE(EditorArgumentFor(c.path, argument));
        EXPECT_STREQ(argument, c.argument);
    }
}

TEST(EditorArgument, ALongestPathStillFitsInQuotes) {
    const std::string path = "C:\\a b\\" + std::string(252, 'x');  // 259 characters
    // 259 characters, two quotes and the terminator make exactly 262, so a smaller buffer would
    // fail for the longest path.
    char argument[262];
    ASSERT_TRUE(EditorArgumentFor(path.c_str(), argument));
    EXPECT_EQ(std::string(argument), "\"" + path + "\"");

    // The quoted path needs 19 characters and a terminator. Unlike a caption it is not shortened,
    // because a cut path would name another file.
    char small[10];
    EXPECT_FALSE(EditorArgumentFor("C:\\a b\\quillet.rc", small));
    EXPECT_STREQ(small, "");  // never a quote without its partner
}
