// The settings file: located, read into the global settings and the icon set,
// and written back.
#pragma once

void LoadSettings();
// Reads icon number (count + 1) and creates it; forced, an icon is made even
// when the file has none for that number. True when an icon was appended.
bool ReadIcon(bool forced);
// True when the file now holds the new bytes.
bool SaveSettings();
