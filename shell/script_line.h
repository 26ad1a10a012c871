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
//   names                 the window text of each window "list" shows
//   screenshot FILE.png   the whole screen as PNG
//   wait MS               let the shell run for MS milliseconds
//   waitmenu MS           let the shell run until a popup menu shows, at most MS
//                         milliseconds (an error line when none shows)
//   waitnomenu MS         ... until no popup menu shows
//   waitwindow TEXT MS    ... until a visible top-level window has the title
//                         or the class name TEXT
//   waitnowindow TEXT MS  ... until none has
//   waiticons N MS        ... until "list" would give N visible windows
//   waitplace N X Y MS    ... until the Nth window of "list" (from 1) has its
//                         top left corner at X Y
//   waitname N TEXT MS    ... until the Nth window of "list" has the window
//                         text TEXT
//   waitkey KEY down|up MS ... until the system's key state (GetAsyncKeyState)
//                         shows KEY so
//   stamp FILE            remember FILE's stamp (exists, size, write time and
//                         a digest of its bytes) for a later waitstamp
//   waitstamp FILE MS     ... until FILE's stamp differs from the remembered one
//   waitpaints N MS       ... until the plugin windows have had N paints in all
//   waitdrawn N MS        ... until N of the plugin's icon windows have each had
//                         a layered update with a picture
//   waitstill N MS        ... until the plugin has made a layered update and
//                         none for the last N milliseconds
//   waitupdate MS         ... until the plugin has made a layered update with
//                         a picture since the last "lastdrawn" line (or the
//                         start)
//   waitpixel X Y [!]RRGGBB [TOL] MS ... until the screen's pixel at X Y is
//                         (or, with "!", is not) that colour, within TOL
//                         (default 8) per channel
// Every wait* line has a budget: when it runs out, an error line says what
// did not happen, and the script goes on.
//   key down|up|press KEY a key by name (ctrl, shift, enter, esc, down, ...),
//                         letter, digit or number (decimal or 0x hex); "down"
//                         goes on once the system holds the key down after it
//                         has taken every pointer entry sent before (see
//                         script_win.cpp)
//   type TEXT             the characters of TEXT as typed keys
//   mouse move X Y        the cursor to a screen point
//   mouse down|up|click left|right
//   drag X1 Y1 X2 Y2      left button down at the first point, moved in steps,
//                         up at the second
//   echo TEXT             TEXT as a line of the output
//   memory                the shell process's memory and the paints its
//                         plugin windows have had so far, as one output line
//   wakeups               "wakeups N timers=T": the messages the shell's thread
//                         has taken from its queue for the plugin's windows
//                         (icons and controller) so far, T of them WM_TIMER
//   clock                 the wall clock, microseconds since 1970, as a line
//   lastdrawn             "lastdrawn clock=US updates=N": when the plugin's
//                         last layered update with a picture was, and how many
//                         it has made
//   gaps                  the longest time between two messages this thread
//                         took since the plugins started (or the last "gaps")
//   woken                 "woken plugin=N posted=P sent=S": the messages that
//                         woke this thread for the plugins since the last
//                         "woken": posted to their windows or for their timers,
//                         and sent to their windows from other threads (these
//                         from the first "woken" on, which sets the hook that
//                         sees them); then "wokenby how=posted|sent class=C message=0xM
//                         timer=ID count=N" for each kind of them
//   idle MS               like wait, but the shell's own script timer sleeps
//                         too, so that nothing of the shell wakes it meanwhile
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
    kNames,
    kScreenshot,
    kWait,
    kWaitMenu,
    kWaitNoMenu,
    kWaitWindow,
    kWaitNoWindow,
    kWaitIcons,
    kWaitPlace,
    kWaitName,
    kWaitKey,
    kStamp,
    kWaitStamp,
    kWaitPaints,
    kWaitDrawn,
    kWaitStill,
    kWaitUpdate,
    kWaitPixel,
    kKey,
    kType,
    kMouseMove,
    kMouseButton,
    kDrag,
    kEcho,
    kMemory,
    kWakeups,
    kClock,
    kLastDrawn,
    kGaps,
    kWoken,
    kIdle,
    kStay,
    kQuit,
    kInvalid,
};

enum class Press { kDown, kUp, kBoth };

struct ScriptCommand {
    ScriptVerb verb = ScriptVerb::kSkip;
    // broadcast, drop, dropon (its paths), style, screenshot, type, echo,
    // waitwindow, waitnowindow, stamp, waitstamp, waitname
    std::string text;
    // wait: ms; mouse move, dropon: x y; drag: x1 y1 x2 y2; waiticons: n;
    // waitplace: n x y; waitname: n; waitpaints, waitdrawn, waitstill: n; idle: ms;
    // waitpixel: x y tolerance
    int numbers[4] = {};
    int budgetMs = 0;               // every wait*
    unsigned virtualKey = 0;        // key, waitkey
    Press press = Press::kBoth;     // key; waitkey: kDown or kUp
    unsigned colour = 0;            // waitpixel: 0xRRGGBB
    bool notColour = false;         // waitpixel: "!" before the colour
    bool rightButton = false;
    std::string error;      // kInvalid: what is wrong
};

ScriptCommand ParseScriptLine(const std::string& line);

// True for the verbs that wait for a condition with a budget.
bool IsConditionWait(ScriptVerb verb);

// A key name, letter, digit or number as a Windows virtual-key code; 0 when unknown.
unsigned VirtualKeyNamed(const std::string& name);

}  // namespace korvane
