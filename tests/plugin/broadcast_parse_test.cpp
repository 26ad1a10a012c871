/*
 * Checks how a broadcast text is sorted into a kind, a verb and an index, and how its words land
 * in buffers that the caller owns. Each test passes in the two text tools, a text, the number of
 * icons in the set and a CommandWords to fill. The buffers start out full of stale bytes, so a
 * result can only match if the parser wrote it. The last test swaps the tools for fakes to show
 * that the parser relies on what they return.
 */
#include "plugin/broadcast_parse.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "tokenize.h"

namespace {

const CommandTextTools kTools = {SplitCommandWords, ContainsIgnoreCase};

// Five command buffers are too large for a test's stack to hold comfortably.
std::unique_ptr<CommandWords> FreshWords() {
    // No terminator is left in the filled buffers. The parser has to end each one the tests
    // compare, even for a text that is no command, or the comparison would read old bytes and run
    // on past the buffer.
    auto words = std::make_unique<CommandWords>();
    for (char* buffer : {words->text, words->prefix, words->verb, words->indexWord, words->rest}) {
        std::memset(buffer, 'x', kCommandBytes);  // stale words of an earlier command
    }
    return words;
}

// Both sides are compared by name so that a failure reads "refused index" against "command"
// instead of two bare numbers.
const char* KindName(BroadcastKind kind) {
    switch (kind) {
        case BroadcastKind::kShowPlugins: return "show";
        case BroadcastKind::kHidePlugins: return "hide";
        case BroadcastKind::kNotACommand: return "not a command";
        case BroadcastKind::kRefusedIndex: return "refused index";
        case BroadcastKind::kNoSuchIcon: return "no such icon";
        case BroadcastKind::kCommand: return "command";
    }
    return "?";
}

}  // namespace

// Each row gives the text and the set's size, then all that must come out. Refusal clears the verb
// but keeps the rest: "Cap 2 x" with two icons yields kNone, index 2 and the words "Cap", "2" and
// "x". With no icons the same verb passes the index check and ends as kNoSuchIcon with kCap still
// set. The number 99999999999 does not wrap but stops at INT_MAX.
TEST(ParseBroadcast, SortsEachTextAndTakesItsWords) {
    struct Case {
        const char* text;
        std::size_t icons;
        BroadcastKind kind;
        Verb verb;
        // A missing or non-numeric word counts as 0, so "RC Write" has index 0 while its index
        // word stays "Write".
        int index;
        const char* verbWord;
        const char* indexWord;
        // The tail is kept as typed, with its quotes and trailing blanks, whereas a quoted index
        // word loses its quotes.
        const char* rest;
    } cases[] = {
        {"@KVShowPlugins", 2, BroadcastKind::kShowPlugins, Verb::kNone, 0, "", "", ""},
        {"@kvhideplugins", 2, BroadcastKind::kHidePlugins, Verb::kNone, 0, "", "", ""},
        {"@KVHidePlugins now", 2, BroadcastKind::kNotACommand, Verb::kNone, 0, "", "", ""},
        {"@Other Cap 0 x", 2, BroadcastKind::kNotACommand, Verb::kNone, 0, "", "", ""},
        {"", 2, BroadcastKind::kNotACommand, Verb::kNone, 0, "", "", ""},
        {"@Quillet Cap 1 Two words", 2, BroadcastKind::kCommand, Verb::kCap, 1, "Cap", "1",
         "Two words"},
        {"@quillet   cap\t0   \"quoted\" tail  ", 2, BroadcastKind::kCommand, Verb::kCap, 0, "cap",
         "0", "\"quoted\" tail  "},
        {"@Quillet Size \"1\" 40", 2, BroadcastKind::kCommand, Verb::kSize, 1, "Size", "1", "40"},
        // The prefix is found anywhere, and the first word is taken as it whatever it is.
        {"say @QUILLET Alpha", 2, BroadcastKind::kCommand, Verb::kNone, 0, "@QUILLET", "Alpha",
         ""},
        {"@Quillet Cap 2 x", 2, BroadcastKind::kRefusedIndex, Verb::kNone, 2, "Cap", "2", "x"},
        {"@Quillet Cap -1 x", 2, BroadcastKind::kRefusedIndex, Verb::kNone, -1, "Cap", "-1", "x"},
        {"@Quillet Cap 99999999999 x", 0, BroadcastKind::kNoSuchIcon, Verb::kCap, INT_MAX, "Cap",
         "99999999999", "x"},
        {"@Quillet About", 0, BroadcastKind::kCommand, Verb::kAbout, 0, "About", "", ""},
        {"@Quillet AddIcon 7", 0, BroadcastKind::kCommand, Verb::kAddIcon, 7, "AddIcon", "7", ""},
        {"@Quillet RC Write", 3, BroadcastKind::kCommand, Verb::kRc, 0, "RC", "Write", ""},
        {"@Quillet Cap 0 x", 0, BroadcastKind::kNoSuchIcon, Verb::kCap, 0, "Cap", "0", "x"},
        // The level stands where an index would, and passes whatever the set holds.
        {"@Quillet AlphaLevel 60", 2, BroadcastKind::kCommand, Verb::kAlphaLevel, 60, "AlphaLevel",
         "60", ""},
        {"@Quillet alphalevel -5", 0, BroadcastKind::kCommand, Verb::kAlphaLevel, -5, "alphalevel",
         "-5", ""},
        {"@Quillet Alpha 60", 2, BroadcastKind::kRefusedIndex, Verb::kNone, 60, "Alpha", "60", ""},
        {"@Quillet Nothing 1", 2, BroadcastKind::kCommand, Verb::kNone, 1, "Nothing", "1", ""},
        {"@Quillet", 2, BroadcastKind::kCommand, Verb::kNone, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " with " + std::to_string(c.icons) + " icons");
        // New buffers for each row keep one row's words from passing for the next row's.
        auto words = FreshWords();
        const ParsedBroadcast parsed = ParseBroadcast(kTools, c.text, c.icons, *words);
        EXPECT_STREQ(KindName(parsed.kind), KindName(c.kind));
        EXPECT_EQ(parsed.verb, c.verb);
        EXPECT_EQ(parsed.index, c.index);
        EXPECT_STREQ(words->text, c.text);
        EXPECT_STREQ(words->verb, c.verbWord);
        EXPECT_STREQ(words->indexWord, c.indexWord);
        EXPECT_STREQ(words->rest, c.rest);
    }
}

TEST(ParseBroadcast, CutsAnOverlongTextAndANullOne) {
    auto words = FreshWords();
    const std::string overlong = "@Quillet Cap 0 " + std::string(2 * kCommandBytes, 'c');
    ParsedBroadcast parsed = ParseBroadcast(kTools, overlong.c_str(), 1, *words);
    EXPECT_EQ(parsed.kind, BroadcastKind::kCommand);
    // The last byte is for the terminator, so kCommandBytes - 1 characters survive. The words
    // before the tail take 15 of them, which leaves kCommandBytes - 16 letters in the rest.
    EXPECT_EQ(std::string(words->text), overlong.substr(0, kCommandBytes - 1));
    EXPECT_EQ(std::string(words->rest), overlong.substr(15, kCommandBytes - 1 - 15));

    // The same buffers are used again on purpose: they still hold the long command, and a null
    // text must empty them.
    parsed = ParseBroadcast(kTools, nullptr, 1, *words);
    EXPECT_EQ(parsed.kind, BroadcastKind::kNotACommand);
    EXPECT_STREQ(words->text, "");
    EXPECT_STREQ(words->rest, "");
}

// The shell's tools decide: a search that finds nothing makes no command, and
// the words are the tokenizer's.
TEST(ParseBroadcast, UsesTheToolsItIsGiven) {
    const CommandTextTools findsNothing = {SplitCommandWords,
                                           [](const char*, const char*) { return false; }};
    auto words = FreshWords();
    EXPECT_EQ(ParseBroadcast(findsNothing, "@Quillet About", 1, *words).kind,
              BroadcastKind::kNotACommand);

    const CommandTextTools fixedWords = {
        [](const char*, char** tokens, unsigned count, char* rest) {
            const char* given[] = {"p", "DelIcon", "1"};
            // The fake ignores the text and never writes more tokens than it was given room for.
            for (unsigned i = 0; i < count && i < 3; ++i) std::strcpy(tokens[i], given[i]);
            std::strcpy(rest, "r");
            return 3;
        },
        ContainsIgnoreCase};
    // The text says About 0, but the fake's words say DelIcon 1, and those must win. Two icons are
    // needed for index 1 to pass.
    const ParsedBroadcast parsed = ParseBroadcast(fixedWords, "@Quillet About 0", 2, *words);
    EXPECT_EQ(parsed.kind, BroadcastKind::kCommand);
    EXPECT_EQ(parsed.verb, Verb::kDelIcon);
    EXPECT_EQ(parsed.index, 1);
    EXPECT_STREQ(words->prefix, "p");
    EXPECT_STREQ(words->rest, "r");
}
