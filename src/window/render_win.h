// Painting an icon window: the plate, the picture with its effects, the
// caption, presented as a layered window with per-pixel alpha.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "icons/icon_geometry.h"
#include "state/icon_entry.h"

// Paints the window for its entry and validates it (a docked icon through
// BeginPaint and EndPaint). An icon on the desktop is composed from its kept
// layers (plate, picture and caption, each shared by the icons that show it)
// straight into a memory DC and DIB section shared by the icons of its edge,
// and updated from there; it keeps a frame of its own only when its caption
// cannot be kept as a layer.
void PaintIcon(HWND window, const IconEntry& entry);
// The same drawing and layered update outside a paint: the window's update
// region is left as it is.
void DrawAndPresentIcon(HWND window, const IconEntry& entry);

// The windows presented from what is kept for them, and the bytes of the
// frames they present together (whether kept whole or composed at each
// present), stay within these; other windows are composed afresh at each
// paint.
constexpr std::size_t kMostKeptSurfaces = 20000;
constexpr std::size_t kMostSurfaceBytes = 128u << 20;

// Composes the frame a paint of the window presents, premultiplied, rows from
// the top, as DrawAndPresentIcon does (keeping what it keeps); false when
// nothing could be drawn.
bool ComposeIconFrame(HWND window, const IconEntry& entry, std::vector<uint32_t>& premultiplied);

// Frees what is kept to present one window (it is destroyed) or all.
void ForgetWindowSurface(HWND window);
void ReleaseWindowSurfaces();
std::size_t KeptWindowSurfaces();
// The captions kept as layers, each only the part of its square it covers,
// by a palette when it has at most 256 colours: each while a window's frame
// shows it.
std::size_t KeptCaptionCount();
// Captions are kept within this, each counting the part it covers and its
// record; the oldest go first. A caption that does not fit, or whose whole
// square is larger than this, is drawn with GDI+ for each frame that shows
// it, and the window keeps its frame whole.
constexpr std::size_t kMostCaptionBytes = 8u << 20;
std::size_t KeptCaptionBytes();
// Replaces kMostCaptionBytes as the captions' budget, so that a test can
// reach it quickly.
void SetKeptCaptionBudget(std::size_t bytes);
// Replaces the bounds above, so that a test can reach them quickly.
void SetKeptSurfaceBounds(std::size_t count, std::size_t bytes);

// How the picture of a paint reached the canvas.
enum class PictureRoute {
    kNone,       // no picture: missing, undecodable or no icon handle
    kImageFile,  // decoded image file
    kArgbView,   // icon pixels with real alpha, through the ARGB view
    kIconMask,   // icon handle, transparent where its mask is
};

// Draws the plate, the picture and the caption of the entry through the
// canvas's drawing context, laid out on the window's client rectangle. The
// canvas is the edge of the icon's geometry (IconGeometryOf) square.
PictureRoute DrawIconLayers(Gdiplus::GpGraphics* canvas, const IconEntry& entry, const RECT& client);

// Pushes the canvas to the window with a layered update at (x, y). In slit
// mode the window first loses its layered style and gets the canvas drawn
// onto it directly. The update blends the whole canvas with the constant alpha
// (255: opaque). Gives the layered update's result.
BOOL PresentCanvas(HWND window, Gdiplus::GpBitmap* canvas, int x, int y, bool slitMode,
                   BYTE constantAlpha = 255);
