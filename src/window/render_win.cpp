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

// What a window's kept frame (in the picture cache) was composed from, while
// it was the frame of its last paint without the highlight.
struct WindowSurface {
    int edge = 0;
    bool current = false;  // the kept frame holds what the key composes
    FrameKey key;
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

// The window's surface of this edge and its kept frame, made when missing;
// null when the kept surfaces are at their bounds or the frame cannot be kept.
WindowSurface* SurfaceFor(HWND window, int edge, uint32_t*& frame) {
    frame = nullptr;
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
    frame = KeptFrame(window, edge, true);
    if (!frame) {
        DropSurface(window);
        return nullptr;
    }
    found->second.current = false;
    return &found->second;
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
// edge: a frame is copied in just before its update. Icons of a few sizes at
// most are shown at once; a set that uses more starts over.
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

// The layered update of a premultiplied frame at (x, y).
bool PresentFrame(HWND window, const uint32_t* frame, int edge, int x, int y, BYTE constantAlpha) {
    PresentingSurface own;
    PresentingSurface* surface = g_presentingNow ? nullptr : SharedPresentingSurface(edge);
    if (!surface) {
        if (!MakePresentingSurface(edge, own)) return false;
        surface = &own;
    }
    std::memcpy(surface->bits, frame, BytesOf(edge));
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

// The frame of a paint that is neither kept nor drawn on the window's own
// surface; frames drawn one after another, on the shell's thread only.
std::vector<uint32_t> g_passingFrame;
std::vector<uint32_t> g_straightLayers;

uint32_t* PassingFrame(int edge) {
    g_passingFrame.resize(PixelsOf(edge));
    return g_passingFrame.data();
}

// The frames of paints are kept warm up to the size of a shared presenting
// surface; larger ones go once their paint is presented.
void TrimPaintScratch() {
    const std::size_t mostPixels = kMostSharedSurfaceBytes / 4u;
    if (g_passingFrame.capacity() > mostPixels) std::vector<uint32_t>().swap(g_passingFrame);
    if (g_straightLayers.capacity() > mostPixels) std::vector<uint32_t>().swap(g_straightLayers);
}

// A caption drawn onto a transparent square, kept by its look: the icons that
// show the same caption in the same look share it, and it goes with the last
// of them.
struct KeptCaption {
    std::string key;
    int edge = 0;
    std::vector<uint32_t> pixels;  // straight ARGB
    std::size_t users = 0;
};

// Captions are kept within this; the oldest go first. One larger than all of
// it is drawn onto each frame that shows it.
constexpr std::size_t kMostCaptionBytes = 2u << 20;
std::deque<KeptCaption> g_captions;
std::size_t g_captionBytes = 0;

// The caption each window's frame was last composed with.
struct CaptionInUse {
    std::string key;
    int edge = 0;
};
std::unordered_map<HWND, CaptionInUse> g_captionOfWindow;

void DropCaptionAt(std::deque<KeptCaption>::iterator caption) {
    g_captionBytes -= BytesOf(caption->edge);
    g_captions.erase(caption);
}

std::deque<KeptCaption>::iterator FindKeptCaption(const std::string& key, int edge) {
    return std::find_if(g_captions.begin(), g_captions.end(),
                        [&](const KeptCaption& caption) { return caption.edge == edge && caption.key == key; });
}

// The window no longer shows the caption it was composed with; a caption no
// window shows any more goes.
void ReleaseCaptionOf(HWND window) {
    const auto found = g_captionOfWindow.find(window);
    if (found == g_captionOfWindow.end()) return;
    const auto caption = FindKeptCaption(found->second.key, found->second.edge);
    g_captionOfWindow.erase(found);
    if (caption == g_captions.end()) return;
    if (caption->users > 0) --caption->users;
    if (caption->users == 0) DropCaptionAt(caption);
}

// The window's frame is composed with this caption (a null key: with none).
void NoteCaptionOf(HWND window, const std::string* key, int edge) {
    const auto found = g_captionOfWindow.find(window);
    if (key && found != g_captionOfWindow.end() && found->second.edge == edge && found->second.key == *key) return;
    if (key) {
        const auto caption = FindKeptCaption(*key, edge);
        if (caption != g_captions.end()) ++caption->users;
    }
    ReleaseCaptionOf(window);
    if (key) g_captionOfWindow[window] = CaptionInUse{*key, edge};
}

// The entry's caption as kept, drawn when it is not kept yet; null when it
// cannot be kept.
const uint32_t* KeptCaptionLayer(const IconEntry& entry, const RECT& client, int edge,
                                 const std::string& key) {
    const auto kept = FindKeptCaption(key, edge);
    if (kept != g_captions.end()) return kept->pixels.data();
    const std::size_t bytes = BytesOf(edge);
    if (bytes > kMostCaptionBytes) return nullptr;
    KeptCaption made;
    made.key = key;
    made.edge = edge;
    try {
        made.pixels.assign(PixelsOf(edge), 0u);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    {
        GdipBitmap layer;
        GdipCreateBitmapFromScan0(edge, edge, edge * 4, PixelFormat32bppARGB,
                                  reinterpret_cast<BYTE*>(made.pixels.data()), layer.Put());
        GdipGraphics graphics;
        if (layer) GdipGetImageGraphicsContext(layer.Get(), graphics.Put());
        if (!graphics) return nullptr;
        DrawCaption(graphics.Get(), entry, static_cast<float>(client.right - client.left),
                    static_cast<float>(client.bottom - client.top));
    }
    while (!g_captions.empty() && g_captionBytes + bytes > kMostCaptionBytes) DropCaptionAt(g_captions.begin());
    g_captionBytes += bytes;
    g_captions.push_back(std::move(made));
    return g_captions.back().pixels.data();
}

// Plate, wash, picture and caption laid over each other with integer
// blending from the kept layers, then the outline when hovered,
// premultiplied into frame.
void ComposeFromKeptLayers(const KeptLayerPixels& kept, const uint32_t* caption, int edge,
                           bool hovered, uint32_t* frame) {
    const std::size_t count = PixelsOf(edge);
    g_straightLayers.resize(count);
    uint32_t* const straight = g_straightLayers.data();
    if (kept.plate) {
        std::memcpy(straight, kept.plate, count * 4u);
    } else {
        std::fill(straight, straight + count, 0u);
    }
    if (hovered) LayColourOver(kHoverWashArgb, straight, count);
    LayOver(kept.picture, straight, count);
    if (caption) LayOver(caption, straight, count);
    if (hovered) FrameSquare(straight, edge, kHoverOutlineArgb);
    PremultiplyPixels(straight, frame, count);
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

// The frame a paint of the entry presents. Without the highlight it is
// composed only when what it is composed from changed, and kept on the
// window's surface; with it, it is composed from the kept layers for the
// paint. Null when nothing could be drawn.
const uint32_t* FrameOf(HWND window, const IconEntry& entry, const RECT& client, int edge) {
    const bool hovered = IsHoveredIcon(window);
    const PaintInputs inputs = InputsOf(entry, client, hovered, false);
    const IconGeometry& geometry = inputs.geometry;
    const auto drawPlate = [&client, &geometry](GpGraphics* target) { DrawPlate(target, client, geometry); };
    KeptLayerPixels kept{};
    const bool layersKept = geometry.edge == edge && FindKeptLayers(inputs.source, inputs.layers, drawPlate, kept);
    FrameKey key;
    if (layersKept) {
        key.pictureDrawing = kept.pictureDrawing;
        key.withPlate = inputs.layers.withPlate;
        key.plate = inputs.layers.plate;
        key.caption = CaptionLookKey(entry, client.right - client.left, client.bottom - client.top);
    }
    if (layersKept && !hovered) {
        const auto found = g_surfaces.find(window);
        if (found != g_surfaces.end() && found->second.edge == edge && found->second.current &&
            SameFrameKey(found->second.key, key)) {
            if (const uint32_t* frame = KeptFrame(window, edge, false)) return frame;
        }
    }
    // A turned caption leaves its turn on what is drawn after it: the outline.
    const bool captioned = !CaptionDrawsNothing(entry);
    const uint32_t* const caption =
        layersKept && captioned && !(hovered && entry.captionAngle != 0)
            ? KeptCaptionLayer(entry, client, edge, key.caption)
            : nullptr;
    if (window) NoteCaptionOf(window, caption ? &key.caption : nullptr, edge);
    if (layersKept && (!captioned || caption)) {
        uint32_t* keptFrame = nullptr;
        WindowSurface* surface = hovered ? nullptr : SurfaceFor(window, edge, keptFrame);
        uint32_t* const frame = surface ? keptFrame : PassingFrame(edge);
        ComposeFromKeptLayers(kept, caption, edge, hovered, frame);
        if (surface) {
            surface->key = std::move(key);
            surface->current = true;
        }
        return frame;
    }

    // The picture is to be drawn or taken, or the caption cannot be laid over
    // it from a kept layer.
    const uint32_t* const frame = DrawFrame(entry, client, edge, [&] { return PassingFrame(edge); });
    if (!frame || hovered) return frame;
    const PaintInputs after = InputsOf(entry, client, false, false);
    KeptLayerPixels drawn{};
    if (!FindKeptLayers(after.source, after.layers, drawPlate, drawn)) return frame;
    uint32_t* keptFrame = nullptr;
    WindowSurface* surface = SurfaceFor(window, edge, keptFrame);
    if (!surface) return frame;
    std::memcpy(keptFrame, frame, BytesOf(edge));
    surface->key.pictureDrawing = drawn.pictureDrawing;
    surface->key.withPlate = after.layers.withPlate;
    surface->key.plate = after.layers.plate;
    surface->key.caption = CaptionLookKey(entry, client.right - client.left, client.bottom - client.top);
    surface->current = true;
    return keptFrame;
}

}  // namespace

void ForgetWindowSurface(HWND window) {
    DropSurface(window);
    ReleaseCaptionOf(window);
}

std::size_t KeptCaptionCount() { return g_captions.size(); }

void ReleaseWindowSurfaces() {
    std::unordered_map<HWND, WindowSurface>().swap(g_surfaces);
    g_surfaceBytes = 0;
    std::vector<std::unique_ptr<PresentingSurface>>().swap(g_presenting);
    g_presentingBytes = 0;
    std::vector<uint32_t>().swap(g_passingFrame);
    std::vector<uint32_t>().swap(g_straightLayers);
    std::deque<KeptCaption>().swap(g_captions);
    std::unordered_map<HWND, CaptionInUse>().swap(g_captionOfWindow);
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
    const uint32_t* const frame = FrameOf(window, entry, client, edge);
    if (!frame) return false;
    premultiplied.assign(frame, frame + PixelsOf(edge));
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
    const uint32_t* const frame = FrameOf(window, entry, client, edge);
    if (frame) PresentFrame(window, frame, edge, place.x, place.y, constantAlpha);
    TrimPaintScratch();
}
