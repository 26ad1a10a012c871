#include "window/render_win.h"

#include <shellapi.h>

#include <cstring>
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

// The plate, the hover wash and the picture, from what is kept for the window
// when their inputs are unchanged.
PictureRoute DrawPlateWashAndPicture(GpGraphics* canvas, const IconEntry& entry,
                                     const RECT& client, bool hovered) {
    char shellDirectory[kPathBytes] = {};
    GetKorvanePath(shellDirectory, sizeof shellDirectory);
    shellDirectory[sizeof shellDirectory - 1] = '\0';
    const PictureSource source = SelectPictureSource(entry, shellDirectory);

    const IconGeometry geometry = GeometryOf(entry);
    KeptLayers layers{};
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
    return DrawKeptLayers(
        canvas, source, layers,
        [&client, &geometry](GpGraphics* target) { DrawPlate(target, client, geometry); },
        [&geometry](GpGraphics* target) { DrawHoverWash(target, geometry.edge); },
        [&entry, &source](const PictureTarget& target) { return DrawPicture(target, entry, source); });
}

}  // namespace

PictureRoute DrawIconLayers(GpGraphics* canvas, const IconEntry& entry, const RECT& client) {
    // The highlight is a layer of its own, so the plate underneath is unchanged.
    const bool hovered = IsHoveredIcon(entry.hwnd);
    const PictureRoute route = DrawPlateWashAndPicture(canvas, entry, client, hovered);
    if (entry.captionDisplay > 0 && entry.size >= 24) {
        DrawCaption(canvas, entry, static_cast<float>(client.right - client.left),
                    static_cast<float>(client.bottom - client.top));
    }
    if (hovered) DrawHoverOutline(canvas, IconWindowEdge(entry.size, g_style));
    return route;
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

// A window's memory DC with a DIB section of its edge selected, kept from
// paint to paint. Members go in reverse: the selection is undone before the
// bitmap and the DC are freed.
struct WindowSurface {
    int edge = 0;
    void* bits = nullptr;
    MemoryDc dc;
    GdiBitmap bitmap;
    std::unique_ptr<SelectedObject> selection;
};

std::unordered_map<HWND, std::unique_ptr<WindowSurface>> g_surfaces;
std::size_t g_surfaceBytes = 0;
std::size_t g_mostSurfaces = kMostKeptSurfaces;
std::size_t g_mostSurfaceBytes = kMostSurfaceBytes;

std::size_t BytesOf(int edge) {
    return static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge) * 4u;
}

void DropSurface(HWND window) {
    const auto found = g_surfaces.find(window);
    if (found == g_surfaces.end()) return;
    g_surfaceBytes -= BytesOf(found->second->edge);
    g_surfaces.erase(found);
}

// Null when the system cannot make one of this edge, or when the kept
// surfaces are at their bounds: each holds two of the process's GDI objects,
// of which the system gives a process 10,000.
WindowSurface* SurfaceFor(HWND window, int edge) {
    const auto found = g_surfaces.find(window);
    if (found != g_surfaces.end() && found->second->edge == edge) return found->second.get();
    DropSurface(window);
    if (g_surfaces.size() >= g_mostSurfaces || g_surfaceBytes + BytesOf(edge) > g_mostSurfaceBytes) {
        return nullptr;
    }
    auto made = std::make_unique<WindowSurface>();
    made->edge = edge;
    made->dc.Reset(CreateCompatibleDC(nullptr));
    if (!made->dc) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = edge;
    info.bmiHeader.biHeight = -edge;  // rows from the top, as GDI+ gives them
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    made->bitmap.Reset(CreateDIBSection(made->dc.Get(), &info, DIB_RGB_COLORS, &made->bits, nullptr, 0));
    if (!made->bitmap || !made->bits) return nullptr;
    made->selection = std::make_unique<SelectedObject>(made->dc.Get(), made->bitmap.Get());
    g_surfaceBytes += BytesOf(edge);
    return g_surfaces.emplace(window, std::move(made)).first->second.get();
}

// The layered update from the window's kept surface: the canvas goes into
// its DIB section premultiplied, as the update takes it, in one conversion.
// False when it could not be made; the caller presents the canvas as usual.
bool PresentOnSurface(HWND window, GpBitmap* canvas, int edge, int x, int y, BYTE constantAlpha) {
    WindowSurface* surface = SurfaceFor(window, edge);
    if (!surface) return false;
    BitmapData data{};
    data.Width = static_cast<UINT>(edge);
    data.Height = static_cast<UINT>(edge);
    data.Stride = edge * 4;
    data.PixelFormat = PixelFormat32bppPARGB;
    data.Scan0 = surface->bits;
    const GpRect area(0, 0, edge, edge);
    if (GdipBitmapLockBits(canvas, &area, ImageLockModeRead | ImageLockModeUserInputBuf,
                           PixelFormat32bppPARGB, &data) != Ok) {
        return false;
    }
    GdipBitmapUnlockBits(canvas, &data);
    POINT destination{x, y};
    POINT origin{0, 0};
    SIZE size{edge, edge};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, constantAlpha, AC_SRC_ALPHA};
    return UpdateLayeredWindow(window, nullptr, &destination, &size, surface->dc.Get(), &origin, 0,
                               &blend, ULW_ALPHA) != FALSE;
}

}  // namespace

void ForgetWindowSurface(HWND window) { DropSurface(window); }

void ReleaseWindowSurfaces() {
    std::unordered_map<HWND, std::unique_ptr<WindowSurface>>().swap(g_surfaces);
    g_surfaceBytes = 0;
}

std::size_t KeptWindowSurfaces() { return g_surfaces.size(); }

void SetKeptSurfaceBounds(std::size_t count, std::size_t bytes) {
    g_mostSurfaces = count;
    g_mostSurfaceBytes = bytes;
}

void PaintIcon(HWND window, const IconEntry& entry) {
    PaintRequest paint(window);
    DrawAndPresentIcon(window, entry);
}

void DrawAndPresentIcon(HWND window, const IconEntry& entry) {
    const int edge = IconWindowEdge(entry.size, g_style);
    GdipBitmap canvas;
    GdipCreateBitmapFromScan0(edge, edge, 0, PixelFormat32bppARGB, nullptr, canvas.Put());
    GdipGraphics graphics;
    if (canvas) GdipGetImageGraphicsContext(canvas.Get(), graphics.Put());

    RECT client{};
    GetClientRect(window, &client);
    // Without a canvas (an edge GDI+ cannot make) there is nothing to present.
    if (!graphics) return;
    DrawIconLayers(graphics.Get(), entry, client);

    // Presented where the window is shown, which is the stored position moved
    // wholly onto the screen.
    const ShownPlace place = ShownPlaceOf(entry);
    if (DrawnAsDocked(entry)) PresentCanvas(window, canvas.Get(), place.x, place.y, true);
    const BYTE constantAlpha = PresentedConstantAlpha(g_settings.transparencyEnabled != 0,
                                                      g_settings.transparencyLevel, IsDocked(entry));
    if (entry.inSlit || !PresentOnSurface(window, canvas.Get(), edge, place.x, place.y, constantAlpha)) {
        PresentCanvas(window, canvas.Get(), place.x, place.y, false, constantAlpha);
    }
}
