// The constant opacity an icon is presented with.
#pragma once

#include <cstdint>

// The stored transparency level as drawn: percent of opacity, 10 to 100.
int DrawnTransparencyLevel(int32_t storedLevel);

// The constant alpha (0..255) of an icon's layered update: opaque unless the
// transparency is enabled and the icon stands on the desktop, otherwise the
// drawn level as a share of 255, rounded.
uint8_t PresentedConstantAlpha(bool transparencyEnabled, int32_t storedLevel, bool docked);
