#include "icons/settings_win.h"

// Filled in with the settings file reader and writer.
void LoadSettings() {}
bool ReadIcon(bool) { return false; }
void SaveSettings() {}
