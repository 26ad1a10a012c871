// The icons of the settings file made at the start: at once, or in slices
// when they show large pictures, so that the shell's thread is never held
// long. The start counts as done once every icon exists.
#pragma once

#include <windows.h>

#include "state/icon_entry.h"

constexpr UINT_PTR kMakeIconsTimer = 0x5156;  // beside the settings timers (autosave_win.h)
// The longest run of icons made in one go once the slices have begun.
constexpr DWORD kIconSliceMs = 20;

// Loads the settings file and makes its icons, each drawn as it is made
// (those drawn above 256 pixels at their first paint). Once a picture has
// been left to the worker thread, the icons after it come in slices of about
// kIconSliceMs each, from the controller's kMakeIconsTimer. The watch on the
// settings file starts once the last icon is made.
void LoadAtStart();

// The next slice, for the controller's timer; false for another timer.
bool HandleMakeIconsTimer(UINT_PTR timer);

// True while icons of the start are still to be made.
bool StartInProgress();

// Makes every icon the start has left at once and starts the watch: called
// before anything that reads or changes the whole set.
void FinishStart();

// Drops what the start has left, without making it: a start that failed.
void ForgetStart();

// The first layered update of a new icon, made where it is created; false for
// an icon left to its first paint (docked, drawn as docked, or drawn above
// 256 pixels, whose paint is a message of its own).
bool PresentNewIconAtOnce(const IconEntry& entry);
