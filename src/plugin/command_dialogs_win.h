// The modal dialogs that commands open. Each one runs its own message loop, so
// every window procedure of the plugin may run (and change the icon set) before
// it returns: callers pass copies, never fields of an icon record, and find the
// icon again afterwards.
#pragma once

#include <windows.h>

#include "common/fixed_text.h"

struct CommandFileChoice {
    char path[kPathBytes];        // the full path, as typed or chosen
    char title[kLongTextBytes];   // its name part
};

// The open-file dialog for a program or script; any name may be typed.
// True on OK.
bool ChooseCommandFile(HWND owner, const char* initialDirectory, CommandFileChoice& choice);

// The open-file dialog for a picture; the file must exist. True on OK.
bool ChoosePictureFile(HWND owner, const char* initialDirectory, char (&path)[kPathBytes]);

// The shell's folder browser, rooted at the desktop. True when a folder with a
// file-system path was chosen.
bool ChooseFolder(char (&path)[kPathBytes]);

// The colour dialog, fully open, starting from initial. customColors is the
// dialog's array of 16 and keeps what the user stores there. True on OK.
bool ChooseShellColor(COLORREF initial, COLORREF (&customColors)[16], COLORREF& chosen);

// The seven lines of the About box, CR LF between them.
void FormatAboutText(char (&text)[1024]);

// The About box, owned by the given window.
void ShowAboutBox(HWND owner);
