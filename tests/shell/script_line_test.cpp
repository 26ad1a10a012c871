/*
 * Feeds single script lines to ParseScriptLine and compares the command it returns: the verb, and
 * the text, numbers, key, press or budget that belong to it. Nothing is carried out, so the tests
 * need no window. The tables follow the groups of the grammar: plain commands, keys and mouse
 * buttons, waits with a time budget, and lines that must be refused. A new verb needs rows for its
 * accepted forms as well as its malformed ones.
 */
#include "script_line.h"

#include <gtest/gtest.h>

namespace {

using korvane::Press;
using korvane::ScriptVerb;

// The first word picks the verb in any case, and blanks or a carriage return at the ends are
// dropped. "dropon 120 -4 ..." takes two numbers and leaves the rest as one text, in which blanks
// and the bar between paths stay. Blank lines and # comments give kSkip, which is different from
// an error.
TEST(ParseScriptLine, ReadsEveryCommand) {
    struct Case {
        const char* line;
        ScriptVerb verb;
        const char* text;
        // Numbers a row leaves out are zero, so the check of all four also proves that the parser
        // leaves unused slots at 0.
        int numbers[4];
    } cases[] = {
        {"broadcast @Quillet Size 0 48", ScriptVerb::kBroadcast, "@Quillet Size 0 48", {}},
        {"  broadcast   @KVHidePlugins  \r", ScriptVerb::kBroadcast, "@KVHidePlugins", {}},
        {"reconfigure", ScriptVerb::kReconfigure, "", {}},
        {"drop C:\\My Files\\a b.txt", ScriptVerb::kDrop, "C:\\My Files\\a b.txt", {}},
        {"dropon 120 -4 Z:\\tmp\\a b.txt|Z:\\c.txt\r", ScriptVerb::kDropOn,
         "Z:\\tmp\\a b.txt|Z:\\c.txt", {120, -4}},
        {"style Z:\\tmp\\dark.style", ScriptVerb::kStyle, "Z:\\tmp\\dark.style", {}},
        {"list", ScriptVerb::kList, "", {}},
        {"LIST\r", ScriptVerb::kList, "", {}},
        {"names", ScriptVerb::kNames, "", {}},
        {"screenshot shot.png", ScriptVerb::kScreenshot, "shot.png", {}},
        {"wait 250", ScriptVerb::kWait, "", {250}},
        {"type 48", ScriptVerb::kType, "48", {}},
        {"mouse move 10 -20", ScriptVerb::kMouseMove, "", {10, -20}},
        {"drag 1 2 30 40", ScriptVerb::kDrag, "", {1, 2, 30, 40}},
        {"echo", ScriptVerb::kEcho, "", {}},
        {"echo after the drop", ScriptVerb::kEcho, "after the drop", {}},
        {"memory", ScriptVerb::kMemory, "", {}},
        {"wakeups", ScriptVerb::kWakeups, "", {}},
        {" Memory \r", ScriptVerb::kMemory, "", {}},
        {"clock", ScriptVerb::kClock, "", {}},
        {"gaps", ScriptVerb::kGaps, "", {}},
        {"woken", ScriptVerb::kWoken, "", {}},
        {"lastdrawn", ScriptVerb::kLastDrawn, "", {}},
        {"idle 60000", ScriptVerb::kIdle, "", {60000}},
        {"idle 0", ScriptVerb::kIdle, "", {0}},
        {"stay", ScriptVerb::kStay, "", {}},
        {"quit", ScriptVerb::kQuit, "", {}},
        {"", ScriptVerb::kSkip, "", {}},
        {"   \t\r", ScriptVerb::kSkip, "", {}},
        {"# a comment", ScriptVerb::kSkip, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        korvane::ScriptCommand command = korvane::ParseScriptLine(c.line);
        EXPECT_EQ(command.verb, c.verb) << command.error;
        EXPECT_EQ(command.text, c.text);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(command.numbers[i], c.numbers[i]);
    }
}

// A single character is the key itself: "7" gives '7', which is 0x37. Longer digits are a key
// code, so "13" gives 13 and "0x70" is read as hex. The word "down" is an action in second place
// and the arrow key in third, as "key press down" shows.
TEST(ParseScriptLine, ReadsKeysAndButtons) {
    struct Case {
        const char* line;
        ScriptVerb verb;
        Press press;
        unsigned key;
        bool right;
    } cases[] = {
        {"key down ctrl", ScriptVerb::kKey, Press::kDown, 0x11, false},
        {"key up Shift", ScriptVerb::kKey, Press::kUp, 0x10, false},
        {"key press enter", ScriptVerb::kKey, Press::kBoth, 0x0D, false},
        {"key press ESC", ScriptVerb::kKey, Press::kBoth, 0x1B, false},
        {"key press f4", ScriptVerb::kKey, Press::kBoth, 0x73, false},
        {"key press down", ScriptVerb::kKey, Press::kBoth, 0x28, false},
        {"key press a", ScriptVerb::kKey, Press::kBoth, 'A', false},
        {"key press 7", ScriptVerb::kKey, Press::kBoth, '7', false},
        {"key press 0x70", ScriptVerb::kKey, Press::kBoth, 0x70, false},
        {"key press 13", ScriptVerb::kKey, Press::kBoth, 13, false},
        {"mouse down left", ScriptVerb::kMouseButton, Press::kDown, 0, false},
        {"mouse up right", ScriptVerb::kMouseButton, Press::kUp, 0, true},
        {"mouse click Right", ScriptVerb::kMouseButton, Press::kBoth, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        korvane::ScriptCommand command = korvane::ParseScriptLine(c.line);
        // A wrong verb ends the test here, because the press, key and button compared below would
        // belong to another command.
        ASSERT_EQ(command.verb, c.verb) << command.error;
        EXPECT_EQ(command.press, c.press);
        EXPECT_EQ(command.virtualKey, c.key);
        EXPECT_EQ(command.rightButton, c.right);
    }
}

// The last number is the budget, and what stands between the verb's own numbers and the budget is
// the text. In "waitname 3 Mail  box 900" the index is 3, the budget 900, and the doubled blank in
// the name shrinks to one. In waitpixel a number between colour and budget lands in numbers[2];
// when it is left out, that slot holds 8.
TEST(ParseScriptLine, ReadsConditionWaitsWithTheirBudgetLast) {
    struct Case {
        const char* line;
        ScriptVerb verb;
        const char* text;
        int numbers[3];
        int budget;
    } cases[] = {
        {"waitmenu 5000", ScriptVerb::kWaitMenu, "", {}, 5000},
        {"waitnomenu 0", ScriptVerb::kWaitNoMenu, "", {}, 0},
        {"waitwindow About Quillet 3000", ScriptVerb::kWaitWindow, "About Quillet", {}, 3000},
        {"waitnowindow #32770 10\r", ScriptVerb::kWaitNoWindow, "#32770", {}, 10},
        {"waiticons 0 100", ScriptVerb::kWaitIcons, "", {0}, 100},
        {"waitplace 2 -5 40 900", ScriptVerb::kWaitPlace, "", {2, -5, 40}, 900},
        {"waitname 3 Mail  box 900", ScriptVerb::kWaitName, "Mail box", {3}, 900},
        {"waitname 1 @Quillet About 50", ScriptVerb::kWaitName, "@Quillet About", {1}, 50},
        {"stamp quillet.rc", ScriptVerb::kStamp, "quillet.rc", {}, 0},
        {"waitstamp Z:\\a b\\quillet.rc 8000", ScriptVerb::kWaitStamp, "Z:\\a b\\quillet.rc", {},
         8000},
        {"waitpixel 100 119 99d1ff 5000", ScriptVerb::kWaitPixel, "", {100, 119, 8}, 5000},
        {"waitpixel 100 119 99d1ff 0 5000", ScriptVerb::kWaitPixel, "", {100, 119, 0}, 5000},
        {"waitpaints 7 5000", ScriptVerb::kWaitPaints, "", {7}, 5000},
        {"waitdrawn 1000 60000", ScriptVerb::kWaitDrawn, "", {1000}, 60000},
        {"waitdrawn 0 1", ScriptVerb::kWaitDrawn, "", {0}, 1},
        {"waitstill 1000 120000", ScriptVerb::kWaitStill, "", {1000}, 120000},
        {"waitupdate 20000", ScriptVerb::kWaitUpdate, "", {}, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        korvane::ScriptCommand command = korvane::ParseScriptLine(c.line);
        ASSERT_EQ(command.verb, c.verb) << command.error;
        EXPECT_EQ(command.text, c.text);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(command.numbers[i], c.numbers[i]);
        EXPECT_EQ(command.budgetMs, c.budget);
        // The stamp row sits among the waits but has no budget and must not count as one, so the
        // expected answer is false for it alone.
        EXPECT_EQ(korvane::IsConditionWait(command.verb), c.verb != ScriptVerb::kStamp);
    }
    // The exclamation mark sets notColour and is not part of the colour. The six hex digits keep
    // their written order, so 8090A0 gives 0x8090A0; the settings reader, by contrast, puts red in
    // the lowest byte.
    const korvane::ScriptCommand pixel = korvane::ParseScriptLine("waitpixel 1 2 !8090A0 50");
    EXPECT_EQ(pixel.colour, 0x8090A0u);
    EXPECT_TRUE(pixel.notColour);
    EXPECT_FALSE(korvane::ParseScriptLine("waitpixel 1 2 8090A0 50").notColour);
    const korvane::ScriptCommand key = korvane::ParseScriptLine("waitkey Ctrl up 500");
    EXPECT_EQ(key.virtualKey, 0x11u);
    EXPECT_EQ(key.press, Press::kUp);
    EXPECT_EQ(korvane::ParseScriptLine("waitkey enter DOWN 1").press, Press::kDown);
    // The plain wait keeps its number in numbers[0], as "wait 250" shows, and is not a condition
    // wait although its name starts the same way.
    EXPECT_FALSE(korvane::IsConditionWait(ScriptVerb::kWait));
}

TEST(ParseScriptLine, RejectsMalformedLinesWithAReason) {
    // Many rows are one word away from a valid line. In "waitwindow 100" the number is taken as
    // the budget and no title is left, while "waitwindow About" has no budget. Index 0 is refused
    // for waitplace and waitname, so counting starts at 1. Counts and times may not be negative,
    // though coordinates may. A colour needs exactly six hex digits, so 12345 and 1234567 both
    // fail.
    const char* const lines[] = {
        "broadcast",      "drop   ",        "style",          "screenshot",
        "type",           "wait",           "wait soon",      "wait -5",
        "wait 1 2",       "waitmenu",       "waitmenu -1",    "waitmenu soon",
        "list all",       "quit now",       "key down",
        "key hold ctrl",  "key down nokey", "key press 0x1FF", "mouse",
        "mouse move 1",   "mouse move a b", "mouse down middle", "mouse click",
        "drag 1 2 3",     "drag 1 2 3 x",   "fly away",       "memory now",     "wakeups 3",
        "dropon",         "dropon 1 2",     "dropon 1 2   ",  "dropon x 2 a.txt",
        "waitnomenu 1 2", "waitwindow 100", "waitwindow About", "waiticons 3",
        "waiticons -1 10", "waiticons x 10", "waitplace 0 1 1 10", "waitplace 1 1 10",
        "waitkey ctrl 10", "waitkey ctrl held 10", "waitkey nokey up 10", "waitkey ctrl up",
        "stamp",          "waitstamp 10",   "waitstamp a.rc soon", "waitpixel 1 2 10",
        "waitpixel 1 2 12345 10", "waitpixel 1 2 1234567 10", "waitpixel 1 2 GG0000 10",
        "waitpixel 1 2 !! 10", "waitpixel 1 FF0000 10", "waitpixel 1 2 FF0000 -1 10",
        "waitpixel 1 2 FF0000 3 4 10", "waitpaints 10", "waitpaints -2 10",
        "names all",      "waitname 1 10",  "waitname 0 a 10", "waitname x a 10", "waitname 1 a",
        "waitdrawn 10",   "waitdrawn -1 10", "waitdrawn x 10", "clock now",
        "waitstill 10",   "waitstill -1 10", "waitstill x 10",
        "waitupdate",     "waitupdate -1",   "waitupdate 1 10", "waitupdate x",
        "gaps 1",         "woken all",    "lastdrawn 2",    "idle",           "idle -1",
        "idle soon",      "idle 1 2",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        korvane::ScriptCommand command = korvane::ParseScriptLine(line);
        EXPECT_EQ(command.verb, ScriptVerb::kInvalid);
        // Just the presence of a reason is checked, so its wording can change without touching the
        // table.
        EXPECT_FALSE(command.error.empty());
    }
}

}  // namespace
