// Bounded text helpers for copies into fixed buffers: sized from the
// destination, always terminated, cut rather than overflowed. Shared by the
// plugin and the stand-in shell.
#pragma once

#include <cstddef>
#include <cstring>

// Copies at most capacity - 1 bytes of source into destination and terminates
// it. Returns false when the text had to be cut. A null source copies as "".
bool CopyTextBounded(char* destination, std::size_t capacity, const char* source);

template <std::size_t Capacity>
bool CopyText(char (&destination)[Capacity], const char* source) {
    return CopyTextBounded(destination, Capacity, source);
}

// Appends source to the text already in destination, within the same bounds.
bool AppendTextBounded(char* destination, std::size_t capacity, const char* source);

template <std::size_t Capacity>
bool AppendText(char (&destination)[Capacity], const char* source) {
    return AppendTextBounded(destination, Capacity, source);
}

// True when source, terminator included, fits a buffer of the given capacity.
bool FitsBuffer(const char* source, std::size_t capacity);

// ASCII letters compared without regard to case; other bytes as they are.
bool EqualsIgnoreCase(const char* left, const char* right);

// True when text ends in suffix, compared without regard to case.
bool EndsWithIgnoreCase(const char* text, const char* suffix);

// The C library's atoi without its undefined overflow: leading white space,
// an optional sign, then decimal digits up to the first other character;
// 0 without digits. Values beyond the 32-bit range saturate.
int ParseDecimal(const char* text);

// Sizes of the fixed text fields in bytes, terminator included.
constexpr std::size_t kPathBytes = 260;
constexpr std::size_t kLongTextBytes = 4096;
