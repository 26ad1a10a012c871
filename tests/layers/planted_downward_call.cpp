// A call from the state layer down to its own records and to common, which
// its link check must accept: the same link as the planted upward call's, so
// that the upward one fails for its call alone.
#include "common/fixed_text.h"
#include "state/plugin_state.h"

bool PlantedDownwardCall() { return FitsBuffer(g_plugin.lastDroppedPath, sizeof g_plugin.lastDroppedPath); }
