#include "window/render_win.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <new>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/file_stamp_win.h"
#include "common/fixed_text.h"
#include "common/wide_text_win.h"
#include "common/win32_guards_win.h"
#include "host/host_api.h"
#include "icons/icon_drop.h"
#include "icons/icon_geometry.h"
#include "icons/placement_win.h"
#include "state/plugin_state.h"
#include "window/caption_win.h"
#include "window/effects.h"
#include "window/hover_win.h"
#include "window/image_decode_win.h"
#include "window/picture_cache_win.h"
#include "window/picture_source.h"
#include "window/pixel_blend.h"
#include "window/present_alpha.h"
#include "window/program_image_win.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

static_assert(sizeof(EffectMatrix) == sizeof(ColorMatrix), "the effect matrix is GDI+'s layout");

namespace {

// The picture square, the margins and the canvas, bounded; the stored size and
// widths can be anything a file or a broadcast holds.
IconGeometry GeometryOf(const IconEntry& entry) { return IconGeometryOf(entry.size, g_style); }

// The style's texture exists once the style has been read.
int PlateGradientType() { return g_style.texture ? g_style.texture->gradientType : 0; }

void DrawPlate(GpGraphics* canvas, const RECT& client, const IconGeometry& geometry) {
    const float clientWidth = static_cast<float>(client.right - client.left);
    const float clientHeight = static_cast<float>(client.bottom - client.top);
    const float borderWidth = static_cast<float>(geometry.border);

    GdipPen pen;
    GdipCreatePen1(ShellColorToArgb(g_style.borderColor), borderWidth, UnitWorld, pen.Put());

    const PlateGradient gradient = PlateGradientFor(
        PlateGradientType(),
        {static_cast<float>(client.left), static_cast<float>(client.top), clientWidth, clientHeight});
    const RectF brushRect(gradient.brushRect.x, gradient.brushRect.y, gradient.brushRect.width,
                          gradient.brushRect.height);
    const ARGB start = ShellColorToArgb(g_style.buttonColor);
    const ARGB end = gradient.flat ? start : ShellColorToArgb(g_style.buttonColorTo);
    GdipLineBrush brush;
    GdipCreateLineBrushFromRect(&brushRect, start, end,
                                static_cast<LinearGradientMode>(gradient.mode), WrapModeTile,
                                brush.Put());
    GdipSetLineWrapMode(brush.Get(), WrapModeTileFlipXY);
    GdipSetLineColors(brush.Get(), start, end);

    const int inset = geometry.inset;
    GdipFillRectangleI(canvas, brush.Get(), 0, 0, client.right + 2 * inset,
                       client.bottom + 2 * inset);
    GdipDrawRectangle(canvas, pen.Get(), 0.0f, 0.0f, clientWidth - borderWidth,
                      clientHeight - borderWidth);
}

void MakeEffectAttributes(int saturation, int hue, GdipImageAttributes& attributes) {
    const EffectMatrix effect = BuildEffectMatrix(saturation, hue);
    ColorMatrix matrix;
    std::memcpy(&matrix, &effect, sizeof matrix);
    GdipCreateImageAttributes(attributes.Put());
    GdipSetImageAttributesColorMatrix(attributes.Get(), ColorAdjustTypeDefault, TRUE, &matrix,
                                      nullptr, ColorMatrixFlagsDefault);
}

void MakeEffectAttributes(const IconEntry& entry, GdipImageAttributes& attributes) {
    MakeEffectAttributes(entry.saturation, entry.hue, attributes);
}

// Rotates and flips the picture in place and gives its size afterwards.
void RotateFlip(GpImage* picture, int rotateFlip, UINT& width, UINT& height) {
    if (rotateFlip != RotateNoneFlipNone)
        GdipImageRotateFlip(picture, static_cast<RotateFlipType>(rotateFlip));
    width = height = 0;
    GdipGetImageWidth(picture, &width);
    GdipGetImageHeight(picture, &height);
}

void RotateFlip(GpImage* picture, const IconEntry& entry, UINT& width, UINT& height) {
    RotateFlip(picture, entry.rotateFlip, width, height);
}

// The effects and the turn an image file is drawn with.
struct ImageLook {
    int rotateFlip;
    int saturation;
    int hue;
};

PictureRoute DrawDecodedImage(const PictureTarget& target, const ImageLook& look,
                              DecodedImage& image) {
    GdipBitmap over;
    GdipCreateBitmapFromScan0(static_cast<INT>(image.width), static_cast<INT>(image.height),
                              static_cast<INT>(image.width * 4), PixelFormat32bppARGB,
                              reinterpret_cast<BYTE*>(image.pixels.data()), over.Put());
    if (!over) return PictureRoute::kNone;
    // A copy with memory of its own, which the turn may replace.
    GdipBitmapOf<GpImage> picture;
    GdipCloneImage(over.Get(), picture.Put());
    if (!picture) return PictureRoute::kNone;
    GdipImageAttributes attributes;
    MakeEffectAttributes(look.saturation, look.hue, attributes);
    UINT width, height;
    RotateFlip(picture.Get(), look.rotateFlip, width, height);
    GdipDrawImageRectRectI(target.graphics, picture.Get(), target.offset, target.offset,
                           target.edge, target.edge, 0, 0, static_cast<INT>(width),
                           static_cast<INT>(height), UnitPixel, attributes.Get(), nullptr, nullptr);
    return PictureRoute::kImageFile;
}

// A large picture is decoded at the size it is drawn at; a small one at its
// own, which GDI+ scales as it draws.
PictureRoute DrawOpenedImage(const PictureTarget& target, const ImageLook& look, ImageFile& file) {
    unsigned width = file.Width(), height = file.Height();
    const unsigned edge = static_cast<unsigned>(target.edge > 0 ? target.edge : 1);
    const bool large = width > kLargestPictureDecodedAtOnce ||
                       height > kLargestPictureDecodedAtOnce || edge > kLargestPictureDecodedAtOnce;
    if (large && (width > edge || height > edge)) width = height = edge;
    DecodedImage image;
    if (!file.Decode(width, height, image)) return PictureRoute::kNone;
    return DrawDecodedImage(target, look, image);
}

// Draws the image on the worker, from a file of its own: nothing here is shared.
void DrawImageElsewhere(const PictureTarget& target, const ImageLook& look, const char* path) {
    const std::string ownPath(path);
    *target.elsewhere = [ownPath, look](const PictureTarget& there) {
        ImageFile again(ownPath.c_str());
        return again.Opened() ? DrawOpenedImage(there, look, again) : PictureRoute::kNone;
    };
}

PictureRoute DrawImageFile(const PictureTarget& target, const IconEntry& entry, const char* path) {
    const ImageLook look{entry.rotateFlip, entry.saturation, entry.hue};
    // Some decoders read the whole image when they open it: a picture drawn
    // large, or a large file, is not even opened here.
    const FileStamp stamp = ReadFileStamp(path);
    const bool largeFile = stamp.present && stamp.size > kLargestFileOpenedAtOnce;
    if (target.elsewhere &&
        (largeFile || target.edge > static_cast<int>(kLargestPictureDecodedAtOnce))) {
        DrawImageElsewhere(target, look, path);
        return PictureRoute::kNone;
    }
    ImageFile file(path);
    if (!file.Opened()) return PictureRoute::kNone;
    const bool large = file.Width() > kLargestPictureDecodedAtOnce ||
                       file.Height() > kLargestPictureDecodedAtOnce;
    if (large && target.elsewhere) {
        DrawImageElsewhere(target, look, path);
        return PictureRoute::kNone;
    }
    return DrawOpenedImage(target, look, file);
}

HICON ObtainIcon(PictureSource& source, int size) {
    if (source.kind != PictureKind::kImageFile) NotePictureFileOpened();
    switch (source.kind) {
        case PictureKind::kIconFile:
            return static_cast<HICON>(
                LoadImageA(nullptr, source.path, IMAGE_ICON, size, size, LR_LOADFROMFILE));
        case PictureKind::kFirstIcon: {
            if (!MayExtractIconsFrom(source.path)) return nullptr;
            HICON large = nullptr, small = nullptr;
            ExtractIconExA(source.path, 0, source.largeIcon ? &large : nullptr,
                           source.largeIcon ? nullptr : &small, 1);
            return source.largeIcon ? large : small;
        }
        case PictureKind::kAssociatedIcon: {
            if (!MayExtractIconsFrom(source.path)) return nullptr;
            WORD index = 0;
            // May write another path into the working copy (260 bytes).
            return ExtractAssociatedIconA(nullptr, source.path, &index);
        }
        case PictureKind::kImageFile: break;
    }
    return nullptr;
}

// A 32-bit icon keeps its alpha in the fourth byte of its colour bitmap, which
// GDI+ reads as an alpha-less format. The copy is the memory of the ARGB view
// over those pixels; it outlives every use of the view.
struct ArgbView {
    std::vector<BYTE> pixels;
    GdipBitmap bitmap;
    bool partialAlpha = false;
};

void MakeArgbView(GpBitmap* colorBitmap, ArgbView& view) {
    UINT width = 0, height = 0;
    PixelFormat format = 0;
    GdipGetImageWidth(colorBitmap, &width);
    GdipGetImageHeight(colorBitmap, &height);
    GdipGetImagePixelFormat(colorBitmap, &format);
    if (width == 0 || height == 0) return;
    const GpRect area(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    LockedPixels locked(colorBitmap, area, format);
    if (!locked.Locked() || GetPixelFormatSize(format) != 32) return;

    const BitmapData& data = locked.Data();
    const std::size_t rowBytes = static_cast<std::size_t>(data.Width) * 4;
    view.pixels.resize(rowBytes * data.Height);
    const BYTE* source = static_cast<const BYTE*>(data.Scan0);
    for (UINT y = 0; y < data.Height; ++y) {
        std::memcpy(&view.pixels[y * rowBytes], source + static_cast<std::ptrdiff_t>(y) * data.Stride,
                    rowBytes);
    }
    locked.Unlock();
    GdipCreateBitmapFromScan0(static_cast<INT>(data.Width), static_cast<INT>(data.Height),
                              static_cast<INT>(rowBytes), PixelFormat32bppARGB, view.pixels.data(),
                              view.bitmap.Put());
    view.partialAlpha = HasPartialAlpha(view.pixels.data(), static_cast<int>(data.Width),
                                        static_cast<int>(data.Height), static_cast<int>(rowBytes));
}

PictureRoute DrawIconHandle(const PictureTarget& target, const IconEntry& entry, HICON icon) {
    IconBitmaps iconBitmaps(icon);
    GdipBitmap colorBitmap;
    if (iconBitmaps.Color()) GdipCreateBitmapFromHBITMAP(iconBitmaps.Color(), nullptr, colorBitmap.Put());
    iconBitmaps.Release();

    ArgbView view;
    if (colorBitmap) MakeArgbView(colorBitmap.Get(), view);

    GdipImageAttributes attributes;
    MakeEffectAttributes(entry, attributes);
    UINT width, height;
    if (view.partialAlpha && view.bitmap) {
        RotateFlip(view.bitmap.Get(), entry, width, height);
        const REAL offset = static_cast<REAL>(target.offset);
        const REAL edge = static_cast<REAL>(target.edge);
        GdipDrawImageRectRect(target.graphics, view.bitmap.Get(), offset, offset, edge, edge, 0.0f,
                              0.0f, static_cast<REAL>(width), static_cast<REAL>(height), UnitPixel,
                              attributes.Get(), nullptr, nullptr);
        return PictureRoute::kArgbView;
    }
    // Without real alpha the icon's mask gives the transparency.
    GdipBitmap masked;
    GdipCreateBitmapFromHICON(icon, masked.Put());
    if (!masked) return PictureRoute::kNone;
    RotateFlip(masked.Get(), entry, width, height);
    GdipDrawImageRectRectI(target.graphics, masked.Get(), target.offset, target.offset,
                           target.edge, target.edge, 0, 0, static_cast<INT>(width),
                           static_cast<INT>(height), UnitPixel, attributes.Get(), nullptr, nullptr);
    return PictureRoute::kIconMask;
}

// When the rules give no picture: the shell's icon for the path, then a stock
// icon for a folder, a program or a document, so that no plate stands empty.
HICON FallbackIcon(const char* path, bool large) {
    const UINT size = large ? SHGFI_LARGEICON : SHGFI_SMALLICON;
    if (path[0] && MayExtractIconsFrom(path)) {
        wchar_t widePath[kPathBytes];
        ToWideText(path, widePath);
        SHFILEINFOW info{};
        NotePictureFileOpened();
        if (SHGetFileInfoW(widePath, 0, &info, sizeof info, SHGFI_ICON | size) && info.hIcon) {
            return info.hIcon;
        }
    }
    const DWORD attributes = path[0] ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
    const std::size_t length = std::strlen(path);
    const bool folder = (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) ||
                        (length > 0 && (path[length - 1] == '\\' || path[length - 1] == '/'));
    const bool program = AcceptsDroppedFiles(path);
    using StockIconInfo = HRESULT(WINAPI*)(SHSTOCKICONID, UINT, SHSTOCKICONINFO*);
    const auto stockIconInfo = reinterpret_cast<StockIconInfo>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("shell32.dll"), "SHGetStockIconInfo")));
    if (stockIconInfo) {
        SHSTOCKICONINFO stock{};
        stock.cbSize = sizeof stock;
        const SHSTOCKICONID id = folder ? SIID_FOLDER : program ? SIID_APPLICATION : SIID_DOCNOASSOC;
        if (SUCCEEDED(stockIconInfo(id, SHGSI_ICON | (large ? SHGSI_LARGEICON : SHGSI_SMALLICON), &stock)) &&
            stock.hIcon) {
            return stock.hIcon;
        }
    }
    return CopyIcon(LoadIconA(nullptr, IDI_APPLICATION));
}

// The source is a copy: the associated icon may write another path into it.
PictureRoute DrawPicture(const PictureTarget& target, const IconEntry& entry, PictureSource source) {
    PictureRoute route = PictureRoute::kNone;
    if (source.kind == PictureKind::kImageFile) {
        route = DrawImageFile(target, entry, source.path);
    } else {
        IconHandle icon(ObtainIcon(source, target.edge));
        if (icon) route = DrawIconHandle(target, entry, icon.Get());
    }
    if (source.kind == PictureKind::kAssociatedIcon && target.askedTheSystem) *target.askedTheSystem = true;
    // Only the pictures of the command fall back (rules 5 to 7): a picture the
    // user set that cannot be read stays an empty plate, as it always was.
    if (route != PictureRoute::kNone || source.rule < 5) return route;
    if (target.askedTheSystem) *target.askedTheSystem = true;
    IconHandle fallback(FallbackIcon(source.rule == 7 ? source.path : entry.cmd, source.largeIcon));
    return fallback ? DrawIconHandle(target, entry, fallback.Get()) : PictureRoute::kNone;
}

// What the plate and picture layers of a paint of the entry are drawn from.
struct PaintInputs {
    PictureSource source;
    IconGeometry geometry;
    KeptLayers layers;
};

PaintInputs InputsOf(const IconEntry& entry, const RECT& client, bool hovered, bool keepCanvas) {
    char shellDirectory[kPathBytes] = {};
    GetKorvanePath(shellDirectory, sizeof shellDirectory);
    shellDirectory[sizeof shellDirectory - 1] = '\0';
    PaintInputs inputs{SelectPictureSource(entry, shellDirectory), GeometryOf(entry), {}};
    const IconGeometry& geometry = inputs.geometry;
    KeptLayers& layers = inputs.layers;
    layers.window = entry.hwnd;
    layers.canvasEdge = geometry.edge;
    layers.withPlate = !(entry.transBack && g_plugin.layeredSupported);
    layers.plate = PlateKey{geometry.edge,         client.left,          client.top,
                            client.right,          client.bottom,        g_style.buttonColor,
                            g_style.buttonColorTo, g_style.borderColor,  geometry.bevel,
                            geometry.border,       PlateGradientType()};
    layers.hovered = hovered;
    layers.look = PictureLook{geometry.picture, geometry.inset, entry.rotateFlip, entry.saturation,
                              entry.hue};
    layers.keepCanvas = keepCanvas;
    return inputs;
}

// The plate, the hover wash and the picture, from what is kept for the window
// when their inputs are unchanged.
PictureRoute DrawPlateWashAndPicture(GpGraphics* canvas, const IconEntry& entry,
                                     const RECT& client, bool hovered, bool keepCanvas) {
    const PaintInputs inputs = InputsOf(entry, client, hovered, keepCanvas);
    const IconGeometry& geometry = inputs.geometry;
    const PictureSource& source = inputs.source;
    return DrawKeptLayers(
        canvas, source, inputs.layers,
        [&client, &geometry](GpGraphics* target) { DrawPlate(target, client, geometry); },
        [&geometry](GpGraphics* target) { DrawHoverWash(target, geometry.edge); },
        [&entry, &source](const PictureTarget& target) { return DrawPicture(target, entry, source); });
}

PictureRoute DrawLayers(GpGraphics* canvas, const IconEntry& entry, const RECT& client,
                        bool keepCanvas) {
    // The highlight is a layer of its own, so the plate underneath is unchanged.
    const bool hovered = IsHoveredIcon(entry.hwnd);
    const PictureRoute route = DrawPlateWashAndPicture(canvas, entry, client, hovered, keepCanvas);
    if (ShowsCaption(entry)) {
        DrawCaption(canvas, entry, static_cast<float>(client.right - client.left),
                    static_cast<float>(client.bottom - client.top));
    }
    if (hovered) DrawHoverOutline(canvas, IconWindowEdge(entry.size, g_style));
    return route;
}

}  // namespace

PictureRoute DrawIconLayers(GpGraphics* canvas, const IconEntry& entry, const RECT& client) {
    return DrawLayers(canvas, entry, client, true);
}

BOOL PresentCanvas(HWND window, GpBitmap* canvas, int x, int y, bool slitMode,
                   BYTE constantAlpha) {
    ScreenDc screen;
    MemoryDc memory(CreateCompatibleDC(screen.Get()));
    GdiBitmap bitmap;
    GdipCreateHBITMAPFromBitmap(canvas, bitmap.Put(), 0);
    SelectedObject selected(memory.Get(), bitmap.Get());

    if (slitMode) {
        // Whether the icon accepts dropped files is not the slit's business.
        const LONG acceptsFiles = GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES;
        SetWindowLongA(window, GWL_EXSTYLE, WS_EX_TOOLWINDOW | acceptsFiles);
        GdipGraphics onWindow;
        GdipCreateFromHWND(window, onWindow.Put());
        GdipDrawImageI(onWindow.Get(), canvas, 0, 0);
    }

    UINT width = 0, height = 0;
    GdipGetImageWidth(canvas, &width);
    GdipGetImageHeight(canvas, &height);
    POINT destination{x, y};
    POINT origin{0, 0};
    SIZE size{static_cast<LONG>(width), static_cast<LONG>(height)};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
    return UpdateLayeredWindow(window, screen.Get(), &destination, &size, memory.Get(), &origin,
                               0xFF00FF, &blend, ULW_ALPHA);
}

namespace {

// What a window's kept frame was composed from: equal keys compose the same
// pixels.
struct FrameKey {
    uint64_t pictureDrawing = 0;
    bool withPlate = false;
    PlateKey plate{};
    std::string caption;
};

bool SameFrameKey(const FrameKey& left, const FrameKey& right) {
    return left.pictureDrawing == right.pictureDrawing && left.withPlate == right.withPlate &&
           (!left.withPlate || SamePlateKey(left.plate, right.plate)) && left.caption == right.caption;
}

// A frame kept whole for a window whose caption could not be kept as a
// layer: what it was composed from, while it is the frame of its last paint
// without the highlight. Its pixels are in the picture cache.
struct KeptWholeFrame {
    bool current = false;  // the kept frame holds what the key composes
    FrameKey key;
};

// A window presented from what is kept for it. Most are composed from the
// shared layers at each present and hold nothing of their own; the others
// hold a whole frame.
struct WindowSurface {
    int edge = 0;
    std::unique_ptr<KeptWholeFrame> whole;
};

std::unordered_map<HWND, WindowSurface> g_surfaces;
std::size_t g_surfaceBytes = 0;
std::size_t g_mostSurfaces = kMostKeptSurfaces;
std::size_t g_mostSurfaceBytes = kMostSurfaceBytes;

std::size_t PixelsOf(int edge) { return static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge); }

std::size_t BytesOf(int edge) { return PixelsOf(edge) * 4u; }

void DropSurface(HWND window) {
    const auto found = g_surfaces.find(window);
    if (found == g_surfaces.end()) return;
    g_surfaceBytes -= BytesOf(found->second.edge);
    g_surfaces.erase(found);
}

// The window's surface of this edge, made when missing; null when the kept
// surfaces are at their bounds.
WindowSurface* SurfaceFor(HWND window, int edge) {
    auto found = g_surfaces.find(window);
    if (found == g_surfaces.end() || found->second.edge != edge) {
        DropSurface(window);
        if (g_surfaces.size() >= g_mostSurfaces || g_surfaceBytes + BytesOf(edge) > g_mostSurfaceBytes) {
            return nullptr;
        }
        WindowSurface made;
        made.edge = edge;
        found = g_surfaces.emplace(window, std::move(made)).first;
        g_surfaceBytes += BytesOf(edge);
    }
    return &found->second;
}

// The window is presented from the shared layers alone from now on.
void PresentFromLayers(HWND window, int edge) {
    if (!window) return;
    if (WindowSurface* surface = SurfaceFor(window, edge)) surface->whole.reset();
    ComposeAtEachPresent(window);
}

// The window's surface with a whole frame to fill, made when missing; null
// when the kept surfaces are at their bounds or the frame cannot be kept.
WindowSurface* WholeFrameSurfaceFor(HWND window, int edge, uint32_t*& frame) {
    frame = nullptr;
    WindowSurface* surface = SurfaceFor(window, edge);
    if (!surface) return nullptr;
    frame = KeptFrame(window, edge, true);
    if (!frame) {
        DropSurface(window);
        return nullptr;
    }
    if (!surface->whole) surface->whole = std::make_unique<KeptWholeFrame>();
    surface->whole->current = false;
    return surface;
}

// A memory DC with a DIB section of one edge selected: what a layered update
// is made from. Members go in reverse: the selection is undone before the
// bitmap and the DC are freed.
struct PresentingSurface {
    int edge = 0;
    void* bits = nullptr;
    MemoryDc dc;
    GdiBitmap bitmap;
    std::unique_ptr<SelectedObject> selection;
};

bool MakePresentingSurface(int edge, PresentingSurface& surface) {
    surface.edge = edge;
    surface.dc.Reset(CreateCompatibleDC(nullptr));
    if (!surface.dc) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = edge;
    info.bmiHeader.biHeight = -edge;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    surface.bitmap.Reset(CreateDIBSection(surface.dc.Get(), &info, DIB_RGB_COLORS, &surface.bits, nullptr, 0));
    if (!surface.bitmap || !surface.bits) return false;
    surface.selection = std::make_unique<SelectedObject>(surface.dc.Get(), surface.bitmap.Get());
    return true;
}

// One presenting surface per edge in use, shared by every window of that
// edge: a frame is written into it just before its update. Icons of a few
// sizes at most are shown at once; a set that uses more starts over.
constexpr std::size_t kMostPresentingSurfaces = 8;
std::vector<std::unique_ptr<PresentingSurface>> g_presenting;
// An update may send messages that paint another icon meanwhile; that paint
// is presented through a surface of its own.
bool g_presentingNow = false;

// Surfaces above this are made for their paint and freed after it, so that
// an icon drawn large once does not leave megabytes behind it.
// All of them together stay within the second bound.
constexpr std::size_t kMostSharedSurfaceBytes = 64u << 10;
constexpr std::size_t kMostSharedSurfacesBytes = 256u << 10;
std::size_t g_presentingBytes = 0;

PresentingSurface* SharedPresentingSurface(int edge) {
    if (BytesOf(edge) > kMostSharedSurfaceBytes) return nullptr;
    for (const auto& surface : g_presenting) {
        if (surface->edge == edge) return surface.get();
    }
    auto made = std::make_unique<PresentingSurface>();
    if (!MakePresentingSurface(edge, *made)) return nullptr;
    if (g_presenting.size() >= kMostPresentingSurfaces ||
        g_presentingBytes + BytesOf(edge) > kMostSharedSurfacesBytes) {
        g_presenting.clear();
        g_presentingBytes = 0;
    }
    g_presentingBytes += BytesOf(edge);
    g_presenting.push_back(std::move(made));
    return g_presenting.back().get();
}

// A kept layer laid over a frame: width x height pixels at (left, top) of
// the square, straight ARGB or by a palette.
struct BoxedLayer {
    const uint32_t* pixels = nullptr;
    const PalettedPixels* paletted = nullptr;
    LayerBox box;

    bool Shown() const { return pixels || paletted; }
};

// What a paint presents: a frame ready to be copied, or the kept layers it
// is composed from as it is presented.
struct FrameSource {
    const uint32_t* ready = nullptr;  // premultiplied, edge x edge
    bool fromLayers = false;
    KeptLayerPixels kept{};
    BoxedLayer caption;  // not shown: no caption layer
    bool hovered = false;

    bool Valid() const { return ready || fromLayers; }
};

// Plate, wash, picture and caption laid over each other with integer
// blending from the kept layers, then the outline when hovered,
// premultiplied into frame.
void ComposeFromKeptLayers(const FrameSource& source, int edge, uint32_t* frame) {
    const std::size_t count = PixelsOf(edge);
    if (source.kept.plate) {
        std::memcpy(frame, source.kept.plate, count * 4u);
    } else {
        std::fill(frame, frame + count, 0u);
    }
    if (source.hovered) LayColourOver(kHoverWashArgb, frame, count);
    LayOver(source.kept.picture, frame, count);
    if (source.caption.paletted) {
        LayPalettedBoxOver(*source.caption.paletted, source.caption.box, frame, edge);
    } else if (source.caption.pixels) {
        LayBoxOver(source.caption.pixels, source.caption.box, frame, edge);
    }
    if (source.hovered) FrameSquare(frame, edge, kHoverOutlineArgb);
    PremultiplyPixels(frame, frame, count);
}

void WriteFrame(const FrameSource& source, int edge, uint32_t* frame) {
    if (source.ready) {
        std::memcpy(frame, source.ready, BytesOf(edge));
    } else {
        ComposeFromKeptLayers(source, edge, frame);
    }
}

// The layered update of the source's frame at (x, y).
bool PresentFrame(HWND window, const FrameSource& source, int edge, int x, int y, BYTE constantAlpha) {
    PresentingSurface own;
    PresentingSurface* surface = g_presentingNow ? nullptr : SharedPresentingSurface(edge);
    if (!surface) {
        if (!MakePresentingSurface(edge, own)) return false;
        surface = &own;
    }
    WriteFrame(source, edge, static_cast<uint32_t*>(surface->bits));
    POINT destination{x, y};
    POINT origin{0, 0};
    SIZE size{edge, edge};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
    const bool outer = !g_presentingNow;
    g_presentingNow = true;
    const bool presented = UpdateLayeredWindow(window, nullptr, &destination, &size, surface->dc.Get(),
                                               &origin, 0, &blend, ULW_ALPHA) != FALSE;
    if (outer) g_presentingNow = false;
    return presented;
}

// The canvas premultiplied into the frame, as GDI+ converts it; false when
// it cannot be read.
bool ReadPremultiplied(GpBitmap* canvas, int edge, uint32_t* frame) {
    BitmapData data{};
    data.Width = static_cast<UINT>(edge);
    data.Height = static_cast<UINT>(edge);
    data.Stride = edge * 4;
    data.PixelFormat = PixelFormat32bppPARGB;
    data.Scan0 = frame;
    const GpRect area(0, 0, edge, edge);
    if (GdipBitmapLockBits(canvas, &area, ImageLockModeRead | ImageLockModeUserInputBuf,
                           PixelFormat32bppPARGB, &data) != Ok) {
        return false;
    }
    GdipBitmapUnlockBits(canvas, &data);
    return true;
}

// The frame of a paint drawn with GDI+ and not kept; frames drawn one after
// another, on the shell's thread only.
std::vector<uint32_t> g_passingFrame;

uint32_t* PassingFrame(int edge) {
    g_passingFrame.resize(PixelsOf(edge));
    return g_passingFrame.data();
}

// The frames of paints are kept warm up to the size of a shared presenting
// surface; larger ones go once their paint is presented.
void TrimPaintScratch() {
    const std::size_t mostPixels = kMostSharedSurfaceBytes / 4u;
    if (g_passingFrame.capacity() > mostPixels) std::vector<uint32_t>().swap(g_passingFrame);
}

// A caption drawn onto a transparent square, kept by its look: the icons that
// show the same caption in the same look share it, and it goes with the last
// of them. Only the part of the square it covers is kept, by a palette when
// it has few colours (as a caption of one text colour over one rectangle
// colour has).
struct KeptCaption {
    uint64_t id = 0;
    int edge = 0;
    LayerBox box;
    std::vector<uint32_t> pixels;  // straight ARGB, box.width x box.height; empty when paletted
    PalettedPixels paletted;
    std::size_t users = 0;
};

std::size_t g_captionBudget = kMostCaptionBytes;
// By key; a node stays where it is while others come and go.
std::unordered_map<std::string, KeptCaption> g_captions;
// The key of each kept caption by its id, in the order they were kept.
std::unordered_map<uint64_t, const std::string*> g_captionKeys;
uint64_t g_captionsMade = 0;
std::size_t g_captionBytes = 0;

// The caption each window's frame was last composed with, by id.
std::unordered_map<HWND, uint64_t> g_captionOfWindow;

std::size_t BytesOf(const KeptCaption& caption) {
    return (caption.pixels.size() + caption.paletted.palette.size()) * sizeof(uint32_t) +
           caption.paletted.indices.size() + sizeof(KeptCaption);
}

void DropCaption(std::unordered_map<std::string, KeptCaption>::iterator caption) {
    g_captionBytes -= BytesOf(caption->second);
    g_captionKeys.erase(caption->second.id);
    g_captions.erase(caption);
}

void DropOldestCaption() {
    if (g_captionKeys.empty()) return;
    auto oldest = g_captionKeys.begin();
    for (auto it = g_captionKeys.begin(); it != g_captionKeys.end(); ++it) {
        if (it->first < oldest->first) oldest = it;
    }
    DropCaption(g_captions.find(*oldest->second));
}

// The window no longer shows the caption it was composed with; a caption no
// window shows any more goes.
void ReleaseCaptionOf(HWND window) {
    const auto found = g_captionOfWindow.find(window);
    if (found == g_captionOfWindow.end()) return;
    const auto key = g_captionKeys.find(found->second);
    g_captionOfWindow.erase(found);
    if (key == g_captionKeys.end()) return;
    const auto caption = g_captions.find(*key->second);
    if (caption->second.users > 0) --caption->second.users;
    if (caption->second.users == 0) DropCaption(caption);
}

// The window's frame is composed with this kept caption (null: with none).
void NoteCaptionOf(HWND window, KeptCaption* caption) {
    const auto found = g_captionOfWindow.find(window);
    if (caption && found != g_captionOfWindow.end() && found->second == caption->id) return;
    if (caption) ++caption->users;
    ReleaseCaptionOf(window);
    if (caption) g_captionOfWindow[window] = caption->id;
}

// The entry's caption as kept, drawn when it is not kept yet; null when it
// cannot be kept.
KeptCaption* KeptCaptionLayer(const IconEntry& entry, const RECT& client, int edge,
                              const std::string& key) {
    const auto kept = g_captions.find(key);
    if (kept != g_captions.end() && kept->second.edge == edge) return &kept->second;
    // The square it is drawn on first stays within the most the captions
    // may ever take.
    if (BytesOf(edge) > kMostCaptionBytes) return nullptr;
    KeptCaption made;
    made.edge = edge;
    try {
        std::vector<uint32_t> square(PixelsOf(edge), 0u);
        {
            GdipBitmap layer;
            GdipCreateBitmapFromScan0(edge, edge, edge * 4, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(square.data()), layer.Put());
            GdipGraphics graphics;
            if (layer) GdipGetImageGraphicsContext(layer.Get(), graphics.Put());
            if (!graphics) return nullptr;
            DrawCaption(graphics.Get(), entry, static_cast<float>(client.right - client.left),
                        static_cast<float>(client.bottom - client.top));
        }
        made.box = CoveredBox(square.data(), edge);
        made.pixels.resize(static_cast<std::size_t>(made.box.width) * static_cast<std::size_t>(made.box.height));
        CopyBoxOut(square.data(), edge, made.box, made.pixels.data());
        if (MakePaletted(made.pixels.data(), made.pixels.size(), made.paletted)) {
            std::vector<uint32_t>().swap(made.pixels);
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    const std::size_t bytes = BytesOf(made);
    if (bytes > g_captionBudget) return nullptr;
    if (kept != g_captions.end()) DropCaption(kept);
    while (!g_captions.empty() && g_captionBytes + bytes > g_captionBudget) DropOldestCaption();
    made.id = ++g_captionsMade;
    g_captionBytes += bytes;
    const auto placed = g_captions.emplace(key, std::move(made)).first;
    g_captionKeys.emplace(placed->second.id, &placed->first);
    return &placed->second;
}

// Draws the frame with GDI+ onto a canvas and reads it back into the frame
// given by target once drawn (a paint of another icon may come between);
// null when nothing could be drawn. Nothing is kept in the cache for the
// window's canvas: its surface keeps the frame.
const uint32_t* DrawFrame(const IconEntry& entry, const RECT& client, int edge,
                          const std::function<uint32_t*()>& target) {
    GdipBitmap canvas;
    GdipCreateBitmapFromScan0(edge, edge, 0, PixelFormat32bppARGB, nullptr, canvas.Put());
    GdipGraphics graphics;
    if (canvas) GdipGetImageGraphicsContext(canvas.Get(), graphics.Put());
    if (!graphics) return nullptr;
    DrawLayers(graphics.Get(), entry, client, false);
    graphics.Reset();
    uint32_t* const frame = target();
    if (!frame || !ReadPremultiplied(canvas.Get(), edge, frame)) return nullptr;
    return frame;
}

// What a paint of the entry presents. When the picture, the plate and the
// caption are all kept as layers, the frame is composed from them as it is
// presented, hovered or not, and the window keeps no frame of its own; a
// window whose caption cannot be kept keeps its frame whole while what it
// is composed from stays the same. Otherwise the frame is drawn with GDI+.
// Invalid when nothing could be drawn.
FrameSource FrameOf(HWND window, const IconEntry& entry, const RECT& client, int edge) {
    const bool hovered = IsHoveredIcon(window);
    const PaintInputs inputs = InputsOf(entry, client, hovered, false);
    const IconGeometry& geometry = inputs.geometry;
    const auto drawPlate = [&client, &geometry](GpGraphics* target) { DrawPlate(target, client, geometry); };
    FrameSource source;
    source.hovered = hovered;
    const bool layersKept =
        geometry.edge == edge && FindKeptLayers(inputs.source, inputs.layers, drawPlate, source.kept);
    const bool captioned = !CaptionDrawsNothing(entry);
    std::string captionKey;
    if (layersKept) captionKey = CaptionLookKey(entry, client.right - client.left, client.bottom - client.top);
    const auto keyOf = [&](const KeptLayerPixels& kept, const PaintInputs& drawnFrom) {
        FrameKey key;
        key.pictureDrawing = kept.pictureDrawing;
        key.withPlate = drawnFrom.layers.withPlate;
        key.plate = drawnFrom.layers.plate;
        key.caption = captionKey;
        return key;
    };
    if (layersKept && !hovered) {
        const auto found = g_surfaces.find(window);
        if (found != g_surfaces.end() && found->second.edge == edge && found->second.whole &&
            found->second.whole->current && SameFrameKey(found->second.whole->key, keyOf(source.kept, inputs))) {
            if (const uint32_t* frame = KeptFrame(window, edge, false)) {
                source.ready = frame;
                return source;
            }
        }
    }
    // A turned caption leaves its turn on what is drawn after it: the outline.
    KeptCaption* const caption = layersKept && captioned && !(hovered && entry.captionAngle != 0)
                                     ? KeptCaptionLayer(entry, client, edge, captionKey)
                                     : nullptr;
    if (window) NoteCaptionOf(window, caption);
    if (caption && caption->paletted.indices.empty()) {
        source.caption = BoxedLayer{caption->pixels.empty() ? nullptr : caption->pixels.data(), nullptr, caption->box};
    } else if (caption) {
        source.caption = BoxedLayer{nullptr, &caption->paletted, caption->box};
    }
    if (layersKept && (!captioned || caption)) {
        source.fromLayers = true;
        if (!hovered) PresentFromLayers(window, edge);
        return source;
    }
    // The picture is to be drawn or taken, or the caption cannot be laid over
    // it from a kept layer.
    const uint32_t* const frame = DrawFrame(entry, client, edge, [&] { return PassingFrame(edge); });
    source = FrameSource{};
    source.ready = frame;
    if (!frame || hovered) return source;
    const PaintInputs after = InputsOf(entry, client, false, false);
    KeptLayerPixels drawn{};
    if (!FindKeptLayers(after.source, after.layers, drawPlate, drawn)) return source;
    if (!captioned) {
        PresentFromLayers(window, edge);
        return source;
    }
    // A caption that could not be kept a moment ago is not drawn again for it.
    const bool captionTried = layersKept;
    captionKey = CaptionLookKey(entry, client.right - client.left, client.bottom - client.top);
    KeptCaption* const keptCaption = captionTried ? nullptr : KeptCaptionLayer(entry, client, edge, captionKey);
    if (keptCaption) {
        // Its next paint is composed from the layers.
        if (window) NoteCaptionOf(window, keptCaption);
        PresentFromLayers(window, edge);
        return source;
    }
    uint32_t* keptFrame = nullptr;
    WindowSurface* surface = WholeFrameSurfaceFor(window, edge, keptFrame);
    if (!surface) return source;
    std::memcpy(keptFrame, frame, BytesOf(edge));
    surface->whole->key = keyOf(drawn, after);
    surface->whole->current = true;
    source.ready = keptFrame;
    return source;
}

}  // namespace

void ForgetWindowSurface(HWND window) {
    DropSurface(window);
    ReleaseCaptionOf(window);
}

std::size_t KeptCaptionCount() { return g_captions.size(); }

std::size_t KeptCaptionBytes() { return g_captionBytes; }

void SetKeptCaptionBudget(std::size_t bytes) { g_captionBudget = bytes; }

void ReleaseWindowSurfaces() {
    std::unordered_map<HWND, WindowSurface>().swap(g_surfaces);
    g_surfaceBytes = 0;
    std::vector<std::unique_ptr<PresentingSurface>>().swap(g_presenting);
    g_presentingBytes = 0;
    std::vector<uint32_t>().swap(g_passingFrame);
    std::unordered_map<std::string, KeptCaption>().swap(g_captions);
    std::unordered_map<uint64_t, const std::string*>().swap(g_captionKeys);
    std::unordered_map<HWND, uint64_t>().swap(g_captionOfWindow);
    g_captionBytes = 0;
}

std::size_t KeptWindowSurfaces() { return g_surfaces.size(); }

void SetKeptSurfaceBounds(std::size_t count, std::size_t bytes) {
    g_mostSurfaces = count;
    g_mostSurfaceBytes = bytes;
}

bool ComposeIconFrame(HWND window, const IconEntry& entry, std::vector<uint32_t>& premultiplied) {
    const int edge = IconWindowEdge(entry.size, g_style);
    RECT client{};
    GetClientRect(window, &client);
    const FrameSource source = FrameOf(window, entry, client, edge);
    if (!source.Valid()) return false;
    premultiplied.resize(PixelsOf(edge));
    WriteFrame(source, edge, premultiplied.data());
    return true;
}

void PaintIcon(HWND window, const IconEntry& entry) {
    // A layered window shows what its updates give it and nothing drawn
    // through a DC: validating its update region is all a paint owes it.
    if (entry.inSlit) {
        PaintRequest paint(window);
        DrawAndPresentIcon(window, entry);
        return;
    }
    ValidateRect(window, nullptr);
    DrawAndPresentIcon(window, entry);
}

void DrawAndPresentIcon(HWND window, const IconEntry& entry) {
    const int edge = IconWindowEdge(entry.size, g_style);
    RECT client{};
    GetClientRect(window, &client);
    // Presented where the window is shown, which is the stored position moved
    // wholly onto the screen.
    const ShownPlace place = ShownPlaceOf(entry);
    const BYTE constantAlpha = PresentedConstantAlpha(g_settings.transparencyEnabled != 0,
                                                      g_settings.transparencyLevel, IsDocked(entry));
    if (DrawnAsDocked(entry)) {
        GdipBitmap canvas;
        GdipCreateBitmapFromScan0(edge, edge, 0, PixelFormat32bppARGB, nullptr, canvas.Put());
        GdipGraphics graphics;
        if (canvas) GdipGetImageGraphicsContext(canvas.Get(), graphics.Put());
        // Without a canvas (an edge GDI+ cannot make) there is nothing to present.
        if (!graphics) return;
        DrawIconLayers(graphics.Get(), entry, client);
        PresentCanvas(window, canvas.Get(), place.x, place.y, true);
        PresentCanvas(window, canvas.Get(), place.x, place.y, false, constantAlpha);
        return;
    }
    const FrameSource source = FrameOf(window, entry, client, edge);
    if (source.Valid()) PresentFrame(window, source, edge, place.x, place.y, constantAlpha);
    TrimPaintScratch();
}
