// One line of korvane.exe's script mode, read into a command record.
//
//   broadcast TEXT        HOST_BROADCAST to the shell's main window
//   reconfigure           HOST_RECONFIGURE to the registered windows
//   drop PATH             HOST_DESKTOP_DROP with the path
//   dropon X Y PATH|PATH  files dropped onto the window at a screen point, as
//                         the system drops them: WM_DROPFILES when the window
//                         (or a parent) accepts files; paths split at "|"
//   style FILE            switch the style, then reconfigure
//   list                  the plugin's icon windows, in creation order
//   screenshot FILE.png   the whole screen as PNG
//   wait MS               let the shell run for MS milliseconds
//   waitmenu MS           let the shell run until a popup menu shows, at most MS
//                         milliseconds (an error line when none shows)
//   key down|up|press KEY a key by name (ctrl, shift, enter, esc, down, ...),
//                         letter, digit or number (decimal or 0x hex)
//   type TEXT             the characters of TEXT as typed keys
//   mouse move X Y        the cursor to a screen point
//   mouse down|up|click left|right
//   drag X1 Y1 X2 Y2      left button down at the first point, moved in steps,
//                         up at the second
//   echo TEXT             TEXT as a line of the output
//   memory                the shell process's memory and the paints its
//                         plugin windows have had so far, as one output line
//   stay                  keep running after the script instead of quitting
//   quit                  end the plugins and exit
// Blank lines and lines starting with # are skipped.
#pragma once

#include <string>

namespace korvane {

enum class ScriptVerb {
    kSkip,
    kBroadcast,
    kReconfigure,
    kDrop,
    kDropOn,
    kStyle,
    kList,
    kScreenshot,
    kWait,
    kWaitMenu,
    kKey,
    kType,
    kMouseMove,
    kMouseButton,
    kDrag,
    kEcho,
    kMemory,
    kStay,
    kQuit,
    kInvalid,
};

enum class Press { kDown, kUp, kBoth };

struct ScriptCommand {
    ScriptVerb verb = ScriptVerb::kSkip;
    std::string text;       // broadcast, drop, dropon (its paths), style, screenshot, type, echo
    int numbers[4] = {};    // wait, waitmenu: ms; mouse move, dropon: x y; drag: x1 y1 x2 y2
    unsigned virtualKey = 0;
    Press press = Press::kBoth;
    bool rightButton = false;
    std::string error;      // kInvalid: what is wrong
};

ScriptCommand ParseScriptLine(const std::string& line);

// A key name, letter, digit or number as a Windows virtual-key code; 0 when unknown.
unsigned VirtualKeyNamed(const std::string& name);

}  // namespace korvane
