// The desktop: a window behind every other that takes dropped files and
// opens the shell's menu on a right click.
#pragma once

#include <windows.h>

namespace korvane {

HWND CreateDesktopWindow();

// The shell's own menu, as the desktop shows it on a right click.
void ShowDesktopMenu();

}  // namespace korvane
