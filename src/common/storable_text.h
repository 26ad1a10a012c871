// Texts the settings file carries unchanged. The shell's reader ends a value
// at a line break and drops the blanks and tabs around it, so a text is put
// into that form when it is stored: CR and LF become blanks, then leading and
// trailing blanks and tabs go. A save followed by a load then gives back the
// same text and the same bytes.
#pragma once

#include <cstddef>
#include <string>

// Copies source into destination in the storable form, cut to capacity - 1
// bytes before the blanks at its end are dropped (so a cut text never ends in
// a blank), and terminates it. A null source copies as "". Returns false when
// the text had to be cut.
bool CopyStorableTextBounded(char* destination, std::size_t capacity, const char* source);

template <std::size_t Capacity>
bool CopyStorableText(char (&destination)[Capacity], const char* source) {
    return CopyStorableTextBounded(destination, Capacity, source);
}

// Puts the text already in the buffer into the storable form, in place.
void MakeStorableTextBounded(char* text, std::size_t capacity);

template <std::size_t Capacity>
void MakeStorableText(char (&text)[Capacity]) {
    MakeStorableTextBounded(text, Capacity);
}

// The same two for text kept in a string: the copy is cut to capacity - 1
// bytes as into a buffer of that capacity.
bool CopyStorableTextTo(std::string& destination, std::size_t capacity, const char* source);
void MakeStorableTextIn(std::string& text);

// True when the storable form of the text is the text itself.
bool IsStorableText(const char* text);
