// Launching an icon's command.
#pragma once

// Runs the command of the icon at a valid index: a broadcast to the shell for
// "@" commands, otherwise the shell's launcher in the icon's launch directory.
// Nothing for an index outside the set.
void LaunchIcon(unsigned index);
