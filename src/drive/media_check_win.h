// Media checks and ejects off the shell's thread: a check opens the drive's
// volume and asks the device, which can take seconds while a disc spins up,
// and an eject may wait longer for its lock, so they run on a thread of their
// own; a check's answer is posted back to the window that asked.
#pragma once

#include <windows.h>

using MediaCheck = int (*)(char letter);

// Asks for check(letter) on the checks' thread (started at the first
// request); the answer is posted to window as message with wParam the letter
// and lParam 1 (a medium) or 0. A check that throws posts nothing. While a
// request of the window waits, a new one replaces it, so a slow drive never
// piles requests up. False when the request could not be taken.
bool RequestMediaCheck(HWND window, char letter, MediaCheck check, UINT message);

using DriveWork = void (*)(char letter);

// Asks for work(letter) on the checks' thread, after the requests waiting
// before it; nothing is posted. While the same work for the same letter
// waits, a new request is taken by it. False when it could not be taken.
bool RequestDriveWork(char letter, DriveWork work);

// Drops the requests of a window that is going; a check under way for it
// still posts, to a window that is gone by then.
void CancelMediaChecks(HWND window);

// Ends the checks' thread once the check under way (if any) returns; waiting
// requests are dropped and nothing is posted afterwards. At the plugin's end,
// never from DllMain.
void StopMediaChecks();

// Whether the checks' thread runs now.
bool MediaChecksRunning();

// Whether StopMediaChecks waits for the thread now: work that waits and
// tries again (an eject's lock) gives up instead.
bool MediaChecksStopping();
