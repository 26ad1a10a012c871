// Integer blending of 32-bit pixels (0xAARRGGBB): layers laid over each other
// with straight alpha, as GDI+ draws them onto a canvas, and the result
// premultiplied by its alpha, as a layered update takes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The pixel with each colour scaled by its alpha, rounded to the nearest.
uint32_t Premultiplied(uint32_t straight);

// Writes count pixels of straight into out, premultiplied.
void PremultiplyPixels(const uint32_t* straight, uint32_t* out, std::size_t count);

// The source over the destination, both straight; the colours are the mean
// of the two weighted by what each contributes, rounded down.
uint32_t OverStraight(uint32_t source, uint32_t destination);

// Lays count source pixels over the destination's in place.
void LayOver(const uint32_t* source, uint32_t* destination, std::size_t count);

// Lays one colour over every pixel in place.
void LayColourOver(uint32_t colour, uint32_t* destination, std::size_t count);

// Sets the outermost ring of pixels of an edge x edge square to one colour.
void FrameSquare(uint32_t* pixels, int edge, uint32_t colour);

// The part of an edge x edge square a layer covers: outside it the layer is
// transparent (all four bytes zero).
struct LayerBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The smallest box outside which the square is transparent; an empty box
// (width and height 0) for a square transparent throughout.
LayerBox CoveredBox(const uint32_t* square, int edge);

// Copies the box's pixels of the square, width x height rows, into out.
void CopyBoxOut(const uint32_t* square, int edge, const LayerBox& box, uint32_t* out);

// Lays a layer of the box's width x height pixels over the square at the
// box's place, in place: as LayOver of the whole square with the layer
// transparent outside the box.
void LayBoxOver(const uint32_t* layer, const LayerBox& box, uint32_t* square, int edge);

// A layer of few colours kept as one byte a pixel: each an index into its
// palette of at most 256 colours.
struct PalettedPixels {
    std::vector<uint32_t> palette;
    std::vector<uint8_t> indices;
};

// The count pixels as a palette and indices; false, with out emptied, when
// they hold more than 256 colours.
bool MakePaletted(const uint32_t* pixels, std::size_t count, PalettedPixels& out);

// As LayBoxOver, from a layer kept with a palette.
void LayPalettedBoxOver(const PalettedPixels& layer, const LayerBox& box, uint32_t* square, int edge);
