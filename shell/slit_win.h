// The slit: a dock window on the right edge of the screen whose children are
// the windows plugins docked in it (SLIT_ADD, SLIT_REMOVE, SLIT_UPDATE).
#pragma once

#include <windows.h>

namespace korvane {

// Creates the slit on first use; it stays hidden while nothing is docked.
HWND SlitWindow();

}  // namespace korvane
