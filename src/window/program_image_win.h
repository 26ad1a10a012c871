// The file check in front of the system's icon extraction.
#pragma once

// False for a program or library file ("MZ") whose headers, section data or
// resource directory run past the end of the file: the extraction would read
// beyond it. True for every other file, and for one that cannot be opened or
// read here (the extraction finds nothing in it either).
bool MayExtractIconsFrom(const char* path);
