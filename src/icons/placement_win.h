// The screen the icons are shown on, and where each icon window stands.
#pragma once

#include <windows.h>

#include "icons/placement.h"
#include "state/icon_entry.h"

// The virtual screen as the system reports it now.
ScreenRect SystemScreenRect();

// The virtual screen as last asked of the system; asked again after
// ForgetScreenRect, which a display change and each start call.
ScreenRect KnownScreenRect();
void ForgetScreenRect();

// The screen every shown place is worked out on: KnownScreenRect, unless a
// test stands in for it.
extern ScreenRect (*g_screenRect)();

// Where the icon's window is shown: its stored x, y moved wholly onto the
// current screen, in the current style.
ShownPlace ShownPlaceOf(const IconEntry& entry);

// Puts every undocked icon window at its shown place, for a screen that
// changed size. Stored positions stay.
void PlaceIconsOnScreen();
