#include "script_line.h"

#include <gtest/gtest.h>

namespace {

using korvane::Press;
using korvane::ScriptVerb;

TEST(ParseScriptLine, ReadsEveryCommand) {
    struct Case {
        const char* line;
        ScriptVerb verb;
        const char* text;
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
        {"screenshot shot.png", ScriptVerb::kScreenshot, "shot.png", {}},
        {"wait 250", ScriptVerb::kWait, "", {250}},
        {"waitmenu 5000", ScriptVerb::kWaitMenu, "", {5000}},
        {"type 48", ScriptVerb::kType, "48", {}},
        {"mouse move 10 -20", ScriptVerb::kMouseMove, "", {10, -20}},
        {"drag 1 2 30 40", ScriptVerb::kDrag, "", {1, 2, 30, 40}},
        {"echo", ScriptVerb::kEcho, "", {}},
        {"echo after the drop", ScriptVerb::kEcho, "after the drop", {}},
        {"memory", ScriptVerb::kMemory, "", {}},
        {" Memory \r", ScriptVerb::kMemory, "", {}},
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
        ASSERT_EQ(command.verb, c.verb) << command.error;
        EXPECT_EQ(command.press, c.press);
        EXPECT_EQ(command.virtualKey, c.key);
        EXPECT_EQ(command.rightButton, c.right);
    }
}

TEST(ParseScriptLine, RejectsMalformedLinesWithAReason) {
    const char* const lines[] = {
        "broadcast",      "drop   ",        "style",          "screenshot",
        "type",           "wait",           "wait soon",      "wait -5",
        "wait 1 2",       "waitmenu",       "waitmenu -1",    "waitmenu soon",
        "list all",       "quit now",       "key down",
        "key hold ctrl",  "key down nokey", "key press 0x1FF", "mouse",
        "mouse move 1",   "mouse move a b", "mouse down middle", "mouse click",
        "drag 1 2 3",     "drag 1 2 3 x",   "fly away",       "memory now",
        "dropon",         "dropon 1 2",     "dropon 1 2   ",  "dropon x 2 a.txt",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        korvane::ScriptCommand command = korvane::ParseScriptLine(line);
        EXPECT_EQ(command.verb, ScriptVerb::kInvalid);
        EXPECT_FALSE(command.error.empty());
    }
}

}  // namespace
