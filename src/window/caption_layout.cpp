/*
 * Works out a caption's place, cut, font style and colours without drawing anything. FitCaption
 * takes the rectangle from LayoutCaption and decides whether the text must be cut;
 * UnitsBeforeEllipsis then finds how much of it stays. Both colour functions go through ColorFrom,
 * which calls the style reader only for sources 1 to 4.
 */
#include "window/caption_layout.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;

constexpr const char* kTextColorKeys[] = {"menu.title.textcolor:", "menu.frame.textcolor:",
                                          "toolbar.textcolor:", "toolbar.label.textcolor:"};
constexpr const char* kRectColorKeys[] = {"menu.title.color:", "menu.frame.color:",
                                          "toolbar.color:", "toolbar.label.color:"};

const char* KeyFor(int32_t source, const char* const (&keys)[4]) {
    // Sources count from 1 and the tables from 0; the range test keeps other stored values from
    // indexing outside the table.
    return source >= 1 && source <= 4 ? keys[source - 1] : nullptr;
}

uint32_t ColorFrom(int32_t source, ShellColor own, const char* const (&keys)[4],
                   const StyleColorReader& readStyleColor) {
    if (source == 0) return ShellColorToArgb(own);
    const char* key = KeyFor(source, keys);
    if (!key) return kOpaqueBlack;
    return ShellColorToArgb(readStyleColor(key));
}

}  // namespace

FloatRect LayoutCaption(int32_t position, float measuredWidth, float measuredHeight,
                        float clientWidth, float clientHeight, int32_t bevelWidth,
                        int32_t borderWidth) {
    const float bevel = static_cast<float>(bevelWidth);
    const float border = static_cast<float>(borderWidth);
    const float centredX = clientWidth * 0.5f - measuredWidth * 0.5f;
    const float centredY = clientHeight * 0.5f - measuredHeight * 0.5f;
    switch (position) {
        // Bottom and right keep clear of border and bevel, top and left of the border alone.
        // Client height 100, text height 12, border 2 and bevel 3 give y = 83.
        case 1: return {centredX, clientHeight - measuredHeight - border - bevel, measuredWidth, measuredHeight};
        case 2: return {centredX, border, measuredWidth, measuredHeight};
        case 3: return {clientWidth - measuredWidth - border - bevel, centredY, measuredWidth, measuredHeight};
        case 4: return {border, centredY, measuredWidth, measuredHeight};
        default: return {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

CaptionPlace FitCaption(const FloatRect& laidOut, float clientWidth, int32_t borderWidth,
                        int32_t angle) {
    const float border = borderWidth > 0 ? static_cast<float>(borderWidth) : 0.0f;
    // Width 64 and border 2 leave room for 60: a caption 90 wide is moved to x = 2 with width 60,
    // keeping its y and height.
    const float room = clientWidth - 2.0f * border;
    if (angle != 0 || room <= 0.0f || laidOut.width <= room) return {laidOut, false};
    return {FloatRect{border, laidOut.y, room, laidOut.height}, true};
}

std::size_t UnitsBeforeEllipsis(const std::u16string& text, float room,
                                const std::function<float(std::size_t)>& widthWith) {
    // Binary search between a count that fits and one that doesn't. If 6 of 10 units fit, it tries
    // 5, 8, 6 and 7. Count 0 is never measured, so it is also the answer when nothing fits.
    std::size_t fits = 0, tooWide = text.size() + 1;
    while (tooWide - fits > 1) {
        const std::size_t middle = fits + (tooWide - fits) / 2;
        if (widthWith(middle) <= room) fits = middle; else tooWide = middle;
    }
    // Never half a surrogate pair before the ellipsis.
    if (fits > 0 && fits < text.size() && text[fits - 1] >= 0xD800 && text[fits - 1] <= 0xDBFF) --fits;
    while (fits > 0 && (text[fits - 1] == u' ' || text[fits - 1] == u'\t')) --fits;
    return fits;
}

int CaptionFontStyle(const IconEntry& entry) {
    int style = 0;
    if (entry.captionWeight > 40) style |= 1;
    // Only the exact value 1 sets a flag: weight 700 with italic 1 gives 1 | 2 = 3.
    if (entry.italic == 1) style |= 2;
    if (entry.underline == 1) style |= 4;
    if (entry.strikeout == 1) style |= 8;
    return style;
}

const char* CaptionTextColorKey(int32_t source) { return KeyFor(source, kTextColorKeys); }
const char* CaptionRectColorKey(int32_t source) { return KeyFor(source, kRectColorKeys); }

uint32_t CaptionTextArgb(const IconEntry& entry, const StyleColorReader& readStyleColor) {
    return ColorFrom(entry.typeCapColor, entry.captionColor, kTextColorKeys, readStyleColor);
}

uint32_t CaptionRectArgb(const IconEntry& entry, const StyleColorReader& readStyleColor) {
    return ColorFrom(entry.typeRectColor, entry.rectColor, kRectColorKeys, readStyleColor);
}

float CaptionEmSize(int32_t captionSize) {
    const float size = static_cast<float>(captionSize);
    return size > kLargestCaptionEmSize ? kLargestCaptionEmSize : size;
}
