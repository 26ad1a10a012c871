// The settings file: located, read into the global settings and the icon set,
// and written back.
#pragma once

#include <string_view>

// Locates the file and loads it. When the file is missing but its backup
// exists, the backup is read; what a cut-short save left beside the file is
// removed.
void LoadSettings();
// Reads icon number (count + 1) and creates it; forced, an icon is made even
// when the file has none for that number. True when an icon was appended.
bool ReadIcon(bool forced);
// Writes the whole file; true when the file now holds the new bytes. On
// failure the old file and its backup stay as they were.
bool SaveSettings();

// The bytes SaveSettings would write now, formatted into storage kept warm
// between saves; valid until the next call.
std::string_view SettingsFileBytes();
// Writes the given bytes as the settings file, the way SaveSettings does.
bool WriteSettingsFile(std::string_view bytes);
