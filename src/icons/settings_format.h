// The bytes of the settings file, built from the settings and the icon set.
#pragma once

#include <string>

#include "icons/icon_entry.h"

// The whole file: the plugin-wide lines, then one block per icon numbered from
// 1 in set order, every line ended by "\r\n". Without the layered capability
// the transparency lines and the icons' "transback:" lines are left out.
// A CR or LF inside a text value is written as a blank, so that no value can
// start a line of its own.
std::string FormatSettingsFile(const GlobalSettings& settings, const IconSet& icons, bool layered);
