// Narrow texts in the system code page converted to UTF-16, for GDI+, the
// wide file functions and typed input.
#pragma once

#include <cstddef>
#include <string>

// The whole text converted with CP_ACP, without a terminator. A null or
// unconvertible text gives "".
std::wstring WideText(const char* text);

// Converts text with CP_ACP into destination, cut to capacityUnits - 1 units
// (never inside a surrogate pair) and terminated. Gives the units written
// without the terminator. A null or unconvertible text gives "".
int ToWideText(const char* text, wchar_t* destination, std::size_t capacityUnits);

template <std::size_t CapacityUnits>
int ToWideText(const char* text, wchar_t (&destination)[CapacityUnits]) {
    return ToWideText(text, destination, CapacityUnits);
}

// The GDI+ texts of a caption (the text and the font name) fit these buffers.
constexpr std::size_t kCaptionUnits = 512;
