// Plates and pictures kept between paints. For each icon window the canvas
// as its plate and picture leave it is kept, in pixels of its own (no file,
// handle or GDI+ object stays open), and copied onto the next canvas while
// the picture's key and the plate's key are unchanged; the caption is drawn
// over it at each paint. Plates are kept too, per canvas, client rectangle and
// style, shared by the icons that look alike. Icons are found by window handle.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "window/picture_cache_key.h"
#include "window/render_win.h"

// A picture square of the given edge at (offset, offset).
struct PictureTarget {
    Gdiplus::GpGraphics* graphics;
    int offset;
    int edge;
};

using DrawPlateInto = std::function<void(Gdiplus::GpGraphics*)>;
using DrawPictureInto = std::function<PictureRoute(const PictureTarget&)>;

// What the plate and picture layers of one paint are drawn from.
struct KeptLayers {
    HWND window;  // null: nothing is kept for this paint's picture
    int32_t canvasEdge;
    bool withPlate;
    PlateKey plate;
    bool hovered;      // the hover wash lies between the plate and the picture
    PictureLook look;  // look.edge and look.offset place the picture square
};

// Draws the plate (when asked for), the hover wash (when hovered) and the
// picture onto a fresh, transparent canvas. What was kept for the window under
// the same keys is copied; otherwise the callbacks draw the layers into a
// transparent canvas of its own, which is kept. A picture that may not be
// kept, or a paint for no window, is drawn straight onto the canvas over a
// kept plate.
PictureRoute DrawKeptLayers(Gdiplus::GpGraphics* canvas, const PictureSource& source,
                            const KeptLayers& layers, const DrawPlateInto& drawPlate,
                            const DrawPlateInto& drawWash, const DrawPictureInto& drawPicture);

// Every open or decode of a picture file and every lookup of the shell's icon
// for a path since the start (or the last reset), from any thread: what the
// kept pictures save is seen in this count. Attribute queries do not count.
std::uint64_t PictureFilesOpened();
void ResetPictureFilesOpened();
// Called by each place that opens, decodes or looks up a picture's file.
void NotePictureFileOpened();

// One attribute query; a missing file gives a stamp that is not found.
FileStamp ReadFileStamp(const char* path);

// Frees what is kept for one window (its icon goes), for every window, or
// every plate (the style was read again). ReleasePictureCache frees both.
void ForgetPicture(HWND window);
void ForgetAllPictures();
void ForgetPlates();
void ReleasePictureCache();

// The kept canvases of all icons together stay within this, in a 32-bit
// process that the shell shares: 10,000 icons of 48 pixels take 108 MB. A
// canvas that would not fit is drawn afresh at each paint.
constexpr std::size_t kMostKeptCanvasBytes = 128u << 20;

std::size_t KeptPictureCount();
std::size_t KeptPictureBytes();
std::size_t KeptPlateCount();

// With keeping off, every paint draws its plate and picture afresh, as a
// reference for the kept ones, and what is kept stays as it is; on by default.
void SetPictureKeeping(bool on);

// Replaces kMostKeptCanvasBytes, so that a test can fill the budget quickly.
void SetKeptCanvasBudget(std::size_t bytes);
