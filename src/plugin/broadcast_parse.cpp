/*
 * Sorts one broadcast into a kind, a verb and an index through a chain of early returns: the
 * shell's own broadcasts first, then the prefix test, the split into words and the index check.
 * The order matters, since each step relies on what the earlier ones ruled out. The words stay in
 * the caller's buffers for the verb to read its arguments from.
 */
#include "plugin/broadcast_parse.h"

#include "common/fixed_text.h"

ParsedBroadcast ParseBroadcast(const CommandTextTools& tools, const char* text,
                               std::size_t iconCount, CommandWords& words) {
    CopyText(words.text, text);
    // The early returns below skip the tokenizer, so whatever the caller's buffers held before
    // must go now.
    words.prefix[0] = words.verb[0] = words.indexWord[0] = words.rest[0] = '\0';
    ParsedBroadcast parsed{BroadcastKind::kNotACommand, Verb::kNone, 0};

    switch (RecogniseShellBroadcast(words.text)) {
        case ShellBroadcast::kShowPlugins: parsed.kind = BroadcastKind::kShowPlugins; return parsed;
        case ShellBroadcast::kHidePlugins: parsed.kind = BroadcastKind::kHidePlugins; return parsed;
        case ShellBroadcast::kNone: break;
    }
    if (!tools.containsIgnoringCase(words.text, kCommandPrefix)) return parsed;

    char* tokens[] = {words.prefix, words.verb, words.indexWord};
    tools.tokenize(words.text, tokens, 3, words.rest);

    parsed.index = ParseDecimal(words.indexWord);
    // A verb whose third word is a value, not an index, passes unchecked.
    const Verb verb = MatchVerb(words.verb);
    if (VerbSkipsIndexCheck(verb)) {
        parsed.verb = verb;
        parsed.kind = BroadcastKind::kCommand;
        return parsed;
    }
    if (!IndexPasses(parsed.index, iconCount)) {
        parsed.kind = BroadcastKind::kRefusedIndex;
        return parsed;
    }
    // The index is 0 or more from here on, so the unsigned cast below keeps its value.
    parsed.verb = verb;
    // With no icons every index passes, but there is no icon to act on.
    const bool noIcon = static_cast<std::size_t>(parsed.index) >= iconCount;
    // With no icons, "Size 0" becomes kNoSuchIcon, while "AddIcon 0" still runs.
    parsed.kind = VerbAddressesIcon(parsed.verb) && noIcon ? BroadcastKind::kNoSuchIcon
                                                           : BroadcastKind::kCommand;
    return parsed;
}
