// The picture's colour matrix, the plate's gradient rule, the alpha scan of
// an icon's pixels and the shell-colour conversion. Pure logic.
#pragma once

#include <cstdint>

#include "state/icon_entry.h"

// A 5 x 5 colour matrix laid out as GDI+'s: rows are the input channels red,
// green, blue, alpha and the constant 1; columns the output channels.
struct EffectMatrix {
    float m[5][5];
};

// Saturation 255 keeps the colours, 0 greys them by luminance; hue scales the
// picture's opacity by 1 - hue / 255 and changes no colour.
EffectMatrix BuildEffectMatrix(int32_t saturation, int32_t hue);

// Opaque ARGB of a shell colour (red in the lowest byte); the top byte of the
// shell colour is ignored.
uint32_t ShellColorToArgb(ShellColor color);

struct FloatRect {
    float x, y, width, height;
};

// GDI+'s LinearGradientMode values.
enum class GradientMode { kHorizontal = 0, kVertical = 1, kForwardDiagonal = 2, kBackwardDiagonal = 3 };

struct PlateGradient {
    FloatRect brushRect;  // the gradient runs across this, mirrored beyond it
    GradientMode mode;
    bool flat;  // the end colour is the start colour
};

// The plate's gradient for the style's gradientType over the client area.
PlateGradient PlateGradientFor(int32_t gradientType, FloatRect client);

// True when some pixel of a 32-bit ARGB block (alpha in the top byte of each
// little-endian pixel) has an alpha from 1 to 254. Rows are stride bytes apart
// (negative for a bottom-up block); the scan stops at the first such pixel.
bool HasPartialAlpha(const void* pixels, int width, int height, int stride);
