// Renders a grid of icons over a chequered background into one PNG, for a
// person to look at: picture sources, plate gradients, effects, rotate/flip
// modes, caption positions, the transparent background, the hover highlight
// on the sample styles and the transparency levels.
//   gallery.exe OUTPUT.png
#include <windows.h>

#include <gdiplus.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "common/win32_guards_win.h"
#include "icons/style_win.h"
#include "plugin/plugin_exports.h"
#include "rc_store.h"
#include "state/plugin_state.h"
#include "support/fake_host.h"
#include "support/render_support.h"
#include "window/hover_win.h"
#include "window/present_alpha.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr int kIconSize = 48;
// A cell is 96 pixels square: the icon starts 10 pixels down, a desktop backdrop fills rows 4 to
// 71, and the label's 16-pixel box starts at row 74, so a change here moves them all.
constexpr int kCell = 96;
constexpr int kColumns = 8;
const CLSID kPngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// One cell of the sheet. Tiles are built by listing the first three members in order, so label,
// texture and entry must stay in front; the later ones keep their defaults unless set by name. A
// tile that sets styleText has its texture ignored.
struct Tile {
    std::string label;
    std::string texture;  // the plate's texture for this tile
    IconEntry entry;
    std::string styleText;  // a whole style instead of the texture, when not empty
    bool hovered = false;
    int alphaLevel = -1;    // presented with the transparency at this level; -1: off
    uint32_t backdrop = 0;  // the desktop colour behind the tile (ARGB); 0: the chequer
};

// The plate keys of the sample styles (samples/styles).
struct SampleStyle {
    const char* name;
    const char* text;
};
// Each style is drawn twice, without and with the hover highlight; its name serves as the caption
// and as the label.
const SampleStyle kSampleStyles[] = {
    {"light", "toolbar.button: Raised Gradient Vertical Bevel1\ntoolbar.button.color: #FFFFFF\n"
              "toolbar.button.colorTo: #C8D4E2\nborderColor: #8090A0\nborderWidth: 1\nbevelWidth: 2\n"},
    {"dark", "toolbar.button: Sunken Gradient Diagonal\ntoolbar.button.color: #3A3F48\n"
             "toolbar.button.colorTo: #101216\nborderColor: #000000\nborderWidth: 2\nbevelWidth: 1\n"},
    {"parent", "toolbar.button: ParentRelative\ntoolbar.button.color: #00FF00\n"
               "toolbar.button.colorTo: #0000FF\nborderColor: #502008\nborderWidth: 1\nbevelWidth: 1\n"},
};

// A window handle for a tile's record; no window has it.
const HWND kTileWindow = reinterpret_cast<HWND>(static_cast<UINT_PTR>(0x7FFF0010));

// Set by main before anything is written. File names are joined to it directly, so it must end
// with a separator.
std::string g_folder;

// Every tile's style goes through the same path, so the parsed copy is dropped before ReadStyle;
// otherwise a tile could be drawn with the style of the one before it.
void WriteStyleText(const std::string& text) {
    WriteTextFile(Host().stylePath, text);
    RcClearCache();
    ReadStyle();
}

// Only the texture changes between calls; the colours and widths stay fixed so that tiles can be
// compared. The toolbar.color line is there for the caption tiles whose rectangle takes the
// style's toolbar colour.
std::string WriteStyleFor(const std::string& texture) {
    WriteTextFile(Host().stylePath,
                  "toolbar.button: " + texture +
                      "\ntoolbar.button.color: #3060A0\ntoolbar.button.colorTo: #E8F0FF\n"
                      "borderColor: #102040\nbevelWidth: 2\nborderWidth: 1\n"
                      "toolbar.textcolor: #FFFFFF\ntoolbar.color: #802020\n");
    RcClearCache();
    ReadStyle();
    return texture;
}

// The common starting point: value-initialised, so whatever is not set here is zero, and each tile
// then changes only the settings it is about. The caption text stays empty, so a tile that wants a
// caption must set both it and captionDisplay.
IconEntry BaseEntry() {
    IconEntry entry{};
    entry.size = kIconSize;
    entry.saturation = 255;
    CopyText(entry.cmd, "@Quillet About");
    CopyText(entry.ico, (g_folder + "picture.png").c_str());
    CopyText(entry.captionFont, "Arial");
    entry.captionSize = 11;
    entry.captionWeight = 40;
    // Red is in the low byte, as in a COLORREF, so 0x00FFFF is red plus green.
    entry.captionColor = 0x00FFFFu;  // yellow
    entry.rectColor = 0x402010u;
    return entry;
}

// A 64 x 32 picture: a coloured arrow-like pattern that shows turns and flips.
void WriteFixtures() {
    Pixels picture = Solid(64, 32, 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The four quarters have different colours, so each of the eight rotate/flip results
            // looks different.
            uint32_t colour = y < 16 ? (x < 32 ? 0xFFE04030u : 0xFF30C050u) : (x < 32 ? 0xFF3060E0u : 0xFFF0D020u);
            if (x > 44 && y > 4 && y < 12) colour = 0xFFFFFFFFu;  // a white mark near the top right
            const int dx = x - 32, dy = y - 16;
            // Radius 34 around the centre clears only the corners: (0, 0) gives 1024 + 256 = 1280,
            // above 1156, while the middle of the left edge gives 1024 and stays.
            if (dx * dx + dy * dy > 34 * 34) colour = 0;
            picture.argb[y * 64 + x] = colour;
        }
    }
    WritePng(g_folder + "picture.png", picture);

    IconImage soft = OpaqueIcon(32, 0);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 16, dy = y - 16, d2 = dx * dx + dy * dy;
            // Opaque within radius 10, then fading with the squared distance to nothing at radius
            // 16: d2 = 178 gives 255 - 78 * 255 / 156 = 128, and d2 = 255 gives 2. The subtraction
            // is reached only from d2 = 100 up, so it cannot go below zero.
            const uint32_t alpha = d2 < 100 ? 255u : d2 < 256 ? 255u - (d2 - 100) * 255u / 156u : 0u;
            soft.picture.argb[y * 32 + x] = alpha << 24 | 0x00C03080u;
        }
    }
    WriteIconFile(g_folder + "soft.ico", {soft});
    IconImage masked = OpaqueIcon(32, 0x0020A0A0u);  // no alpha: the mask cuts a window
    masked.mask.assign(32 * 32, false);
    // The cut is the 16 x 16 square from 8 to 23 in both directions, leaving an 8-pixel frame.
    for (int y = 8; y < 24; ++y) {
        for (int x = 8; x < 24; ++x) masked.mask[y * 32 + x] = true;
    }
    WriteIconFile(g_folder + "masked.ico", {masked});
    // The two sizes have different colours, so the tile shows which one was picked.
    WriteProgramWithIcon(g_folder + "korvane.exe", {OpaqueIcon(32, 0xFF8040C0u), OpaqueIcon(16, 0xFF40C080u)});
}

// Builds the list in reading order, eight to a row, so an added tile shifts all those after it.
// The entry e is reused, and a tile that does not start from BaseEntry again inherits what the
// previous one set.
std::vector<Tile> Tiles() {
    std::vector<Tile> tiles;
    const std::string vertical = "Flat Gradient Vertical";
    // The entry is copied into the tile, so e can be changed freely afterwards.
    auto add = [&](const std::string& label, const std::string& texture, const IconEntry& entry) {
        tiles.push_back(Tile{label, texture, entry});
    };
    IconEntry e = BaseEntry();
    add("png", vertical, e);
    e = BaseEntry();
    CopyText(e.ico, (g_folder + "soft.ico").c_str());
    add("ico alpha", vertical, e);
    CopyText(e.ico, (g_folder + "masked.ico").c_str());
    add("ico mask", vertical, e);
    e = BaseEntry();
    e.ico.Clear();
    add("@ shell exe", vertical, e);
    CopyText(e.cmd, (g_folder + "korvane.exe").c_str());
    add("cmd .exe", vertical, e);
    CopyText(e.cmd, g_folder.c_str());
    add("folder", vertical, e);
    e = BaseEntry();
    CopyText(e.ico, (g_folder + "missing.png").c_str());
    add("missing", vertical, e);
    e = BaseEntry();
    e.transBack = 1;
    add("transBack", vertical, e);

    // The order gives the number in each label, from "gradient 0" for Horizontal to "gradient 7"
    // for Pyramid.
    const char* const textures[] = {"Horizontal", "Vertical", "Diagonal", "CrossDiagonal",
                                    "PipeCross", "Elliptic", "Rectangle", "Pyramid"};
    for (int type = 0; type < 8; ++type) {
        e = BaseEntry();
        e.ico.Clear();
        // WriteFixtures makes no such file, and ico is empty, so these entries name no picture
        // that exists.
        CopyText(e.cmd, (g_folder + "nothing.xyz").c_str());
        add("gradient " + std::to_string(type), std::string("Flat Gradient ") + textures[type], e);
    }
    e = BaseEntry();
    CopyText(e.ico, (g_folder + "missing.png").c_str());
    add("gradient 8", "Flat Solid", e);

    e = BaseEntry();
    e.saturation = 0;
    add("saturation 0", vertical, e);
    // Full saturation has to come back before the hue tiles, which carry on from this entry. This
    // tile has the same settings as "png".
    e.saturation = 255;
    add("saturation 255", vertical, e);
    e.hue = 128;
    add("Hue 128", vertical, e);
    e.hue = 255;
    add("Hue 255", vertical, e);
    for (int mode = 0; mode < 8; ++mode) {
        e = BaseEntry();
        e.rotateFlip = mode;
        add("rotateFlip " + std::to_string(mode), vertical, e);
    }
    const char* const positions[] = {"bottom", "top", "right", "left"};
    for (int rect = 0; rect <= 1; ++rect) {
        for (int position = 1; position <= 4; ++position) {
            e = BaseEntry();
            CopyText(e.caption, "Quill");
            e.captionDisplay = position;
            e.rectDisp = rect;
            e.typeRectColor = rect ? 3 : 0;  // the style's toolbar colour
            // Positions count from 1 in the entry and from 0 in the array of names.
            add(std::string(positions[position - 1]) + (rect ? " + rect" : ""), vertical, e);
        }
    }
    e = BaseEntry();
    CopyText(e.caption, "Tilt");
    e.captionDisplay = 1;
    e.captionAngle = 8;
    e.transBack = 1;
    add("transBack caption", vertical, e);

    for (const SampleStyle& style : kSampleStyles) {
        for (bool hovered : {false, true}) {
            e = BaseEntry();
            // Both tiles of a pair carry the handle, so only the hovered flag tells them apart;
            // main turns that flag into the hovered window.
            e.hwnd = kTileWindow;
            CopyText(e.caption, style.name);
            e.captionDisplay = 1;
            Tile tile{std::string(hovered ? "hover " : "") + style.name, vertical, e};
            tile.styleText = style.text;
            tile.hovered = hovered;
            tiles.push_back(tile);
        }
    }
    e = BaseEntry();
    e.hwnd = kTileWindow;
    e.transBack = 1;
    Tile clearBack{"hover transBack", vertical, e};
    clearBack.hovered = true;
    tiles.push_back(clearBack);
    // Level 0 still counts as switched on, since main tests for >= 0; only -1 is off. 500 lies far
    // beyond the other levels and shows what PresentedConstantAlpha makes of it.
    for (int level : {-1, 100, 60, 10, 0, 500}) {
        e = BaseEntry();
        Tile tile{level < 0 ? std::string("alpha off") : "alpha " + std::to_string(level), vertical, e};
        tile.alphaLevel = level;
        tiles.push_back(tile);
    }
    // Translucency as a desktop with a compositing manager shows it: blended
    // with the desktop's colour, never dimmed towards black.
    for (int level : {-1, 100, 60, 30, 10}) {
        e = BaseEntry();
        Tile tile{level < 0 ? std::string("desktop, off") : "desktop, " + std::to_string(level),
                  vertical, e};
        tile.alphaLevel = level;
        tile.backdrop = 0xFF204060u;
        tiles.push_back(tile);
    }
    return tiles;
}

// Centres the text in a box as wide as the cell. The characters are widened one by one, so labels
// must be plain ASCII.
void DrawLabel(GpGraphics* graphics, const std::string& label, float x, float y) {
    GdipFontFamily family;
    GdipCreateFontFamilyFromName(L"Arial", nullptr, family.Put());
    GdipFont font;
    GdipCreateFont(family.Get(), 11.0f, 0, UnitPixel, font.Put());
    GdipSolidBrush brush;
    GdipCreateSolidFill(0xFF000000u, brush.Put());
    GdipStringFormat format;
    GdipCreateStringFormat(0, 0, format.Put());
    GdipSetStringFormatAlign(format.Get(), StringAlignmentCenter);
    std::wstring wide(label.begin(), label.end());
    const RectF box(x, y, static_cast<REAL>(kCell), 16.0f);
    GdipDrawString(graphics, wide.c_str(), -1, font.Get(), &box, format.Get(), brush.Get());
}

}  // namespace

// The host paths and a first style are set before beginPlugin. This program does not start GDI+
// itself, so fixtures and drawing come after that call, and its own GDI+ objects are gone before
// endPlugin. The exit code is 1 when the plugin does not start or the PNG is not saved.
int main(int argc, char** argv) {
    const std::string output = argc > 1 ? argv[1] : "gallery.png";
    TempFolder folder;
    g_folder = folder.path;
    Host().stylePath = folder.File("style.rc");
    Host().korvanePath = folder.path;
    WriteStyleFor("Flat Gradient Vertical");
    if (beginPlugin(GetModuleHandleA(nullptr)) != 0) return 1;
    WriteFixtures();

    const std::vector<Tile> tiles = Tiles();
    // Rounds up, so a part-filled last row gets its place: 56 tiles make 7 rows, a 57th would make
    // 8.
    const int rows = static_cast<int>((tiles.size() + kColumns - 1) / kColumns);
    const int width = kColumns * kCell, height = rows * kCell;
    Pixels sheet = Solid(width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Squares of 8 pixels, light where the two square numbers add up to an even number;
            // they show through wherever an icon is transparent.
            sheet.argb[y * width + x] = ((x / 8 + y / 8) % 2) ? 0xFFC8C8C8u : 0xFFF4F4F4u;
        }
    }
    GdipBitmap bitmap;
    // The bitmap draws straight into the sheet's memory and keeps no copy, so sheet must outlive
    // it and must not be resized.
    GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppARGB,
                              reinterpret_cast<BYTE*>(sheet.argb.data()), bitmap.Put());
    {
        // Lives in an inner block so that it is released before the bitmap is saved and reset.
        GdipGraphics graphics;
        GdipGetImageGraphicsContext(bitmap.Get(), graphics.Put());
        for (size_t i = 0; i < tiles.size(); ++i) {
            const int column = static_cast<int>(i % kColumns), row = static_cast<int>(i / kColumns);
            // The style is shared state that RenderEntry draws with, so it is set anew before each
            // tile.
            if (tiles[i].styleText.empty()) {
                WriteStyleFor(tiles[i].texture);
            } else {
                WriteStyleText(tiles[i].styleText);
            }
            // Set for every tile, also to null, so that a highlight does not carry over to the
            // next one.
            SetHoveredIcon(tiles[i].hovered ? kTileWindow : nullptr);
            if (tiles[i].backdrop != 0) {
                GdipSolidBrush backdrop;
                GdipCreateSolidFill(tiles[i].backdrop, backdrop.Put());
                GdipFillRectangleI(graphics.Get(), backdrop.Get(), column * kCell + 4, row * kCell + 4,
                                   kCell - 8, kCell - 28);
            }
            const Pixels icon = RenderEntry(tiles[i].entry);
            std::vector<uint32_t> copy = icon.argb;
            // The layered update blends the whole window with the constant alpha.
            const int constantAlpha = PresentedConstantAlpha(tiles[i].alphaLevel >= 0,
                                                             tiles[i].alphaLevel, false);
            for (uint32_t& pixel : copy) {
                // Only the alpha is scaled, because the bitmap format below takes colours that are
                // not premultiplied: a pixel alpha of 200 under a constant 128 becomes 100.
                // Scaling the colour as well would darken the icon.
                const uint32_t alpha = (pixel >> 24) * static_cast<uint32_t>(constantAlpha) / 255u;
                pixel = alpha << 24 | (pixel & 0x00FFFFFFu);
            }
            // Uses the memory of copy, which is declared earlier and so is destroyed after it.
            GdipBitmap iconBitmap;
            GdipCreateBitmapFromScan0(icon.width, icon.height, icon.width * 4, PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(copy.data()), iconBitmap.Put());
            // Centred by the rendered width, which need not be kIconSize; a width of 48 would
            // start 24 pixels into the cell.
            const int left = column * kCell + (kCell - icon.width) / 2, top = row * kCell + 10;
            GdipDrawImageI(graphics.Get(), iconBitmap.Get(), left, top);
            DrawLabel(graphics.Get(), tiles[i].label, static_cast<float>(column * kCell),
                      static_cast<float>(row * kCell + kCell - 22));
        }
    }
    std::wstring widePath(output.begin(), output.end());
    const bool saved = GdipSaveImageToFile(bitmap.Get(), widePath.c_str(), &kPngEncoder, nullptr) == Ok;
    // Released by hand, since its own scope ends only after endPlugin has run.
    bitmap.Reset();
    SetHoveredIcon(nullptr);
    endPlugin(GetModuleHandleA(nullptr));
    std::printf("%s %s (%zu icons)\n", saved ? "wrote" : "could not write", output.c_str(), tiles.size());
    return saved ? 0 : 1;
}
