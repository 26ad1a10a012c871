/*
 * Cuts a command line into words and searches text without regard to ASCII case. SplitCommandWords
 * empties its outputs, then skips blanks and calls TakeWord in turn, each scan starting where the
 * last one stopped.
 */
#include "tokenize.h"

#include <cstring>

#include "common/fixed_text.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Copies one word starting at text into token (bounded) and returns where
// scanning goes on.
const char* TakeWord(const char* text, char* token) {
    std::size_t used = 0;
    auto put = [&](char c) {
        // Bytes past the limit are dropped but still scanned, so the next word starts in the right
        // place.
        if (token && used + 1 < kTokenBytes) token[used++] = c;
    };
    // A quote counts only at the start of a word: a"b c" gives a"b and c". Without a closing quote
    // the word runs to the end of the text.
    if (*text == '"') {
        ++text;
        while (*text && *text != '"') put(*text++);
        if (*text == '"') ++text;
    } else {
        while (*text && !IsBlank(*text)) put(*text++);
    }
    if (token) token[used] = '\0';
    return text;
}

}  // namespace

int SplitCommandWords(const char* text, char** tokens, unsigned count, char* rest) {
    if (!text) text = "";
    for (unsigned i = 0; i < count; ++i) {
        if (tokens && tokens[i]) tokens[i][0] = '\0';
    }
    if (rest) rest[0] = '\0';
    int found = 0;
    const char* position = text;
    for (unsigned i = 0; i < count; ++i) {
        while (IsBlank(*position)) ++position;
        if (!*position) break;
        // A missing buffer still uses up its word and counts it.
        position = TakeWord(position, tokens ? tokens[i] : nullptr);
        ++found;
    }
    while (IsBlank(*position)) ++position;
    if (rest) CopyTextBounded(rest, kTokenBytes, position);
    return found;
}

bool ContainsIgnoreCase(const char* text, const char* needle) {
    if (!text || !needle) return false;
    std::size_t needleLength = std::strlen(needle);
    if (needleLength == 0) return true;
    for (; *text; ++text) {
        std::size_t i = 0;
        while (i < needleLength && text[i] && LowerAscii(text[i]) == LowerAscii(needle[i])) ++i;
        if (i == needleLength) return true;
    }
    return false;
}
