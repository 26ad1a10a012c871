// Painting icons under Wine: the plate, the picture from each source with its
// effects, and the presentation, read back from the canvas and the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "icons/icon_set_win.h"
#include "icons/style_win.h"
#include "rc_store.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"
#include "support/render_support.h"
#include "common/win32_guards_win.h"
#include "support/styled_fixture.h"
#include "window/hover_win.h"
#include "window/icon_window_win.h"
#include "window/picture_cache_win.h"
#include "window/pixel_blend.h"
#include "window/render_win.h"

namespace {

// Icon entries are drawn and their pixels compared with expected colours, first on a canvas and
// then in real windows. RenderTest prepares one entry that a test alters and hands to RenderEntry;
// PresentTest turns it into a window, after which the element in g_icons is what gets painted.
// FrameTest compares composed frames with a fresh drawing, and LayeredFrameTest also counts what
// is kept between paints. The style, the hovered icon, the keeping switch and the limits on kept
// surfaces and captions are shared state outside the entry, so a test sets them before it paints
// and they are put back afterwards.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                   kWhite = 0xFFFFFFFFu, kMagenta = 0xFFFF00FFu;
constexpr uint32_t kPlateStart = 0xFF204060u, kPlateEnd = 0xFFE0C0A0u, kBorder = 0xFF10F010u;

// The macro ends in an open stream without a semicolon, so a caller can add more text, as the
// border check does with its coordinates. The arguments appear again in the message, which gtest
// evaluates on failure: an argument that renders an icon then renders it a second time.
#define EXPECT_COLOR(actual, expected, tolerance)                                           \
    EXPECT_PRED3(ColorMatch, actual, expected, tolerance)                                  \
        << "actual " << ArgbText(actual) << ", expected " << ArgbText(expected)

// Bevel 1 and border 1: a picture of size 32 sits at (2, 2) on a 36-pixel canvas.
class RenderTest : public StyledPluginTest {
protected:
    // The style is written before Start, so the plugin comes up with it. Nothing ever writes
    // missing.png, so a test that sets no picture sees the plate alone. A saturation of 255 leaves
    // the picture's colours as they are. A failed assertion here keeps gtest from running the test
    // body, where entry would still be null.
    void SetUp() override {
        PluginTest::SetUp();
        WriteStyle(Style("Flat Gradient Vertical"));
        ASSERT_EQ(Start(), 0);
        entry = std::make_unique<IconEntry>();
        entry->size = 32;
        entry->saturation = 255;
        CopyText(entry->cmd, "@Quillet About");
        CopyText(entry->ico, folder.File("missing.png").c_str());
    }

    // This changes the template entry only. An icon that already has a window keeps its picture
    // until its element in g_icons is changed.
    void UsePicture(const std::string& name) { CopyText(entry->ico, folder.File(name).c_str()); }

    // A 64 x 32 picture: red, green over blue, white in its quarters.
    std::string WriteQuarterPicture(const std::string& name) {
        // Pixels are stored row by row, so (x, y) lies at y * 64 + x. Pixel (40, 20) is right of
        // 32 and below 16 and becomes white; (40, 5) becomes green. Four different colours let a
        // test tell each turn and mirroring apart.
        Pixels picture = Solid(64, 32, 0);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 64; ++x) {
                const bool right = x >= 32, bottom = y >= 16;
                picture.argb[y * 64 + x] = bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
            }
        }
        WritePng(folder.File(name), picture);
        return name;
    }

    // The template for a test's icons. Tests reuse it for several windows, changing position or
    // picture between them; later changes to a shown icon go to g_icons instead.
    std::unique_ptr<IconEntry> entry;
};



TEST_F(RenderTest, TransparentBackgroundNeedsTheLayeredCapability) {
    WritePng(folder.File("red.png"), Solid(32, 32, kRed));
    UsePicture("red.png");
    struct Case {
        bool transBack, layered, plate;
    };
    // The plate disappears only when the entry asks for it and layered windows are supported.
    // Asking without the support still draws a plate, as does the support without asking.
    const Case cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "transBack " << c.transBack << " layered " << c.layered);
        entry->transBack = c.transBack;
        g_plugin.layeredSupported = c.layered;
        const Pixels canvas = RenderEntry(*entry);
        ASSERT_EQ(canvas.width, 36);
        int outsideOpaque = 0, outsideClear = 0;
        for (int y = 0; y < 36; ++y) {
            for (int x = 0; x < 36; ++x) {
                // The picture covers columns and rows 2 to 33, since bevel and border take one
                // pixel each on either side. It must be red with or without a plate.
                const bool inPicture = x >= 2 && x < 34 && y >= 2 && y < 34;
                if (inPicture) {
                    EXPECT_COLOR(canvas.At(x, y), kRed, 3);
                } else {
                    outsideOpaque += AlphaOf(canvas.At(x, y)) == 255;
                    outsideClear += AlphaOf(canvas.At(x, y)) == 0;
                }
            }
        }
        // 1296 - 1024 = 272 pixels surround the picture. Demanding exactly that count makes a
        // single pixel of a plate left behind, or a single hole in one, fail the test.
        const int outside = 36 * 36 - 32 * 32;
        EXPECT_EQ(c.plate ? outsideOpaque : outsideClear, outside);
        if (c.plate) { EXPECT_COLOR(canvas.At(0, 18), kBorder, 3); }
    }
}

TEST_F(RenderTest, PlateGradientByTextureAndBorder) {
    // No picture: the missing file leaves the plate alone.
    struct Case {
        const char* texture;
        // A middle of 0 means that the centre is not compared, as for the vertical gradient, whose
        // centre is a blend of both colours. The elliptic one reaches its end colour in the
        // centre, so its top and bottom both show the start colour.
        uint32_t top, middle, bottom;  // down the middle column, inside the border
    };
    const Case cases[] = {
        {"Flat Gradient Vertical", kPlateStart, 0, kPlateEnd},
        {"Flat Gradient Elliptic", kPlateStart, kPlateEnd, kPlateStart},
        {"Flat Solid", kPlateStart, kPlateStart, kPlateStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texture);
        UseStyle(c.texture);
        const Pixels canvas = RenderEntry(*entry);
        // The rows next to the border are a pixel or two into the gradient.
        EXPECT_COLOR(canvas.At(18, 1), c.top, 24);
        EXPECT_COLOR(canvas.At(18, 34), c.bottom, 24);
        if (c.middle) { EXPECT_COLOR(canvas.At(18, 17), c.middle, 12); }
        for (const POINT& edge : {POINT{0, 18}, POINT{35, 18}, POINT{18, 0}, POINT{18, 35}}) {
            EXPECT_COLOR(canvas.At(edge.x, edge.y), kBorder, 3) << edge.x << "," << edge.y;
        }
    }
    // A vertical gradient changes down a column and not along a row.
    UseStyle("Flat Gradient Vertical");
    const Pixels canvas = RenderEntry(*entry);
    // Both points lie in row 10, so they may differ only by rounding.
    EXPECT_COLOR(canvas.At(5, 10), canvas.At(30, 10), 2);
    // Red runs from 0x20 to 0xE0, 192 levels over some 34 rows. Fifteen rows apart gives roughly
    // 85 levels, so a margin of 40 proves the gradient without depending on its exact steps.
    EXPECT_GT(RedOf(canvas.At(18, 25)), RedOf(canvas.At(18, 10)) + 40);
}

TEST_F(RenderTest, SaturationGreysByLuminanceAndHueFadesThePicture) {
    WritePng(folder.File("colour.png"), Solid(32, 32, 0xFFC86432u));  // 200, 100, 50
    UsePicture("colour.png");
    UseStyle("Flat Solid");
    // The weighted sum is 61.72 + 60.94 + 4.1 = 126.76; adding 0.5 before the cast rounds it to
    // 127. The expected grey is therefore 0xFF7F7F7F.
    const int grey = static_cast<int>(0.3086 * 200 + 0.6094 * 100 + 0.082 * 50 + 0.5);
    const uint32_t greyArgb = 0xFF000000u | grey << 16 | grey << 8 | grey;
    struct Case {
        int saturation, hue;
        uint32_t expected;
    };
    // Hue acts as the share of the plate in the blend: at 128 the picture weighs 127 and the plate
    // 128, out of 255. Red becomes (200 * 127 + 32 * 128) / 255 = 115, green 81 and blue 73. At 0
    // the picture is untouched, whatever the saturation made of it.
    const Case cases[] = {
        {255, 0, 0xFFC86432u},
        {0, 0, greyArgb},
        {255, 255, kPlateStart},  // gone: the plate shows through
        {255, 128, 0xFF000000u | ((200 * 127 + 0x20 * 128) / 255) << 16 |
                       ((100 * 127 + 0x40 * 128) / 255) << 8 | ((50 * 127 + 0x60 * 128) / 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "saturation " << c.saturation << " hue " << c.hue);
        entry->saturation = c.saturation;
        entry->hue = c.hue;
        const Pixels canvas = RenderEntry(*entry);
        EXPECT_COLOR(canvas.At(18, 18), c.expected, 4);
        EXPECT_COLOR(canvas.At(0, 18), kBorder, 3);  // the plate keeps its colours
    }
}

TEST_F(RenderTest, RotateFlipModesOfAWidePicture) {
    UsePicture(WriteQuarterPicture("quarters.png"));
    // Without a plate, a part of the square that the picture does not reach would stay clear. That
    // makes the opaque corners below proof that the wide picture was stretched.
    entry->transBack = 1;
    struct Case {
        int mode;
        uint32_t topLeft, topRight, bottomLeft, bottomRight;
    };
    // The rows must stay in the order of their modes, because the swap below finds its partner by
    // index: 12 - 5 = 7 and 12 - 7 = 5. Mode 1 is a clockwise quarter turn, which brings the blue
    // bottom left corner to the top left.
    const Case cases[] = {
        {0, kRed, kGreen, kBlue, kWhite},  {1, kBlue, kRed, kWhite, kGreen},
        {2, kWhite, kBlue, kGreen, kRed},  {3, kGreen, kWhite, kRed, kBlue},
        {4, kGreen, kRed, kWhite, kBlue},  {5, kRed, kBlue, kGreen, kWhite},
        {6, kBlue, kWhite, kRed, kGreen},  {7, kWhite, kGreen, kBlue, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        entry->rotateFlip = c.mode;
        const Pixels canvas = RenderEntry(*entry);
        // The quarters meet at 18 on the canvas. These points lie well inside each quarter, away
        // from the pixels that scaling blends along the seams.
        const uint32_t seen[4] = {canvas.At(9, 9), canvas.At(26, 9), canvas.At(9, 26), canvas.At(26, 26)};
        const Case* expected = &c;
        // Wine's GDI+ turns Rotate90FlipX and Rotate270FlipX the other way
        // round from the documented types; either is the mode handed through.
        const bool wineSwap = (c.mode == 5 || c.mode == 7) && ColorMatch(seen[0], cases[12 - c.mode].topLeft);
        // Once the top left corner has matched the partner's row, all four corners are held to
        // that row. A result that mixes the two modes still fails.
        if (wineSwap) expected = &cases[12 - c.mode];
        EXPECT_COLOR(seen[0], expected->topLeft, 3);
        EXPECT_COLOR(seen[1], expected->topRight, 3);
        EXPECT_COLOR(seen[2], expected->bottomLeft, 3);
        EXPECT_COLOR(seen[3], expected->bottomRight, 3);
        // Stretched to fill the square whatever the turned picture's shape.
        EXPECT_EQ(AlphaOf(canvas.At(2, 2)), 255);
        EXPECT_EQ(AlphaOf(canvas.At(33, 33)), 255);
    }
}

TEST_F(RenderTest, ImageEndingsAreTheLastFourCharacters) {
    WritePng(folder.File("Logo.PNG"), Solid(32, 32, kRed));
    WritePng(folder.File("logo.jpeg"), Solid(32, 32, kRed));
    entry->transBack = 1;
    struct Case {
        const char* name;
        PictureRoute route;
    };
    // Both files hold the same PNG data, so only the name can decide. The last four characters of
    // Logo.PNG are ".PNG", accepted in capitals; those of logo.jpeg are "jpeg", without the dot,
    // and match no picture ending.
    const Case cases[] = {{"Logo.PNG", PictureRoute::kImageFile}, {"logo.jpeg", PictureRoute::kNone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsePicture(c.name);
        PictureRoute route;
        const Pixels canvas = RenderEntry(*entry, &route);
        EXPECT_EQ(route, c.route);
        EXPECT_EQ(AlphaOf(canvas.At(18, 18)), c.route == PictureRoute::kNone ? 0 : 255);
    }
}

// What the command names when no picture is set: a picture file shows itself;
// a folder, a document and a program without an icon of its own show the
// shell's icon for them, never an empty plate.
TEST_F(RenderTest, NoPlateStandsEmptyForWhatTheCommandNames) {
    WritePng(folder.File("leaf.png"), Solid(32, 32, kRed));
    WriteTextFile(folder.File("notes.txt"), "text");
    // Plain text under a program's name: there is no icon in it to extract, so something other
    // than its own icon has to be shown.
    WriteTextFile(folder.File("noicon.exe"), "not a program");
    entry->transBack = 1;
    // With a picture set, the command would not be asked for one.
    entry->ico.Clear();
    struct Case {
        std::string cmd;
        bool red;
    } cases[] = {
        {folder.File("leaf.png"), true},
        {folder.File("notes.txt"), false},
        {folder.path, false},
        {folder.File("noicon.exe"), false},
        {folder.File("missing.doc"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        CopyText(entry->cmd, c.cmd.c_str());
        PictureRoute route;
        const Pixels canvas = RenderEntry(*entry, &route);
        EXPECT_NE(route, PictureRoute::kNone);
        int drawn = 0;
        for (int y = 2; y < 34; ++y) {
            for (int x = 2; x < 34; ++x) drawn += AlphaOf(canvas.At(x, y)) > 0;
        }
        // The shell's icons differ from system to system, so only the amount drawn is judged: more
        // than 128 of the 1024 pixels must have some alpha. With the plate left out, these can
        // only come from the picture.
        EXPECT_GT(drawn, 32 * 32 / 8);
        if (c.red) { EXPECT_COLOR(canvas.At(18, 18), kRed, 2); }
    }
}

// A 32-pixel icon image of one colour and alpha, with changes at single pixels.
IconImage IconWith(uint32_t argb) { return OpaqueIcon(32, argb); }

TEST_F(RenderTest, IconAlphaChoosesBetweenTheArgbViewAndTheMask) {
    entry->transBack = 1;

    IconImage translucentPixel = IconWith(kGreen);
    // One pixel with an alpha between 0 and 255 is enough to choose the ARGB view. It sits at (5,
    // 5) in the icon and so at (7, 7) on the canvas, where its alpha of 0x80 is looked for below.
    translucentPixel.picture.argb[5 * 32 + 5] = 0x8000FF00u;

    // Alpha here is only ever 0 or 255, which tells nothing that the mask does not, and the mask
    // route is expected. A true entry in the mask marks a transparent pixel, so both agree on the
    // left half.
    IconImage binaryAlpha = IconWith(kGreen);  // left half cleared by alpha and mask
    binaryAlpha.mask.assign(32 * 32, false);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 16; ++x) {
            binaryAlpha.picture.argb[y * 32 + x] = 0x0000FF00u;
            binaryAlpha.mask[y * 32 + x] = true;
        }
    }

    // Taken at its word, this alpha would make the whole icon invisible. The green right half can
    // appear only if the mask is followed instead.
    IconImage noAlpha = IconWith(0x0000FF00u);  // alpha bytes all 0: the mask decides
    noAlpha.mask.assign(32 * 32, false);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 16; ++x) noAlpha.mask[y * 32 + x] = true;
    }

    WriteIconFile(folder.File("translucent.ico"), {translucentPixel});
    WriteIconFile(folder.File("binary.ico"), {binaryAlpha});
    WriteIconFile(folder.File("noalpha.ico"), {noAlpha});

    UsePicture("translucent.ico");
    PictureRoute route;
    Pixels canvas = RenderEntry(*entry, &route);
    EXPECT_EQ(route, PictureRoute::kArgbView);
    EXPECT_NEAR(AlphaOf(canvas.At(7, 7)), 128, 4);
    EXPECT_COLOR(canvas.At(20, 20), kGreen, 3);

    // Icon columns 0 to 15 land on canvas columns 2 to 17, so x = 8 tests the cleared half and x =
    // 26 the green one.
    for (const char* name : {"binary.ico", "noalpha.ico"}) {
        SCOPED_TRACE(name);
        UsePicture(name);
        canvas = RenderEntry(*entry, &route);
        EXPECT_EQ(route, PictureRoute::kIconMask);
        EXPECT_EQ(AlphaOf(canvas.At(8, 18)), 0);
        EXPECT_COLOR(canvas.At(26, 18), kGreen, 3);
    }
}

TEST_F(RenderTest, ProgramIconsLargeOrSmallBySize) {
    // The shell's program and a program named by the command, both with a
    // 32-pixel red and a 16-pixel blue icon.
    ASSERT_TRUE(WriteProgramWithIcon(folder.File("korvane.exe"),
                                     {OpaqueIcon(32, kRed), OpaqueIcon(16, kBlue)}));
    ASSERT_TRUE(WriteProgramWithIcon(folder.File("Tool.EXE"),
                                     {OpaqueIcon(32, kRed), OpaqueIcon(16, kBlue)}));
    // The plugin's own commands take their icon from korvane.exe in this folder, so the path must
    // point at the program written above.
    Host().korvanePath = folder.path;
    entry->ico.Clear();
    entry->transBack = 1;
    struct Case {
        const char* cmd;
        int size;
        uint32_t colour;
    };
    const std::string tool = folder.File("Tool.EXE");
    // The two colours reveal which icon of the program was taken. Size 24 still takes the 32-pixel
    // red one and shrinks it; size 16 takes the blue one.
    const Case cases[] = {
        {"@Quillet About", 32, kRed}, {"@Quillet About", 24, kRed}, {"@Quillet About", 16, kBlue},
        {tool.c_str(), 32, kRed},     {tool.c_str(), 16, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cmd << " size " << c.size);
        CopyText(entry->cmd, c.cmd);
        entry->size = c.size;
        PictureRoute route;
        const Pixels canvas = RenderEntry(*entry, &route);
        EXPECT_NE(route, PictureRoute::kNone);
        // The canvas grows and shrinks with the entry's size, so its centre is worked out instead
        // of being fixed at 18.
        EXPECT_COLOR(canvas.At(canvas.width / 2, canvas.height / 2), c.colour, 3);
    }
}

TEST_F(RenderTest, EmptyDriveShowsTheSecondPicture) {
    WriteIconFile(folder.File("empty.ico"), {IconWith(kBlue)});
    WritePng(folder.File("full.png"), Solid(32, 32, kRed));
    CopyText(entry->secondIcon, folder.File("empty.ico").c_str());
    UsePicture("full.png");
    entry->transBack = 1;
    // The second picture stands in only while the drive is managed and holds no medium; setting
    // mediaPresent brings the first one back without any other change.
    entry->manageCdrom = 1;
    entry->mediaPresent = 0;
    EXPECT_COLOR(RenderEntry(*entry).At(18, 18), kBlue, 3);
    entry->mediaPresent = 1;
    EXPECT_COLOR(RenderEntry(*entry).At(18, 18), kRed, 3);
    // A second picture that is no icon file shows nothing.
    CopyText(entry->secondIcon, folder.File("full.png").c_str());
    // The first picture is still set and readable. An alpha of 0 shows that the failed second
    // picture does not fall back to it.
    entry->mediaPresent = 0;
    EXPECT_EQ(AlphaOf(RenderEntry(*entry).At(18, 18)), 0);
}

// The presented window, read back from the screen.
class PresentTest : public RenderTest {
protected:
    // The position is overwritten here, so one set on the entry beforehand has no effect;
    // PresentTest reads the screen at (200, 150) accordingly. The check is an EXPECT because
    // gtest's ASSERT macros return without a value and cannot be used in a function that returns a
    // handle.
    HWND Create() {
        entry->x = 200;
        entry->y = 150;
        EXPECT_TRUE(CreateIconWindow(*entry));
        PumpMessages();
        return g_icons.back().hwnd;
    }
};

TEST_F(PresentTest, LayeredUpdatePutsTheCanvasOnTheScreen) {
    WritePng(folder.File("red.png"), Solid(32, 32, kRed));
    UsePicture("red.png");
    UseStyle("Flat Solid");
    HWND window = Create();
    // The update places the window at the entry's position.
    g_icons.back().x = 220;
    g_icons.back().y = 160;
    PaintIcon(window, g_icons.back());
    PumpMessages();

    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 220);
    EXPECT_EQ(rect.top, 160);
    EXPECT_EQ(rect.right - rect.left, 36);
    EXPECT_EQ(rect.bottom - rect.top, 36);
    const Pixels screen = ReadScreen(RECT{220, 160, 256, 196});
    // The alpha read back from a screen says nothing about the icon, so it is forced to 255 before
    // the comparison with an opaque colour.
    EXPECT_COLOR(screen.At(18, 18) | 0xFF000000u, kRed, 3);
    EXPECT_COLOR(screen.At(0, 18) | 0xFF000000u, kBorder, 3);
    // Pixel (1, 1) lies between the border at 0 and the picture at 2, so it shows the bare plate.
    EXPECT_COLOR(screen.At(1, 1) | 0xFF000000u, kPlateStart, 3);
}

TEST_F(PresentTest, AKeptSurfacePresentsWhatABitmapMadeForThePaintPresents) {
    // Translucent, so that the alpha the update is given is premultiplied.
    WritePng(folder.File("half.png"), Solid(32, 32, 0x80FF0000u));
    UsePicture("half.png");
    entry->transBack = 1;
    UseStyle("Flat Solid");
    const HWND window = Create();
    EXPECT_EQ(KeptWindowSurfaces(), 1u);
    const RECT area{200, 150, 236, 186};
    PaintIcon(window, g_icons.back());
    const Pixels viaSurface = ReadScreen(area);
    // If the first paint had left black here, the later comparisons could succeed without an icon
    // on the screen.
    ASSERT_NE(viaSurface.At(18, 18) & 0xFFFFFFu, 0u);

    GdipBitmap canvas;
    Gdiplus::DllExports::GdipCreateBitmapFromScan0(36, 36, 0, PixelFormat32bppARGB, nullptr,
                                                   canvas.Put());
    {
        // The inner block releases the graphics object before the canvas is presented, so no
        // drawing is still attached to it.
        GdipGraphics graphics;
        Gdiplus::DllExports::GdipGetImageGraphicsContext(canvas.Get(), graphics.Put());
        DrawIconLayers(graphics.Get(), g_icons.back(), RECT{0, 0, 36, 36});
    }
    // A transparent canvas first, so that the comparison sees the second
    // present land.
    GdipBitmap blank;
    Gdiplus::DllExports::GdipCreateBitmapFromScan0(36, 36, 0, PixelFormat32bppARGB, nullptr,
                                                   blank.Put());
    ASSERT_TRUE(PresentCanvas(window, blank.Get(), 200, 150, false));
    // Waiting for the screen to change matters: the final comparison would otherwise be met at
    // once by the pixels of the first paint.
    ASSERT_TRUE(PumpUntil([&] { return ReadScreen(area).argb != viaSurface.argb; }));
    ASSERT_TRUE(PresentCanvas(window, canvas.Get(), 200, 150, false));
    EXPECT_TRUE(PumpUntil([&] { return ReadScreen(area).argb == viaSurface.argb; }));

    // A new edge gets a surface of its own, and the surface goes with its window.
    g_icons.back().size = 40;
    PaintIcon(window, g_icons.back());
    // The count stays at 1: the surface of the old edge is given up when the window gets one for
    // its new size, not kept beside it.
    EXPECT_EQ(KeptWindowSurfaces(), 1u);
    DeleteIcon(static_cast<unsigned>(g_icons.size() - 1));
    EXPECT_EQ(KeptWindowSurfaces(), 0u);
}

TEST_F(PresentTest, KeptSurfacesStayWithinTheirBoundsAndTheOthersStillShow) {
    WritePng(folder.File("red.png"), Solid(32, 32, kRed));
    UsePicture("red.png");
    UseStyle("Flat Solid");
    // One surface of 36 by 36 pixels at four bytes each takes 5184 bytes.
    constexpr std::size_t kSurfaceBytes = 36u * 36u * 4u;
    struct Bounds {
        const char* name;
        std::size_t count, bytes;
    };
    // Each row lets one limit bite while the other is far away. Two and a half surfaces are 12960
    // bytes: two take 10368 and fit, a third would need 15552. Both rows therefore stop at two.
    const Bounds bounds[] = {{"by count", 2, 100 * kSurfaceBytes},
                             {"by bytes", 100, 2 * kSurfaceBytes + kSurfaceBytes / 2}};
    for (const Bounds& bound : bounds) {
        SCOPED_TRACE(bound.name);
        SetKeptSurfaceBounds(bound.count, bound.bytes);
        const std::size_t before = g_icons.size();
        for (int i = 0; i < 3; ++i) {
            entry->x = 100 + 50 * i;
            entry->y = 100;
            ASSERT_TRUE(CreateIconWindow(*entry));
            PumpMessages();
            // The count runs 1, 2, 2: the third window finds no room, and neither of the earlier
            // surfaces is pushed out for it.
            EXPECT_EQ(KeptWindowSurfaces(), std::min<std::size_t>(static_cast<std::size_t>(i) + 1, 2));
        }
        // The one beyond the bounds is presented all the same.
        const RECT third{200, 100, 236, 136};
        EXPECT_TRUE(PumpUntil([&] { return ColorMatch(ReadScreen(third).At(18, 18) | 0xFF000000u, kRed, 3); }));
        // A window that goes makes room for the next paint of another.
        DeleteIcon(static_cast<unsigned>(before));
        // The deleted window was one of the two with a surface. The third does not take over the
        // room by itself; it gets a surface at its next paint, which follows.
        EXPECT_EQ(KeptWindowSurfaces(), 1u);
        PaintIcon(g_icons.back().hwnd, g_icons.back());
        EXPECT_EQ(KeptWindowSurfaces(), 2u);
        while (g_icons.size() > before) DeleteIcon(static_cast<unsigned>(g_icons.size() - 1));
        EXPECT_EQ(KeptWindowSurfaces(), 0u);
    }
    // The limits do not belong to a window, so the defaults are put back for the tests that
    // follow.
    SetKeptSurfaceBounds(kMostKeptSurfaces, kMostSurfaceBytes);
}

TEST_F(PresentTest, SlitIconLosesTheLayeredStyleEvenWithoutASlit) {
    entry->inSlit = 1;
    HWND window = Create();
    PaintIcon(window, g_icons.back());
    PumpMessages();
    // The whole extended style is compared, not a single bit, so any other flag left beside
    // WS_EX_TOOLWINDOW fails too.
    EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE), WS_EX_TOOLWINDOW);
    EXPECT_TRUE(IsWindow(window));
}


// The frame a paint presents beside the same icon drawn afresh with GDI+ and
// premultiplied: "" when every channel is within one level.
std::string FrameDifference(const std::vector<uint32_t>& frame, const Pixels& fresh) {
    // The loop below indexes both by the same number, so unequal sizes are reported first.
    if (frame.size() != fresh.argb.size()) {
        return "sizes " + std::to_string(frame.size()) + " and " + std::to_string(fresh.argb.size());
    }
    for (std::size_t i = 0; i < frame.size(); ++i) {
        // The fresh canvas holds straight alpha while the frame is premultiplied. A
        // half-transparent red 0x80FF0000 has to be compared as 0x80800000.
        const uint32_t expected = Premultiplied(fresh.argb[i]);
        for (int shift = 0; shift < 32; shift += 8) {
            // Each channel becomes an int before the subtraction; unsigned values would wrap when
            // the frame's channel is the smaller one, and a gap of -1 would look enormous.
            const int gap = static_cast<int>((frame[i] >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF);
            if (std::abs(gap) > 1) {
                return "pixel (" + std::to_string(i % fresh.width) + ", " + std::to_string(i / fresh.width) +
                       ") " + ArgbText(frame[i]) + " for " + ArgbText(expected);
            }
        }
    }
    return "";
}

class FrameTest : public PresentTest {
protected:
    // A test may stop in the middle with an icon hovered or keeping switched off. Both are reset
    // before the base class takes the plugin down.
    void TearDown() override {
        SetPictureKeeping(true);
        SetHoveredIcon(nullptr);
        PresentTest::TearDown();
    }

    // The icon's frame composed twice (the first composing, the second from
    // what the first kept), each beside the fresh drawing.
    void ExpectFramesAsFresh(HWND window) {
        // The reference picture is drawn with keeping off, so it cannot come from the layers under
        // test. Keeping is on again before the first composing. The entry is taken from the end of
        // g_icons, so the window passed in must be the last one created.
        SetPictureKeeping(false);
        const Pixels fresh = RenderEntry(g_icons.back());
        SetPictureKeeping(true);
        for (const char* pass : {"composing", "reusing"}) {
            SCOPED_TRACE(pass);
            std::vector<uint32_t> frame;
            // A failed assertion leaves only this helper; the calling test goes on with its next
            // case.
            ASSERT_TRUE(ComposeIconFrame(window, g_icons.back(), frame));
            EXPECT_EQ(FrameDifference(frame, fresh), "");
        }
    }

    // Half-transparent stripes across an opaque picture, so that the
    // picture's own alpha meets the plate and the wash.
    void WriteStripedPicture(const std::string& name, uint32_t colour) {
        Pixels picture = Solid(32, 32, colour);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // Later rules override earlier ones. Pixel (4, 16) meets the first, since 20 % 5
                // is 0, and then the second, since 64 % 7 is 1, and ends as 0x30102030. Pixel (1,
                // 4) is on a stripe too but lies in the left margin and ends clear.
                if ((x + y) % 5 == 0) picture.argb[y * 32 + x] = 0x80FFFFFFu;
                if ((x * y) % 7 == 1) picture.argb[y * 32 + x] = 0x30102030u;
                if (x < 3 || y > 28) picture.argb[y * 32 + x] = 0;
            }
        }
        WritePng(folder.File(name), picture);
    }
};

TEST_F(FrameTest, AKeptFrameIsTheFreshPaintWithinOneLevel) {
    WriteStripedPicture("striped.png", 0xFFC03010u);
    UsePicture("striped.png");
    struct Case {
        const char* name;
        const char* texture;
        bool transBack, hovered, caption;
    };
    // The rows combine plate, hover and caption because each adds a layer to the blend, and
    // rounding in one layer carries into the next.
    const Case cases[] = {
        {"on a gradient plate", "Flat Gradient Vertical", false, false, false},
        {"on a solid plate", "Flat Solid", false, false, false},
        {"without a plate", "Flat Solid", true, false, false},
        {"hovered on a plate", "Flat Gradient Vertical", false, true, false},
        {"hovered without a plate", "Flat Solid", true, true, false},
        {"captioned", "Flat Gradient Vertical", false, false, true},
        {"captioned without a plate", "Flat Solid", true, false, true},
        {"captioned and hovered", "Flat Gradient Vertical", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseStyle(c.texture);
        entry->transBack = c.transBack;
        entry->captionDisplay = c.caption ? 1 : 0;
        entry->size = 48;
        CopyText(entry->caption, "Frame");
        CopyText(entry->captionFont, "Arial");
        entry->captionSize = 11;
        entry->rectDisp = 1;
        const HWND window = Create();
        if (c.hovered) SetHoveredIcon(window);
        ExpectFramesAsFresh(window);
        // The hover is taken back before its window goes, so the next row starts with no icon
        // hovered.
        SetHoveredIcon(nullptr);
        DeleteIcon(static_cast<unsigned>(g_icons.size() - 1));
    }
}

TEST_F(FrameTest, AKeptFrameFollowsEachChangeOfWhatItIsComposedFrom) {
    WriteStripedPicture("striped.png", 0xFFC03010u);
    UsePicture("striped.png");
    CopyText(entry->caption, "Frame");
    CopyText(entry->captionFont, "Arial");
    entry->captionSize = 11;
    const HWND window = Create();
    ExpectFramesAsFresh(window);
    // A reference into g_icons: it holds as long as no icon is added or removed, and this test
    // does neither after this point.
    IconEntry& shown = g_icons.back();
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    // The changes build on one another and their order matters: hiding a text needs the caption
    // shown earlier, and several rows undo the one before. The rewritten picture keeps its name
    // and size and changes only its contents, so recognising a picture by its name alone would
    // show the old colours.
    const Change changes[] = {
        {"the style's colours", [&] { UseStyle("Flat Solid"); }},
        {"the plate left out", [&] { shown.transBack = 1; }},
        {"the plate back", [&] { shown.transBack = 0; }},
        {"a caption shown", [&] { shown.captionDisplay = 1; }},
        {"the caption's text", [&] { CopyText(shown.caption, "Other"); }},
        {"the caption's rectangle", [&] { shown.rectDisp = 1; }},
        {"the style, under a caption", [&] { UseStyle("Flat Gradient Vertical"); }},
        {"the caption turned", [&] { shown.captionAngle = 30; }},
        {"turned and hovered", [&] { SetHoveredIcon(window); }},
        {"turned, no longer hovered", [&] { SetHoveredIcon(nullptr); }},
        {"straight again", [&] { shown.captionAngle = 0; }},
        {"no text, a rectangle", [&] { CopyText(shown.caption, ""); }},
        {"no text, no rectangle", [&] { shown.rectDisp = 0; }},
        {"no text, hovered", [&] { SetHoveredIcon(window); }},
        {"no text, no longer hovered", [&] { SetHoveredIcon(nullptr); }},
        {"text again", [&] { CopyText(shown.caption, "Back"); }},
        {"the caption hidden", [&] { shown.captionDisplay = 0; }},
        {"the picture's saturation", [&] { shown.saturation = 40; }},
        {"the picture turned", [&] { shown.rotateFlip = 1; }},
        {"the picture file rewritten", [&] { WriteStripedPicture("striped.png", 0xFF10C030u); }},
        {"another picture", [&] {
             WritePng(folder.File("blue.png"), Solid(32, 32, kBlue));
             CopyText(shown.ico, folder.File("blue.png").c_str());
         }},
        {"hovered", [&] { SetHoveredIcon(window); }},
        {"no longer hovered", [&] { SetHoveredIcon(nullptr); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        ExpectFramesAsFresh(window);
    }
    // A frame composed again opens no file.
    ResetPictureFilesOpened();
    std::vector<uint32_t> frame;
    ASSERT_TRUE(ComposeIconFrame(window, shown, frame));
    // Hovering alters the frame but not the picture under it, so both switches must be served from
    // what is kept. The counter was reset after the last change had been composed.
    SetHoveredIcon(window);
    ASSERT_TRUE(ComposeIconFrame(window, shown, frame));
    SetHoveredIcon(nullptr);
    ASSERT_TRUE(ComposeIconFrame(window, shown, frame));
    EXPECT_EQ(PictureFilesOpened(), 0u);
}

TEST_F(FrameTest, ACaptionLayerGoesWithTheLastFrameThatShowsIt) {
    WritePng(folder.File("red.png"), Solid(32, 32, kRed));
    UsePicture("red.png");
    CopyText(entry->caption, "First");
    CopyText(entry->captionFont, "Arial");
    entry->captionSize = 11;
    entry->rectDisp = 1;
    entry->captionDisplay = 1;
    const HWND one = Create();
    std::vector<uint32_t> frame;
    // A caption changed many times leaves only the one shown.
    for (int i = 0; i < 20; ++i) {
        CopyText(g_icons.back().caption, ("Caption " + std::to_string(i)).c_str());
        ASSERT_TRUE(ComposeIconFrame(one, g_icons.back(), frame));
        // Composing with a new text lets go of the caption shown before, so the count does not
        // climb towards 20.
        ASSERT_EQ(KeptCaptionCount(), 1u) << i;
    }
    // Two icons of one caption share it; it stays while either shows it.
    *entry = g_icons.back();
    entry->x += 60;
    const HWND two = Create();
    ASSERT_TRUE(ComposeIconFrame(two, g_icons.back(), frame));
    EXPECT_EQ(KeptCaptionCount(), 1u);
    CopyText(g_icons.back().caption, "Second");
    ASSERT_TRUE(ComposeIconFrame(two, g_icons.back(), frame));
    // Only the second icon changed its text; the first still holds the caption they shared, so
    // both are kept.
    EXPECT_EQ(KeptCaptionCount(), 2u);
    // A caption no longer drawn, and a window that goes, let theirs go.
    g_icons.back().rectDisp = 0;
    // With neither text nor rectangle there is nothing to draw, and the icon holds no caption
    // although captionDisplay is still set.
    CopyText(g_icons.back().caption, "");
    ASSERT_TRUE(ComposeIconFrame(two, g_icons.back(), frame));
    EXPECT_EQ(KeptCaptionCount(), 1u);
    // Index 0 is the first window, the last one still showing a caption.
    DeleteIcon(0);
    EXPECT_EQ(KeptCaptionCount(), 0u);
}

TEST_F(FrameTest, IconsOfOneEdgeShareWhatPresentsThemAndEachShowsItsOwn) {
    const uint32_t colours[] = {kRed, kGreen, kBlue, kWhite, kMagenta};
    UseStyle("Flat Solid");
    std::vector<HWND> windows;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "colour" + std::to_string(i) + ".png";
        WritePng(folder.File(name), Solid(32, 32, colours[i]));
        UsePicture(name);
        // Steps of 50 leave 14 pixels between squares 36 wide, so no icon covers the sample point
        // of another.
        entry->x = 100 + 50 * i;
        entry->y = 300;
        ASSERT_TRUE(CreateIconWindow(*entry));
        windows.push_back(g_icons.back().hwnd);
    }
    PumpMessages();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const RECT area{100 + 50 * i, 300, 136 + 50 * i, 336};
        EXPECT_TRUE(PumpUntil([&] { return ColorMatch(ReadScreen(area).At(18, 18) | 0xFF000000u, colours[i], 3); }));
    }
    // Sharing stops at the surfaces: each of the five windows has one of its own, even though
    // their edges are equal.
    EXPECT_EQ(KeptWindowSurfaces(), windows.size());
}

// Icons on the desktop are composed from the shared layers as they are
// presented: no window keeps a frame of its own, and each caption is kept as
// the part of its square it covers.
class LayeredFrameTest : public FrameTest {
protected:
    // The budget applies to captions of any icon, so it goes back to its default before the next
    // test.
    void TearDown() override {
        SetKeptCaptionBudget(kMostCaptionBytes);
        FrameTest::TearDown();
    }

    // Prepares the entry for the next window to be created; icons already shown keep their
    // captions.
    void Caption(const char* text) {
        CopyText(entry->caption, text);
        CopyText(entry->captionFont, "Arial");
        entry->captionSize = 11;
        entry->rectDisp = 1;
        entry->captionDisplay = 1;
    }

    HWND CreateAt(int x, int y) {
        entry->x = x;
        entry->y = y;
        EXPECT_TRUE(CreateIconWindow(*entry));
        PumpMessages();
        return g_icons.back().hwnd;
    }

    // The frames of the icon as fresh, and its screen as its frame shows.
    void ExpectShownAsFresh(std::size_t index) {
        SCOPED_TRACE(testing::Message() << "icon " << index);
        // Unlike ExpectFramesAsFresh, this takes any icon by its index, so a test with several
        // windows can check each in turn.
        const IconEntry shown = g_icons[index];
        SetPictureKeeping(false);
        const Pixels fresh = RenderEntry(shown);
        SetPictureKeeping(true);
        for (const char* pass : {"composing", "reusing"}) {
            SCOPED_TRACE(pass);
            std::vector<uint32_t> frame;
            ASSERT_TRUE(ComposeIconFrame(shown.hwnd, shown, frame));
            EXPECT_EQ(FrameDifference(frame, fresh), "");
        }
    }

    static constexpr std::size_t kSquareBytes = 36u * 36u * 4u;
};

TEST_F(LayeredFrameTest, DesktopIconsKeepNoFrameOfTheirOwnAndShowTheirLayers) {
    const uint32_t colours[] = {kRed, kGreen, kBlue};
    UseStyle("Flat Solid");
    for (int i = 0; i < 3; ++i) {
        const std::string name = "colour" + std::to_string(i) + ".png";
        WritePng(folder.File(name), Solid(32, 32, colours[i]));
        UsePicture(name);
        Caption(("Icon " + std::to_string(i)).c_str());
        CreateAt(100 + 50 * i, 300);
    }
    EXPECT_EQ(KeptWindowSurfaces(), 3u);
    EXPECT_EQ(KeptPictureCount(), 3u);
    EXPECT_EQ(KeptPictureBytes(), 0u) << "no frame is kept";
    EXPECT_EQ(KeptCaptionCount(), 3u);
    // The limits apply to the three captions together: more than nothing, and less than 3 * 5184 /
    // 4 = 3888 bytes. That is one byte for each pixel of three full squares, so captions kept
    // whole or with four bytes a pixel would exceed it.
    EXPECT_GT(KeptCaptionBytes(), 0u);
    // A band of the square, one byte a pixel: a caption of one colour over a
    // rectangle of another has few colours between them.
    EXPECT_LT(KeptCaptionBytes(), 3 * kSquareBytes / 4) << "a caption keeps the band it covers, by a palette";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RECT area{100 + 50 * i, 300, 136 + 50 * i, 336};
        // Above the caption, the picture.
        EXPECT_TRUE(PumpUntil([&] { return ColorMatch(ReadScreen(area).At(18, 8) | 0xFF000000u, colours[i], 3); }));
    }
    // Hovered and back: each present composes what a fresh paint draws, and
    // the hover keeps nothing either.
    for (std::size_t i = 0; i < 3; ++i) {
        // Setting the hovered icon does not paint, so each switch is followed by a paint before
        // the frames are compared.
        SetHoveredIcon(g_icons[i].hwnd);
        PaintIcon(g_icons[i].hwnd, g_icons[i]);
        ExpectShownAsFresh(i);
        SetHoveredIcon(nullptr);
        PaintIcon(g_icons[i].hwnd, g_icons[i]);
        ExpectShownAsFresh(i);
    }
    EXPECT_EQ(KeptPictureBytes(), 0u);
    ResetPictureFilesOpened();
    for (std::size_t i = 0; i < 3; ++i) PaintIcon(g_icons[i].hwnd, g_icons[i]);
    EXPECT_EQ(PictureFilesOpened(), 0u);
}

TEST_F(LayeredFrameTest, ACaptionBeyondTheBudgetLeavesItsWindowAWholeFrame) {
    WriteStripedPicture("striped.png", 0xFFC03010u);
    UsePicture("striped.png");
    Caption("Budget");
    // What one caption takes, kept.
    const HWND probe = CreateAt(100, 300);
    ASSERT_EQ(KeptCaptionCount(), 1u);
    // The budgets below are set around this measured size, because it depends on the font and
    // cannot be written down as a number.
    const std::size_t captionBytes = KeptCaptionBytes();
    ASSERT_GT(captionBytes, 0u);
    ASSERT_LT(captionBytes, kSquareBytes);
    DeleteIcon(static_cast<unsigned>(g_icons.size() - 1));
    ASSERT_FALSE(IsWindow(probe));
    ASSERT_EQ(KeptCaptionCount(), 0u);
    struct Case {
        const char* name;
        std::size_t budget;
        bool kept;
    };
    // The budget is inclusive: a caption exactly as large as the budget is kept, and one byte less
    // is enough to refuse it.
    const Case cases[] = {
        {"one byte short", captionBytes - 1, false},
        {"exactly", captionBytes, true},
        {"one byte over", captionBytes + 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Creating the window already presents it, so the budget has to be in force beforehand.
        SetKeptCaptionBudget(c.budget);
        CreateAt(100, 300);
        const IconEntry& shown = g_icons.back();
        PaintIcon(shown.hwnd, shown);
        EXPECT_EQ(KeptCaptionCount(), c.kept ? 1u : 0u);
        EXPECT_EQ(KeptPictureCount(), 1u);
        // With the caption refused, the window keeps its finished frame instead, 36 * 36 * 4 =
        // 5184 bytes, and so need not draw the text at each paint. With the caption kept, the
        // frame can be composed from layers and no bytes are spent on it.
        EXPECT_EQ(KeptPictureBytes(), c.kept ? 0u : kSquareBytes) << "the frame kept whole";
        ExpectShownAsFresh(g_icons.size() - 1);
        // Kept either way: a repaint opens nothing.
        ResetPictureFilesOpened();
        PaintIcon(shown.hwnd, shown);
        EXPECT_EQ(PictureFilesOpened(), 0u);
        // Hovered, the frame is composed for the paint and the whole one stays.
        SetHoveredIcon(shown.hwnd);
        ExpectShownAsFresh(g_icons.size() - 1);
        SetHoveredIcon(nullptr);
        EXPECT_EQ(KeptPictureBytes(), c.kept ? 0u : kSquareBytes);
        DeleteIcon(static_cast<unsigned>(g_icons.size() - 1));
        // Nothing may stay behind, or the next budget would be measured against leftovers.
        EXPECT_EQ(KeptPictureBytes(), 0u);
        EXPECT_EQ(KeptCaptionCount(), 0u);
    }
}

TEST_F(LayeredFrameTest, CaptionsBeyondTheBudgetGoOldestFirstAndAreDrawnAgainWhenShown) {
    WriteStripedPicture("striped.png", 0xFFC03010u);
    UsePicture("striped.png");
    Caption("One");
    CreateAt(100, 300);
    // The three texts have three letters each, so their captions take about the same space and
    // this one can stand for all of them.
    const std::size_t oneCaption = KeptCaptionBytes();
    // Room for two captions of about that size.
    SetKeptCaptionBudget(2 * oneCaption + oneCaption / 2);
    Caption("Two");
    CreateAt(150, 300);
    Caption("Six");
    CreateAt(200, 300);
    // Two captions fit into two and a half times the measured size and a third does not, so the
    // first one had to go.
    EXPECT_EQ(KeptCaptionCount(), 2u);
    EXPECT_LE(KeptCaptionBytes(), 2 * oneCaption + oneCaption / 2);
    // Each icon still shows its own caption; the one shown now is kept again.
    for (std::size_t i = 0; i < 3; ++i) {
        // The first icon's caption was dropped above. Composing its frame draws the caption again,
        // and the limit of two must hold even as that pushes out another.
        ExpectShownAsFresh(i);
        EXPECT_LE(KeptCaptionCount(), 2u);
    }
    // Each caption fits the budget by itself, so dropping older ones makes room and no window
    // falls back to keeping a whole frame.
    EXPECT_EQ(KeptPictureBytes(), 0u);
}

}  // namespace
