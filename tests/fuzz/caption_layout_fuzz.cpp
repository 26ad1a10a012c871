// The caption's layout rectangle, font style bits and colour sources over any
// values, non-finite floats among them. Checked beyond the sanitizers:
// - finite sizes never give a NaN (a NaN reaches the rectangle only from a
//   NaN or infinite input);
// - the rectangle keeps the measured width and height exactly for positions
//   1 to 4, and is empty at the origin for every other position;
// - the style bits stay within GDI+'s four, colours are opaque, and a style
//   key is looked up only for sources 1 to 4.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "window/caption_layout.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

bool SameBits(float left, float right) { return std::memcmp(&left, &right, sizeof left) == 0; }

// Floats from raw bits, so that infinities, NaNs and subnormals turn up.
float FloatFrom(FuzzedDataProvider& input) {
    const uint32_t bits = input.ConsumeIntegral<uint32_t>();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const int32_t position = input.ConsumeBool() ? input.ConsumeIntegralInRange<int32_t>(-1, 5)
                                                 : input.ConsumeIntegral<int32_t>();
    const float measuredWidth = FloatFrom(input);
    const float measuredHeight = FloatFrom(input);
    const float clientWidth = FloatFrom(input);
    const float clientHeight = FloatFrom(input);
    const int32_t bevelWidth = input.ConsumeIntegral<int32_t>();
    const int32_t borderWidth = input.ConsumeIntegral<int32_t>();

    const FloatRect rect = LayoutCaption(position, measuredWidth, measuredHeight, clientWidth,
                                         clientHeight, bevelWidth, borderWidth);
    const bool finiteInput = std::isfinite(measuredWidth) && std::isfinite(measuredHeight) &&
                             std::isfinite(clientWidth) && std::isfinite(clientHeight);
    if (finiteInput) {
        Require(!std::isnan(rect.x) && !std::isnan(rect.y) && !std::isnan(rect.width) &&
                !std::isnan(rect.height));
    }
    if (position >= 1 && position <= 4) {
        Require(SameBits(rect.width, measuredWidth) && SameBits(rect.height, measuredHeight));
    } else {
        Require(rect.x == 0.0f && rect.y == 0.0f && rect.width == 0.0f && rect.height == 0.0f);
    }

    static IconEntry entry;
    entry.captionWeight = input.ConsumeIntegral<int32_t>();
    entry.italic = input.ConsumeIntegral<unsigned char>();
    entry.underline = input.ConsumeIntegral<unsigned char>();
    entry.strikeout = input.ConsumeIntegral<unsigned char>();
    entry.typeCapColor = input.ConsumeBool() ? input.ConsumeIntegralInRange<int32_t>(-1, 5)
                                             : input.ConsumeIntegral<int32_t>();
    entry.typeRectColor = input.ConsumeBool() ? input.ConsumeIntegralInRange<int32_t>(-1, 5)
                                              : input.ConsumeIntegral<int32_t>();
    entry.captionColor = input.ConsumeIntegral<uint32_t>();
    entry.rectColor = input.ConsumeIntegral<uint32_t>();
    const ShellColor styleColor = input.ConsumeIntegral<uint32_t>();

    const int fontStyle = CaptionFontStyle(entry);
    Require(fontStyle >= 0 && fontStyle <= 15);

    int lookups = 0;
    const StyleColorReader reader = [&](const char* key) {
        Require(key != nullptr && key[0] != '\0');
        ++lookups;
        return styleColor;
    };
    const auto fromStyle = [](int32_t source) { return source >= 1 && source <= 4; };
    Require((CaptionTextArgb(entry, reader) >> 24) == 0xFF);
    Require(lookups == (fromStyle(entry.typeCapColor) ? 1 : 0));
    lookups = 0;
    Require((CaptionRectArgb(entry, reader) >> 24) == 0xFF);
    Require(lookups == (fromStyle(entry.typeRectColor) ? 1 : 0));
    Require((CaptionTextColorKey(entry.typeCapColor) != nullptr) == fromStyle(entry.typeCapColor));
    Require((CaptionRectColorKey(entry.typeRectColor) != nullptr) == fromStyle(entry.typeRectColor));
    return 0;
}
