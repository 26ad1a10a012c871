// A broadcast text taken apart by ParseBroadcast, the parse the controller
// window runs, with the shell's tokenizer and substring test: copied into the
// command buffer, tested for the shell's show and hide broadcasts and the
// prefix, split into three words and the rest, the index read and checked, the
// verb matched; then its word arguments matched and the small value rules
// applied.
// Beyond the sanitizers, the words and every derived text must stay
// terminated inside their buffers, and the parsed values must keep the
// properties the dispatcher relies on.
#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/fixed_text.h"
#include "plugin/broadcast_parse.h"
#include "plugin/command.h"
#include "tokenize.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

template <std::size_t Capacity>
void RequireTerminated(const char (&buffer)[Capacity]) {
    Require(strnlen(buffer, Capacity) < Capacity);
}

// The C library's reading of a decimal number, clamped to 32 bits: what
// ParseDecimal promises, computed another way.
int ReferenceDecimal(const char* text) {
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

std::string UpperAscii(const char* text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// Matching ignores the case of ASCII letters, so the word in capitals must
// match the same way.
template <typename Match>
void RequireCaseBlind(Match match, const char* word) {
    Require(match(word) == match(UpperAscii(word).c_str()));
}

bool IsBlankByte(char c) { return c == ' ' || c == '\t'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first two bytes pick the number of icons (15 bits) and whether the
    // text is repeated beyond the command buffer (the top bit); the rest is
    // the text as the shell hands it over, ended at its first zero byte.
    std::size_t iconCount = 0;
    bool overlong = false;
    if (size >= 2) {
        iconCount = data[0] | ((data[1] & 0x7F) << 8);
        overlong = (data[1] & 0x80) != 0;
        data += 2;
        size -= 2;
    }
    std::string broadcast(reinterpret_cast<const char*>(data), size);
    broadcast.resize(std::strlen(broadcast.c_str()));
    if (overlong && !broadcast.empty()) {
        const std::string once = broadcast;
        while (broadcast.size() <= 2 * kCommandBytes) broadcast += once;
    }

    static CommandWords words;
    static const CommandTextTools tools = {SplitCommandWords, ContainsIgnoreCase};
    const ParsedBroadcast parsed = ParseBroadcast(tools, broadcast.c_str(), iconCount, words);
    const char* const text = words.text;
    RequireTerminated(words.text);
    RequireTerminated(words.prefix);
    RequireTerminated(words.verb);
    RequireTerminated(words.indexWord);
    RequireTerminated(words.rest);
    Require(broadcast.compare(0, std::strlen(text), text) == 0);  // cut, never changed

    switch (parsed.kind) {
        case BroadcastKind::kShowPlugins:
        case BroadcastKind::kHidePlugins:
            Require(std::strlen(text) == std::strlen("@KVShowPlugins"));
            Require(!words.prefix[0] && !words.verb[0] && !words.indexWord[0] && !words.rest[0]);
            return 0;
        case BroadcastKind::kNotACommand:
            Require(!ContainsIgnoreCase(text, kCommandPrefix));
            Require(!words.prefix[0] && !words.verb[0] && !words.indexWord[0] && !words.rest[0]);
            return 0;
        case BroadcastKind::kRefusedIndex:
            Require(!IndexPasses(parsed.index, iconCount) && parsed.verb == Verb::kNone);
            break;
        case BroadcastKind::kNoSuchIcon:
            Require(VerbAddressesIcon(parsed.verb));
            Require(static_cast<std::size_t>(parsed.index) >= iconCount);
            break;
        case BroadcastKind::kCommand:
            Require(IndexPasses(parsed.index, iconCount));
            Require(!VerbAddressesIcon(parsed.verb) ||
                    static_cast<std::size_t>(parsed.index) < iconCount);
            break;
    }
    const char* const verb = words.verb;
    const char* const indexWord = words.indexWord;
    const char* const rest = words.rest;

    // The rest is the tail of the text, without the blanks before it.
    const std::size_t textLength = std::strlen(text), restLength = std::strlen(rest);
    Require(restLength <= textLength);
    Require(std::memcmp(text + textLength - restLength, rest, restLength) == 0);
    Require(restLength == 0 || !IsBlankByte(rest[0]));

    const int index = parsed.index;
    Require(index == ReferenceDecimal(indexWord));
    Require(ParseDecimal(rest) == ReferenceDecimal(rest));
    if (IndexPasses(index, iconCount)) {
        Require(index >= 0);
        if (iconCount > 0) Require(static_cast<std::size_t>(index) < iconCount);
    }

    const Verb matched = MatchVerb(verb);
    if (parsed.kind != BroadcastKind::kRefusedIndex) Require(parsed.verb == matched);
    RequireCaseBlind(MatchVerb, verb);
    if (matched == Verb::kNone) Require(!VerbAddressesIcon(matched));
    RequireCaseBlind(MatchToggleTarget, rest);
    RequireCaseBlind(MatchSetTarget, rest);
    RequireCaseBlind(MatchClearTarget, rest);
    RequireCaseBlind(MatchRcAction, indexWord);

    const int display = CaptionDisplayFrom(ParseDecimal(rest));
    Require(display >= 0 && display <= 4);
    const int rectDisp = NextRectDisp(ParseDecimal(rest));
    Require(rectDisp == 0 || rectDisp == 1);

    // Texts that reach fixed buffers of the icon record and the editor call.
    static char caption[kLongTextBytes];
    CaptionFromFileTitle(rest, caption);
    RequireTerminated(caption);
    char shortCaption[kPathBytes];
    CaptionFromFileTitle(rest, shortCaption);
    RequireTerminated(shortCaption);
    Require(std::strncmp(shortCaption, rest, std::strlen(shortCaption)) == 0);

    char argument[kPathBytes + 2];
    if (EditorArgumentFor(rest, argument)) {
        const std::size_t length = std::strlen(argument);
        if (std::strpbrk(rest, " \t")) {
            Require(length == restLength + 2 && argument[0] == '"' && argument[length - 1] == '"');
        } else {
            Require(std::strcmp(argument, rest) == 0);
        }
    }
    RequireTerminated(argument);
    return 0;
}
