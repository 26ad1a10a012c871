// Which commands change what the settings file holds, so that the autosave
// runs after them.
#pragma once

#include "plugin/command.h"

// False for the verbs that change nothing the settings file holds (the About
// box, an eject, the "RC" verbs, which read or write the file themselves).
bool VerbMaySaveChange(Verb verb);
