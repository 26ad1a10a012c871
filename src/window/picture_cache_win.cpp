#include "window/picture_cache_win.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <unordered_map>
#include <vector>

#include "common/win32_guards_win.h"
#include "state/plugin_state.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Non-premultiplied ARGB, rows from the top, edge x edge.
struct PixelSquare {
    int edge = 0;
    std::vector<uint32_t> pixels;
};

struct KeptCanvas {
    PictureKey picture;
    bool withPlate;
    PlateKey plate;
    bool hovered;
    PictureRoute route;
    PixelSquare square;
};

struct KeptPlate {
    PlateKey key;
    PixelSquare square;
};

// Icons of a few sizes at most share plates; a set that uses more starts over.
constexpr std::size_t kMostKeptPlates = 8;
std::unordered_map<HWND, KeptCanvas> g_keptCanvases;
std::size_t g_keptCanvasBytes = 0;
std::size_t g_keptCanvasBudget = kMostKeptCanvasBytes;
std::vector<KeptPlate> g_keptPlates;
unsigned g_keptPlatesStyle = 0;  // the style read they were drawn for
bool g_keeping = true;
std::atomic<std::uint64_t> g_pictureFilesOpened{0};

// A GDI+ bitmap over the square's own memory, no copy; null when GDI+ cannot
// make one. The square outlives the bitmap.
void BitmapOver(PixelSquare& square, GdipBitmap& bitmap) {
    GdipCreateBitmapFromScan0(square.edge, square.edge, square.edge * 4, PixelFormat32bppARGB,
                              reinterpret_cast<BYTE*>(square.pixels.data()), bitmap.Put());
}

// Makes a transparent square of the edge and lets fill draw on it. False,
// with the square empty, when it cannot be made.
bool FillSquare(PixelSquare& square, int edge, const std::function<void(GpGraphics*)>& fill) {
    square.edge = edge;
    try {
        square.pixels.assign(static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge), 0u);
    } catch (const std::bad_alloc&) {
        square = PixelSquare{};
        return false;
    }
    GdipBitmap bitmap;
    BitmapOver(square, bitmap);
    GdipGraphics graphics;
    if (bitmap) GdipGetImageGraphicsContext(bitmap.Get(), graphics.Put());
    if (!graphics) {
        square = PixelSquare{};
        return false;
    }
    fill(graphics.Get());
    return true;
}

// Copies the square 1:1 onto the top-left corner of a transparent canvas.
// GDI+ stores what it blends over transparent pixels as it is, so the copy
// gives the very pixels the layers drawn there would have given.
void CopySquare(GpGraphics* canvas, PixelSquare& square) {
    GdipBitmap bitmap;
    BitmapOver(square, bitmap);
    if (!bitmap) return;
    CompositingMode previous = CompositingModeSourceOver;
    GdipGetCompositingMode(canvas, &previous);
    GdipSetCompositingMode(canvas, CompositingModeSourceCopy);
    GdipDrawImageRectRectI(canvas, bitmap.Get(), 0, 0, square.edge, square.edge, 0, 0, square.edge,
                           square.edge, UnitPixel, nullptr, nullptr, nullptr);
    GdipSetCompositingMode(canvas, previous);
}

// Draws the plate onto a transparent canvas from the kept plate of the same
// key, or through draw, keeping what it drew.
// Plates are drawn for one style: a read of the style leaves them behind.
void DropPlatesOfEarlierStyles() {
    if (g_keptPlatesStyle == g_styleReads) return;
    std::vector<KeptPlate>().swap(g_keptPlates);
    g_keptPlatesStyle = g_styleReads;
}

void DrawKeptPlate(GpGraphics* canvas, const PlateKey& key, const DrawPlateInto& draw) {
    if (!MayKeepPlate(key.canvasEdge)) {
        draw(canvas);
        return;
    }
    DropPlatesOfEarlierStyles();
    KeptPlate* kept = nullptr;
    for (KeptPlate& plate : g_keptPlates) {
        if (SamePlateKey(plate.key, key)) kept = &plate;
    }
    if (!kept) {
        KeptPlate plate{key, {}};
        if (!FillSquare(plate.square, key.canvasEdge, draw)) {
            draw(canvas);
            return;
        }
        if (g_keptPlates.size() >= kMostKeptPlates) g_keptPlates.clear();
        g_keptPlates.push_back(std::move(plate));
        kept = &g_keptPlates.back();
    }
    CopySquare(canvas, kept->square);
}

std::size_t BytesOf(const PixelSquare& square) { return square.pixels.size() * sizeof(uint32_t); }

uint64_t Join(DWORD high, DWORD low) { return static_cast<uint64_t>(high) << 32 | low; }

}  // namespace

std::uint64_t PictureFilesOpened() { return g_pictureFilesOpened.load(); }

void ResetPictureFilesOpened() { g_pictureFilesOpened.store(0); }

void NotePictureFileOpened() { g_pictureFilesOpened.fetch_add(1); }

FileStamp ReadFileStamp(const char* path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!path || !GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return FileStamp{};
    return FileStamp{true,
                     Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime),
                     Join(data.nFileSizeHigh, data.nFileSizeLow)};
}

PictureRoute DrawKeptLayers(GpGraphics* canvas, const PictureSource& source,
                            const KeptLayers& layers, const DrawPlateInto& drawPlate,
                            const DrawPlateInto& drawWash, const DrawPictureInto& drawPicture) {
    auto drawFresh = [&](GpGraphics* target, bool plateKept) {
        if (layers.withPlate) {
            if (plateKept) {
                DrawKeptPlate(target, layers.plate, drawPlate);
            } else {
                drawPlate(target);
            }
        }
        if (layers.hovered) drawWash(target);
        return drawPicture(PictureTarget{target, layers.look.offset, layers.look.edge});
    };
    if (!g_keeping) return drawFresh(canvas, false);
    const bool keep = layers.window && MayKeepPicture(source, layers.look) &&
                      MayKeepPlate(layers.canvasEdge);
    if (!keep) {
        if (layers.window) ForgetPicture(layers.window);
        return drawFresh(canvas, true);
    }

    const PictureKey picture = MakePictureKey(source, layers.look, ReadFileStamp(source.path));
    auto found = g_keptCanvases.find(layers.window);
    const bool same = found != g_keptCanvases.end() && SamePictureKey(found->second.picture, picture) &&
                      found->second.withPlate == layers.withPlate &&
                      found->second.hovered == layers.hovered &&
                      (!layers.withPlate || SamePlateKey(found->second.plate, layers.plate));
    if (!same) {
        KeptCanvas made{picture, layers.withPlate, layers.plate, layers.hovered, PictureRoute::kNone, {}};
        const bool filled = FillSquare(made.square, layers.canvasEdge, [&](GpGraphics* target) {
            made.route = drawFresh(target, true);
        });
        if (!filled) {
            ForgetPicture(layers.window);
            return drawFresh(canvas, true);
        }
        ForgetPicture(layers.window);
        if (g_keptCanvasBytes + BytesOf(made.square) > g_keptCanvasBudget) {
            CopySquare(canvas, made.square);
            return made.route;
        }
        g_keptCanvasBytes += BytesOf(made.square);
        found = g_keptCanvases.emplace(layers.window, std::move(made)).first;
    }
    CopySquare(canvas, found->second.square);
    return found->second.route;
}

void ForgetPicture(HWND window) {
    const auto found = g_keptCanvases.find(window);
    if (found == g_keptCanvases.end()) return;
    g_keptCanvasBytes -= BytesOf(found->second.square);
    g_keptCanvases.erase(found);
}

void ForgetAllPictures() {
    std::unordered_map<HWND, KeptCanvas>().swap(g_keptCanvases);
    g_keptCanvasBytes = 0;
}

void ForgetPlates() { std::vector<KeptPlate>().swap(g_keptPlates); }

void ReleasePictureCache() {
    ForgetAllPictures();
    ForgetPlates();
}

std::size_t KeptPictureCount() { return g_keptCanvases.size(); }

std::size_t KeptPictureBytes() { return g_keptCanvasBytes; }

std::size_t KeptPlateCount() {
    DropPlatesOfEarlierStyles();
    return g_keptPlates.size();
}

void SetPictureKeeping(bool on) { g_keeping = on; }

void SetKeptCanvasBudget(std::size_t bytes) { g_keptCanvasBudget = bytes; }
