// The shell's readers of settings and style files, exported to plugins as
// ReadString, ReadInt, ReadBool and ReadColor. The stand-in shell and the
// recording test host both link this one set.
#pragma once

namespace korvane {

// Called with each key before it is read; the recording test host fails
// chosen keys here. Nothing is called while it is null, as in the shell.
using ReadObserver = void (*)(const char* key);
void SetReadObserver(ReadObserver observer);

}  // namespace korvane
