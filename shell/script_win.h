// korvane.exe's script mode: the commands of script_line.h, one a line, run
// after the plugins have started, with results written to the output file.
//
// Output lines:
//   heard TEXT                        every broadcast the main window receives
//   list N                            then N lines, one per window of class "Quillet"
//   window L T R B EXSTYLE SHOWN PLACE in creation order: screen rectangle,
//                                     extended style in hex (8 digits),
//                                     visible|hidden, desktop|slit
//   screenshot FILE                   the PNG was written
//   memory ..., clock US, gaps longest_ms=MS, wakeups plugin=N posted=P sent=S
//                                     the figures of those commands
//   error N: WHY                      line N of the script could not be run
//   quit                              written after every plugin has ended
// The commands run from a timer, so they go on while a plugin shows a menu or
// a dialog: a script can answer them with keys.
#pragma once

#include <string>

namespace korvane {

// Opens the output file (replacing it); lines go nowhere without one.
bool OpenScriptOutput(const std::string& outPath);
void WriteOutputLine(const std::string& line);
void CloseScriptOutput();

// Reads the script and starts running it. false when it cannot be read.
bool StartScript(const std::string& scriptPath);
// How many lines could not be run.
int ScriptErrorCount();

// Keeps the order in which this thread creates windows, for "list".
void StartWindowTracking();
void StopWindowTracking();

}  // namespace korvane
