/*
 * Plain arithmetic for an icon's look: a colour matrix, a colour conversion, a gradient rule and
 * an alpha scan. The functions share no state and don't call each other, so they can be used in
 * any order.
 */
#include "window/effects.h"

namespace {

constexpr float kRedWeight = 0.3086f;
constexpr float kGreenWeight = 0.6094f;
constexpr float kBlueWeight = 0.082f;

}  // namespace

EffectMatrix BuildEffectMatrix(int32_t saturation, int32_t hue) {
    const float unit = 1.0f / 255.0f;
    const float s = static_cast<float>(saturation) * unit;
    const float h = static_cast<float>(hue) * unit;
    const float weights[3] = {kRedWeight, kGreenWeight, kBlueWeight};

    EffectMatrix matrix{};
    for (int input = 0; input < 3; ++input) {
        for (int output = 0; output < 3; ++output) {
            // The weights add up to 1, so each colour output's factors do too, and greys keep
            // their value at any saturation.
            matrix.m[input][output] = weights[input] * (1.0f - s) + (input == output ? s : 0.0f);
        }
    }
    // Hue 51 gives h = 0.2, leaving 0.8 of the alpha.
    matrix.m[3][3] = 1.0f - h;
    matrix.m[4][4] = 1.0f;
    return matrix;
}

uint32_t ShellColorToArgb(ShellColor color) {
    const uint32_t red = color & 0xFFu;
    const uint32_t green = (color >> 8) & 0xFFu;
    const uint32_t blue = (color >> 16) & 0xFFu;
    // 0x00112233 becomes 0xFF332211.
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

PlateGradient PlateGradientFor(int32_t gradientType, FloatRect client) {
    PlateGradient gradient{};
    gradient.brushRect = client;
    // Type 6 halves the rectangle and gives mode 2; type 9 gives mode 1 and is flat as well.
    if (gradientType > 3) {
        gradient.brushRect.width /= 2.0f;
        gradient.brushRect.height /= 2.0f;
    }
    // C++'s % keeps the sign of a negative type; GDI+ knows only 0 to 3.
    int mode = gradientType % 4;
    // Type -1 leaves remainder -1, which becomes 3.
    if (mode < 0) mode += 4;
    gradient.mode = static_cast<GradientMode>(mode);
    gradient.flat = gradientType > 7;
    return gradient;
}

bool HasPartialAlpha(const void* pixels, int width, int height, int stride) {
    if (!pixels) return false;
    const unsigned char* row = static_cast<const unsigned char*>(pixels);
    for (int y = 0; y < height; ++y, row += stride) {
        for (int x = 0; x < width; ++x) {
            const unsigned char alpha = row[x * 4 + 3];
            if (alpha != 0 && alpha != 255) return true;
        }
    }
    return false;
}
