/*
 * Answers the shell's numbered questions about the plugin with constant texts: 1 to 6 each pick
 * one, and any other number, 0 and negatives included, gets the name with the version, so the
 * answer is never null.
 */
#include "plugin/plugin_info.h"

const char kPluginName[] = "Quillet";
const char kPluginVersion[] = "2.1a";
const char kPluginNameVersion[] = "Quillet 2.1a";
const char kPluginAuthors[] = "The Quillet developers";
const char kPluginReleaseDate[] = "2026-12-22";
const char kPluginWebLink[] = "https://quillet.example.org/";
const char kPluginEmail[] = "team@quillet.example.org";
const char kPluginMeetingPlace[] = "Korvane users meet in the forum at https://forum.quillet.example.org/";

const char* PluginInfoText(int field) {
    switch (field) {
        case 1: return kPluginName;
        case 2: return kPluginVersion;
        case 3: return kPluginAuthors;
        case 4: return kPluginReleaseDate;
        case 5: return kPluginWebLink;
        case 6: return kPluginEmail;
        default: return kPluginNameVersion;
    }
}
