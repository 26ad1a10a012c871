// The icon record, the icon set, the plugin-wide settings record and the
// style metrics.
// Plain data only: no windows.h here, so the logic built on these records is
// tested natively. Window handles are opaque values to this code.
#pragma once

#include <cstdint>
#include <vector>

#include "common/bounded_text.h"


struct HWND__;  // windows.h declares HWND as HWND__*; here it is only a value.
using WindowHandle = HWND__*;

// Shell colour: red in the lowest byte, then green, then blue.
using ShellColor = uint32_t;

// The texts of an icon hold what a buffer of 260 or 4096 bytes would, but
// take only the room their content needs.
using PathText = BoundedText<kPathBytes>;
using LongText = BoundedText<kLongTextBytes>;

struct IconEntry {
    WindowHandle hwnd;
    PathText cmd;
    LongText arguments;
    PathText workingdir;
    PathText ico;
    PathText secondIcon;
    LongText caption;
    int32_t x;
    int32_t y;
    int32_t size;
    int32_t rectDisp;
    int32_t captionDisplay;
    int32_t captionSize;
    int32_t captionWeight;
    int32_t captionAngle;
    ShellColor captionColor;
    ShellColor rectColor;
    int32_t typeRectColor;
    int32_t typeCapColor;
    LongText captionFont;
    unsigned char italic;
    unsigned char underline;
    unsigned char strikeout;
    unsigned char alwaysOnTop;
    unsigned char snapWindow;
    unsigned char transBack;
    unsigned char inSlit;
    unsigned char manageCdrom;
    unsigned char mediaPresent;
    int32_t saturation;
    int32_t hue;
    int32_t rotateFlip;
};

// Icons in order of creation, held by value in one contiguous array. Appending
// may move every record, so no reference to a record outlives an operation that
// adds or removes icons: address icons by index or find them by window.
using IconSet = std::vector<IconEntry>;

// Whether two entries hold the same stored settings: every member but the
// window and the drive's media state, which the file does not hold.
bool SameStoredSettings(const IconEntry& left, const IconEntry& right);

// The texts of the settings file and commands are compared on these.
inline bool IsBroadcastCommand(const char* cmd) { return cmd && cmd[0] == '@'; }

// Docked: flagged for the slit while the plugin has a slit to hold it.
// Showing, hiding, moving, snapping, the menu and the slit's messages go by
// this; plugin_state.h asks it of the plugin's own slit.
inline bool IsDocked(const IconEntry& entry, bool slitPresent) { return entry.inSlit && slitPresent; }

// Drawn as docked: flagged for the slit, whether or not there is a slit. The
// paint (drawn straight onto the window) and the window's extended style (not
// layered) go by the flag alone.
inline bool DrawnAsDocked(const IconEntry& entry) { return entry.inSlit != 0; }
