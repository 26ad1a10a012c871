// The verbs of the command language, each run for a command that passed the
// index check.
#pragma once

#include "plugin/broadcast_parse.h"
#include "plugin/command.h"

// Runs the verb on the icon at the index (for the verbs that address one) with
// the command's words.
void RunVerb(Verb verb, unsigned index, const CommandWords& words);
