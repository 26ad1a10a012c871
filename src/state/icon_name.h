// The name an icon's window carries as its text, for screen readers and
// automation tools; it is never drawn.
#pragma once

#include <cstddef>

#include "state/icon_entry.h"

// The caption; when the caption is empty, the command itself for a broadcast
// command ("@...") and otherwise the command's file title (its last part, a
// folder's name without the closing backslash). Cut to capacity - 1 bytes and
// terminated.
void IconWindowName(const IconEntry& entry, char* name, std::size_t capacity);

template <std::size_t Capacity>
void IconWindowName(const IconEntry& entry, char (&name)[Capacity]) {
    IconWindowName(entry, name, Capacity);
}
