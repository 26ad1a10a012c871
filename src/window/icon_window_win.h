// The icon window: gestures, launching, moving and snapping, media polling.
#pragma once

#include <windows.h>

#include "state/icon_entry.h"
#include "window/snapping.h"

// What the icon window calls in the renderer, the menu and the drive code;
// starts with the real ones (kDefaultIconWindowCalls), which a test may
// stand in for.
struct IconWindowCalls {
    void (*paintIcon)(HWND window, const IconEntry& entry);
    // The drawing and layered update alone, outside a paint.
    void (*presentIcon)(HWND window, const IconEntry& entry);
    void (*showIconMenu)(unsigned index);
    void (*ejectDrive)(char letter);
    int (*checkDriveMedia)(char letter);
};
extern IconWindowCalls g_iconWindowCalls;

LRESULT CALLBACK IconWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Posted to an icon window with the answer of its drive check: wParam the
// drive letter, lParam 1 when the drive holds a medium.
constexpr UINT kMediaAnswerMessage = WM_APP + 0x60;

// Checks again the drive of an icon that manages one (a volume arrived or
// went); the answer comes as a kMediaAnswerMessage.
void RefreshDriveMedia(unsigned index);

// The screen rectangle an icon's window covers on a screen of that extent,
// from the position and size the plugin holds for it (its shown place);
// snapping reads every icon's rectangle through this.
ScreenRect IconScreenRect(const IconEntry& entry, const ScreenRect& screen);

// Moves the proposed position of a moving window flush against the visible
// icons near it.
void SnapToIcons(HWND window, WINDOWPOS* position);

// Marks the window whose moves are the user's: the move loop that the default
// procedure runs for a Ctrl+press on an icon runs inside one. Only moves made
// meanwhile change an icon's stored position; when one did, its end asks for
// the save.
class UserMoveScope {
public:
    explicit UserMoveScope(HWND window);
    ~UserMoveScope();
    UserMoveScope(const UserMoveScope&) = delete;
    UserMoveScope& operator=(const UserMoveScope&) = delete;

private:
    HWND previous_;
};

// The window the user is moving now, or null.
HWND UserMovingWindow();

// Marks a move the plugin makes to place an icon for a command or a style
// change. Where the window lands (after snapping) becomes the stored position
// only when it was placed at the stored position itself, not moved onto a
// smaller screen.
class PluginPlacementScope {
public:
    PluginPlacementScope(HWND window, bool keepsResult);
    ~PluginPlacementScope();
    PluginPlacementScope(const PluginPlacementScope&) = delete;
    PluginPlacementScope& operator=(const PluginPlacementScope&) = delete;

private:
    HWND previous_;
};

extern const IconWindowCalls kDefaultIconWindowCalls;
