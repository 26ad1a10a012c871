// Where a caption goes, its font style bits and where its colours come from.
// Pure logic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "state/icon_entry.h"
#include "window/effects.h"

// captionDisplay: 1 bottom, 2 top, 3 right, 4 left; any other value gives an
// empty rectangle at the origin.
FloatRect LayoutCaption(int32_t position, float measuredWidth, float measuredHeight,
                        float clientWidth, float clientHeight, int32_t bevelWidth,
                        int32_t borderWidth);

// A caption wider than the canvas between its borders, drawn upright, is cut
// to that width and ends in an ellipsis, keeping its start: the rectangle
// spans the canvas from border to border. Others keep their place.
struct CaptionPlace {
    FloatRect rect;
    bool cut;
};
CaptionPlace FitCaption(const FloatRect& laidOut, float clientWidth, int32_t borderWidth,
                        int32_t angle);

// How many units of a cut caption stand before its ellipsis: the most that,
// with the ellipsis after them, are at most room wide, less the blanks they
// end with. widthWith(n) measures the first n units and the ellipsis; it may
// not shrink as n grows. 0 when not even the ellipsis alone fits after one.
std::size_t UnitsBeforeEllipsis(const std::u16string& text, float room,
                                const std::function<float(std::size_t)>& widthWith);

// The em size a caption is drawn with, in pixels: the stored size, but never
// above kLargestCaptionEmSize. A size from the settings file is not range-tested
// when stored, and GDI+ spends hours outlining the rectangle of a caption
// measured at a size near 2^31.
constexpr float kLargestCaptionEmSize = 1024.0f;
float CaptionEmSize(int32_t captionSize);

// GDI+'s FontStyle bits: bold above weight 40, italic, underline, strikeout.
int CaptionFontStyle(const IconEntry& entry);

// The style key of a colour source 1 to 4, or null for 0 and unknown values.
const char* CaptionTextColorKey(int32_t source);
const char* CaptionRectColorKey(int32_t source);

// Reads a shell colour for a style key (white when the key is absent).
using StyleColorReader = std::function<ShellColor(const char* key)>;

// The caption's text and rectangle colours as opaque ARGB: the user's own for
// source 0, a style colour for 1 to 4 (read afresh), opaque black otherwise.
uint32_t CaptionTextArgb(const IconEntry& entry, const StyleColorReader& readStyleColor);
uint32_t CaptionRectArgb(const IconEntry& entry, const StyleColorReader& readStyleColor);
