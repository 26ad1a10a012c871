// A broadcast text taken apart, without windows: the shell's show and hide
// broadcasts, the "@Quillet" prefix, the words of a command, its index and its
// verb. The shell's tokenizer and substring test come in as function pointers,
// so the parse runs against the shell, a test host or a fuzzer alike.
#pragma once

#include <cstddef>

#include "plugin/command.h"

// The shell's text tools the parse needs.
struct CommandTextTools {
    // Splits text into count words and the rest; each buffer holds
    // kCommandBytes bytes. Returns the number of words found.
    int (*tokenize)(const char* text, char** tokens, unsigned count, char* rest);
    // Substring test ignoring the case of ASCII letters.
    bool (*containsIgnoringCase)(const char* text, const char* needle);
};

// The words of one command. Large (five command buffers), and kept by the
// caller, so that a command run from inside a dialog leaves the words of the
// one that opened it.
struct CommandWords {
    char text[kCommandBytes];  // the broadcast, cut to fit
    char prefix[kCommandBytes];
    char verb[kCommandBytes];
    char indexWord[kCommandBytes];
    char rest[kCommandBytes];
};

enum class BroadcastKind {
    kShowPlugins,  // the shell's "show plugins" broadcast
    kHidePlugins,  // the shell's "hide plugins" broadcast
    kNotACommand,  // neither of those and without the prefix: not for the plugin
    kRefusedIndex, // the index fails the index check: left to the default handling
    kNoSuchIcon,   // a verb that acts on an icon, and no icon at the index
    kCommand,      // run the verb (kNone does nothing) on the icon at the index
};

struct ParsedBroadcast {
    BroadcastKind kind;
    Verb verb;  // kNone unless kind is kCommand or kNoSuchIcon
    int index;  // the third word read as a decimal number; 0 before it is read
};

// Copies the text (a null text as "") into words.text, cut to its first
// kCommandBytes - 1 bytes, and takes it apart for a set of iconCount icons.
// The word buffers are empty for the kinds before kRefusedIndex.
ParsedBroadcast ParseBroadcast(const CommandTextTools& tools, const char* text,
                               std::size_t iconCount, CommandWords& words);
