// Creating and removing icon windows. These are the only operations that
// create or destroy icon windows.
#pragma once

#include <windows.h>

#include "state/icon_entry.h"

constexpr UINT_PTR kMediaPollTimer = 12123;
constexpr UINT kMediaPollPeriodMs = 1000;

// Gives a new icon's window its first layered update at once; false when it
// leaves the window to draw itself at its first paint.
using PresentNewIcon = bool (*)(const IconEntry& entry);

// Creates the window for a filled entry and appends a copy of it to the set.
// A window on the desktop is made with its whole extended style and its name.
// It is shown without taking the focus and drawn by `present` when given
// (validated then, so that no paint follows), else at its first paint.
// Returns false, with the set unchanged, when no window could be made.
bool CreateIconWindow(const IconEntry& entry, PresentNewIcon present = nullptr);

// Makes a new icon for a dropped file at (x, y), with the look of the last icon.
// A path too long for the command field makes no icon.
bool AddIconForPath(const char* path, int x, int y);

// Removes the icon at a valid index; later icons move down one index.
void DeleteIcon(unsigned index);

// Gives the icon at a valid index the settings of a filled entry, keeping its
// window: moved and sized only when it must be, restyled and repainted. False,
// with nothing changed, for a change its window cannot take (into or out of
// the slit, a drive's watch started or ended).
bool UpdateIconInPlace(unsigned index, const IconEntry& filled);

// Removes every icon and releases the set's storage.
void DestroyIcons();

// Sets the entry's window's whole extended style from its inSlit flag, with
// WS_EX_ACCEPTFILES while the icon accepts dropped files.
void ApplyIconWindowStyle(const IconEntry& entry);

// The index of the first entry with this window, or -1.
int FindIconIndex(HWND window);

// Makes the icon's window accept dropped files exactly while its command is a
// program; this sets or clears WS_EX_ACCEPTFILES and nothing else of the style.
void UpdateDropAcceptance(const IconEntry& entry);

// The extended style an icon window should have for the given base style:
// the base with WS_EX_ACCEPTFILES while the icon accepts drops.
LONG WithDropAcceptance(const IconEntry& entry, LONG baseExtendedStyle);
