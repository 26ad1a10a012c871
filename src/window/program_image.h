// Whether a program or library file is whole enough to hand to the system's
// icon extraction: a file cut short (a half-copied program) makes the
// extraction read past the end of its mapping. Pure logic over the file's
// first bytes and its size.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ProgramImage {
    kNotPortable,  // no "MZ", or a DOS or 16-bit program: nothing here to check
    kWhole,        // headers, every section's data and the resource directory lie in the file
    kBroken,       // something of that runs past the end of the file, or cannot be read
};

// The first bytes of a file are enough when they hold its headers and its
// section table; a table beyond them counts as broken.
constexpr std::size_t kProgramHeadBytes = 64 * 1024;

// head holds the first headBytes bytes of a file of fileBytes bytes.
ProgramImage CheckProgramImage(const unsigned char* head, std::size_t headBytes, uint64_t fileBytes);
