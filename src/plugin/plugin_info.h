#pragma once

// The constant texts pluginInfo answers with; valid for the life of the library.
const char* PluginInfoText(int field);

extern const char kPluginName[];         // "Quillet"
extern const char kPluginVersion[];      // "2.1a"
extern const char kPluginNameVersion[];  // "Quillet 2.1a"
extern const char kPluginAuthors[];
extern const char kPluginReleaseDate[];
extern const char kPluginWebLink[];
extern const char kPluginEmail[];
extern const char kPluginMeetingPlace[];
