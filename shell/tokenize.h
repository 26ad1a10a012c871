// The shell's command tokenizer and substring test.
#pragma once

// Splits text on runs of blanks into at most count words (a word in double
// quotes may hold blanks and loses its quotes); missing words are empty. rest,
// when given, receives what follows the last word taken, without the blanks
// before it. Each buffer holds 4096 bytes; longer words are cut. Returns the
// number of words found.
int SplitCommandWords(const char* text, char** tokens, unsigned count, char* rest);

// Substring test ignoring the case of ASCII letters.
bool ContainsIgnoreCase(const char* text, const char* needle);

constexpr unsigned kTokenBytes = 4096;
