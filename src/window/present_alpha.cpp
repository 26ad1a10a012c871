/*
 * Clamps a stored transparency percentage and converts it to a constant alpha.
 */
#include "window/present_alpha.h"

namespace {

constexpr int kLeastLevel = 10;
constexpr int kOpaqueLevel = 100;

}  // namespace

int DrawnTransparencyLevel(int32_t storedLevel) {
    if (storedLevel < kLeastLevel) return kLeastLevel;
    if (storedLevel > kOpaqueLevel) return kOpaqueLevel;
    return storedLevel;
}

uint8_t PresentedConstantAlpha(bool transparencyEnabled, int32_t storedLevel, bool docked) {
    if (!transparencyEnabled || docked) return 255;
    const int level = DrawnTransparencyLevel(storedLevel);
    // Adding half the divisor rounds to the nearest: level 50 gives (12750 + 50) / 100 = 128,
    // level 10 gives 26.
    return static_cast<uint8_t>((level * 255 + kOpaqueLevel / 2) / kOpaqueLevel);
}
