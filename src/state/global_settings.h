// The plugin-wide settings the settings file holds beside its icons.
#pragma once

#include <cstdint>

struct GlobalSettings {
    char settingsPath[260];
    char editor[260];
    unsigned char transparencyEnabled;
    int32_t transparencyLevel;
    unsigned char dblClick;
    unsigned char snapIcons;
    int32_t snapDistance;
};
