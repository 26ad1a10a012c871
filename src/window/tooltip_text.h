// What an icon's tooltip says, without windows.
#pragma once

#include <cstddef>
#include <string>

#include "state/icon_entry.h"

// Longest line of a tooltip; a longer line is cut and ends in "...".
constexpr std::size_t kTooltipLineChars = 300;

// Two lines separated by CR LF: the caption, or the command's file title when
// the caption is empty (the whole command when it has no file title); then
// what a click runs: the command, and after one blank its arguments when it
// has any.
std::string IconTooltipText(const IconEntry& entry);
