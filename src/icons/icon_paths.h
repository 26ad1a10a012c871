// Path and position rules of the icon set, without windows.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/bounded_text.h"

// The path up to and including its last backslash, the search starting at the
// second character; a path without one gives its first character; an empty
// path gives the empty text. Returns false when the result had to be cut.
bool DirectoryOf(const char* path, char* directory, std::size_t capacity);

template <std::size_t Capacity>
bool DirectoryOf(const char* path, char (&directory)[Capacity]) {
    return DirectoryOf(path, directory, Capacity);
}

template <std::size_t Bytes>
bool DirectoryOf(const char* path, BoundedText<Bytes>& directory) {
    return AssignFromBuffer(directory, [path](char* buffer, std::size_t bytes) { return DirectoryOf(path, buffer, bytes); });
}

// A coordinate at or beyond the far edge of the screen area becomes 10;
// anything below it, negative values included, stays.
int32_t ClampToScreenEdge(int32_t value, int32_t farEdge);
