// Plates and pictures kept between paints, in layers of pixels of their own
// (no file, handle or GDI+ object stays open):
// - the picture as drawn for a look (its square, offset and effects) onto a
//   transparent canvas, shared by every icon that shows the same picture;
// - the plate, per canvas, client rectangle and style;
// - each window's canvas as plate and picture leave it, copied onto the next
//   canvas while its keys are unchanged, or instead, for the few windows the
//   renderer cannot compose from kept layers alone, the frame it presents the
//   window with, premultiplied, which it fills itself.
// The hover wash goes between the plate and the picture when a paint is made,
// from the kept plate and picture, and is never kept. Icons are found by
// window handle.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include <cstddef>
#include <cstdint>
#include <functional>

#include "window/picture_cache_key.h"
#include "window/render_win.h"

struct PictureTarget;
using DrawPictureInto = std::function<PictureRoute(const PictureTarget&)>;

// A picture square of the given edge at (offset, offset). The drawing sets
// askedTheSystem when the picture came from the system's icon for a file
// (a document's, a folder's, or one given for want of another), which its
// file's stamp does not cover. A drawing that would take long may instead
// set *elsewhere, when given, to a drawing of the same picture that shares
// nothing with the caller: it is made on a worker thread and shown when it
// is ready.
struct PictureTarget {
    Gdiplus::GpGraphics* graphics;
    int offset;
    int edge;
    bool* askedTheSystem;
    DrawPictureInto* elsewhere;
};

using DrawPlateInto = std::function<void(Gdiplus::GpGraphics*)>;

// What the plate and picture layers of one paint are drawn from.
struct KeptLayers {
    HWND window;  // null: nothing is kept for this paint's picture
    int32_t canvasEdge;
    bool withPlate;
    PlateKey plate;
    bool hovered;      // the hover wash lies between the plate and the picture
    PictureLook look;  // look.edge and look.offset place the picture square
    // False when the caller keeps the composed canvas itself: the window
    // still holds its picture, but no canvas is kept for it here.
    bool keepCanvas = true;
};

// Draws the plate (when asked for), the hover wash (when hovered) and the
// picture onto a fresh, transparent canvas. The picture is always drawn onto
// a transparent layer of its own first and laid over the plate and wash, so
// that a paint from kept layers and one drawn afresh give the same pixels.
// What was kept under the same keys is used; what is not kept yet is drawn by
// the callbacks and kept. A picture that may not be kept, or a paint for no
// window, is drawn afresh over a kept plate.
PictureRoute DrawKeptLayers(Gdiplus::GpGraphics* canvas, const PictureSource& source,
                            const KeptLayers& layers, const DrawPlateInto& drawPlate,
                            const DrawPlateInto& drawWash, const DrawPictureInto& drawPicture);

// The kept layers a paint is composed from, straight ARGB squares of the
// canvas's edge, rows from the top; valid until the next call into the cache.
struct KeptLayerPixels {
    const uint32_t* plate;    // null when the paint has no plate
    const uint32_t* picture;  // transparent where the picture does not cover
    uint64_t pictureDrawing;  // differs for every drawing of every picture
    PictureRoute route;
};

// True when the window already holds the current picture of these layers
// (the file's stamp unchanged): then the plate is found among the kept ones,
// or drawn through drawPlate and kept. False when the picture has to be drawn
// or taken first, which DrawKeptLayers does, or when nothing may be kept.
bool FindKeptLayers(const PictureSource& source, const KeptLayers& layers,
                    const DrawPlateInto& drawPlate, KeptLayerPixels& found);

// The frame a window is presented with, premultiplied, edge x edge, kept with
// the window's hold on its picture and within the same budget as the kept
// canvases; its pixels are the caller's to fill. With make, it is made when
// the window holds its picture and the budget allows. Null otherwise, or
// once what is kept for the window was forgotten; valid until the next call
// into the cache.
uint32_t* KeptFrame(HWND window, int edge, bool make);
// The window's frame is composed from its kept layers at each present: a
// frame kept for it is freed, and it still counts among the kept pictures
// while it holds its picture. The kept layers' pixels stay where they are.
void ComposeAtEachPresent(HWND window);

// Every open or decode of a picture file and every lookup of the shell's icon
// for a path since the start (or the last reset), from any thread: what the
// kept pictures save is seen in this count. Attribute queries do not count.
std::uint64_t PictureFilesOpened();
void ResetPictureFilesOpened();
// Called by each place that opens, decodes or looks up a picture's file.
void NotePictureFileOpened();

// Frees what is kept for one window (its icon goes), for every window, or
// every plate (the style was read again). ReleasePictureCache frees both.
// A picture no window uses any more goes with the last of them.
void ForgetPicture(HWND window);
// Takes what the worker thread has drawn, and repaints the icons that awaited
// it; a timer does this by itself while any picture is awaited. What no icon
// awaits any more is dropped.
void AdoptDecodedPictures();
// Pictures handed to the worker and not taken back yet.
std::size_t PicturesBeingDrawnElsewhere();

// The system's icons for files may have changed ("RC Read", a change of the
// system's settings): the pictures that came from them are obtained again at
// their next paint. A read of the style does the same by itself.
void ForgetSystemIcons();
void ForgetAllPictures();
void ForgetPlates();
void ReleasePictureCache();

// The kept canvases of all icons together stay within this, in a 32-bit
// process that the shell shares: 10,000 icons of 48 pixels take 108 MB. A
// canvas that would not fit is drawn afresh at each paint.
constexpr std::size_t kMostKeptCanvasBytes = 128u << 20;

// The shared picture layers stay within this too; a picture that would not
// fit is drawn afresh whenever it is needed.
constexpr std::size_t kMostKeptLayerBytes = 64u << 20;

// The windows' kept canvases (a kept frame, or a frame composed from the kept
// layers at each present, counts as one).
std::size_t KeptPictureCount();
std::size_t KeptPictureBytes();
std::size_t KeptPlateCount();
// The shared picture layers, and the bytes each counts against their budget.
std::size_t KeptLayerCount();
std::size_t KeptLayerBytes();
// The bytes their pixels take: layers whose pictures came out the same hold
// one copy.
std::size_t KeptLayerPixelBytes();

// With keeping off, every paint draws its plate and picture afresh, as a
// reference for the kept ones, and what is kept stays as it is; on by default.
void SetPictureKeeping(bool on);

// Replaces kMostKeptCanvasBytes, so that a test can fill the budget quickly.
void SetKeptCanvasBudget(std::size_t bytes);
void SetKeptLayerBudget(std::size_t bytes);
