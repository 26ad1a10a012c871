/*
 * Does the pixel arithmetic for layers: it blends straight-alpha colours, premultiplies them, and
 * shrinks a layer to its covered box or to a palette. The laying routines all end in OverStraight
 * for each pixel, so a layer blends to the same result whether it is whole, cropped or paletted. A
 * cropped layer goes through CoveredBox, then CopyBoxOut, and is laid back with the same LayerBox.
 * No state is kept between calls.
 */
#include "window/pixel_blend.h"

#include <algorithm>

namespace {

// value / 255 rounded to the nearest, for value in 0 .. 255 * 255.
inline uint32_t DivideBy255(uint32_t value) { return (value + 128 + ((value + 128) >> 8)) >> 8; }

inline uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }

}  // namespace

// Opaque pixels pass unchanged, and fully transparent ones become zero whatever colour they
// carried. For example 0x80FF0000 has alpha 128, its red becomes 255 * 128 / 255 = 128, and the
// result is 0x80800000.
uint32_t Premultiplied(uint32_t straight) {
    const uint32_t alpha = straight >> 24;
    if (alpha == 255) return straight;
    if (alpha == 0) return 0;
    return (alpha << 24) | (DivideBy255(Channel(straight, 16) * alpha) << 16) |
           (DivideBy255(Channel(straight, 8) * alpha) << 8) | DivideBy255(Channel(straight, 0) * alpha);
}

void PremultiplyPixels(const uint32_t* straight, uint32_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = Premultiplied(straight[i]);
}

// Half-opaque red 0x80FF0000 over opaque blue 0xFF0000FF: the blue keeps a weight of 255 * 127 /
// 255 = 127, the alphas add up to 255, and the result is 0xFF80007F.
uint32_t OverStraight(uint32_t source, uint32_t destination) {
    const uint32_t sourceAlpha = source >> 24;
    if (sourceAlpha == 255) return source;
    if (sourceAlpha == 0) return destination;
    // What still shows of the destination through the source. Being rounded down, it cannot lift
    // the sum of the alphas above 255, and the sum is at least 1 here, so the division below is by
    // a nonzero number.
    const uint32_t destinationAlpha = (destination >> 24) * (255 - sourceAlpha) / 255;
    if (destinationAlpha == 0) return source;
    const uint32_t alpha = sourceAlpha + destinationAlpha;
    uint32_t out = alpha << 24;
    if (alpha == 255) {
        // Over an opaque destination, as over a plate: the same quotients by
        // a constant divisor, which takes no division.
        for (int shift = 0; shift < 24; shift += 8) {
            out |= ((Channel(destination, shift) * destinationAlpha + Channel(source, shift) * sourceAlpha) / 255u)
                   << shift;
        }
        return out;
    }
    for (int shift = 0; shift < 24; shift += 8) {
        out |= ((Channel(destination, shift) * destinationAlpha + Channel(source, shift) * sourceAlpha) /
                alpha)
               << shift;
    }
    return out;
}

void LayOver(const uint32_t* source, uint32_t* destination, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) destination[i] = OverStraight(source[i], destination[i]);
}

void LayColourOver(uint32_t colour, uint32_t* destination, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) destination[i] = OverStraight(colour, destination[i]);
}

void FrameSquare(uint32_t* pixels, int edge, uint32_t colour) {
    if (!pixels || edge <= 0) return;
    const std::size_t side = static_cast<std::size_t>(edge);
    // The four sides are written in one pass; corners are set twice with the same colour, and with
    // an edge of 1 all four writes hit the one pixel.
    for (std::size_t i = 0; i < side; ++i) {
        pixels[i] = colour;
        pixels[(side - 1) * side + i] = colour;
        pixels[i * side] = colour;
        pixels[i * side + side - 1] = colour;
    }
}

LayerBox CoveredBox(const uint32_t* square, int edge) {
    // left and top start past the square and right and bottom at zero, so a square without covered
    // pixels is recognised by right <= left. right and bottom are exclusive: a single pixel at (3,
    // 5) gives left 3, right 4, top 5, bottom 6, and so a 1 x 1 box.
    int left = edge, top = edge, right = 0, bottom = 0;
    for (int y = 0; y < edge; ++y) {
        const uint32_t* const row = square + static_cast<std::size_t>(y) * static_cast<std::size_t>(edge);
        for (int x = 0; x < edge; ++x) {
            // The whole pixel is compared, not its alpha, so one with alpha 0 but leftover colour
            // counts as covered.
            if (row[x] == 0) continue;
            if (x < left) left = x;
            if (x + 1 > right) right = x + 1;
            if (y < top) top = y;
            bottom = y + 1;
        }
    }
    if (right <= left || bottom <= top) return LayerBox{};
    return LayerBox{left, top, right - left, bottom - top};
}

// The rows in out are packed at the box's width, not the square's, so out needs room for width *
// height pixels. The box must lie inside the square, as nothing is clipped here.
void CopyBoxOut(const uint32_t* square, int edge, const LayerBox& box, uint32_t* out) {
    const std::size_t side = static_cast<std::size_t>(edge);
    const std::size_t width = static_cast<std::size_t>(box.width);
    for (int row = 0; row < box.height; ++row) {
        const uint32_t* from = square + static_cast<std::size_t>(box.top + row) * side + static_cast<std::size_t>(box.left);
        uint32_t* to = out + static_cast<std::size_t>(row) * width;
        for (std::size_t x = 0; x < width; ++x) to[x] = from[x];
    }
}

void LayBoxOver(const uint32_t* layer, const LayerBox& box, uint32_t* square, int edge) {
    const std::size_t side = static_cast<std::size_t>(edge);
    const std::size_t width = static_cast<std::size_t>(box.width);
    for (int row = 0; row < box.height; ++row) {
        LayOver(layer + static_cast<std::size_t>(row) * width,
                square + static_cast<std::size_t>(box.top + row) * side + static_cast<std::size_t>(box.left), width);
    }
}

bool MakePaletted(const uint32_t* pixels, std::size_t count, PalettedPixels& out) {
    out = PalettedPixels{};
    std::vector<uint32_t> palette;
    for (std::size_t i = 0; i < count; ++i) {
        // Neighbours are often alike: only a new colour is looked up.
        if (!palette.empty() && palette.back() == pixels[i]) continue;
        palette.push_back(pixels[i]);
        // Duplicates are squeezed out each time the list passes 4096 entries, which bounds the
        // memory and gives up early on a picture of many colours. After sorting, back() is still a
        // colour in the list, so the skip above stays right.
        if (palette.size() > 4096) {
            std::sort(palette.begin(), palette.end());
            palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
            if (palette.size() > 256) return false;
        }
    }
    std::sort(palette.begin(), palette.end());
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    if (palette.size() > 256) return false;
    out.indices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Every pixel's colour is in the sorted palette, so lower_bound finds it exactly, and with
        // at most 256 entries its position fits in a byte.
        out.indices[i] = static_cast<uint8_t>(std::lower_bound(palette.begin(), palette.end(), pixels[i]) - palette.begin());
    }
    palette.shrink_to_fit();
    out.palette = std::move(palette);
    return true;
}

// The indices must have been made from pixels packed at this box's width, since each row is found
// by that width alone.
void LayPalettedBoxOver(const PalettedPixels& layer, const LayerBox& box, uint32_t* square, int edge) {
    const std::size_t side = static_cast<std::size_t>(edge);
    const std::size_t width = static_cast<std::size_t>(box.width);
    const uint32_t* const palette = layer.palette.data();
    for (int row = 0; row < box.height; ++row) {
        const uint8_t* from = layer.indices.data() + static_cast<std::size_t>(row) * width;
        uint32_t* to = square + static_cast<std::size_t>(box.top + row) * side + static_cast<std::size_t>(box.left);
        for (std::size_t x = 0; x < width; ++x) to[x] = OverStraight(palette[from[x]], to[x]);
    }
}
