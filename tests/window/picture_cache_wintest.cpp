// Kept pictures and plates under Wine: a paint from what is kept gives the
// very pixels of a paint that draws everything afresh, for every source and
// rotate/flip mode; a changed file shows at the next paint; nothing keeps a
// file open; and what is kept goes with its icon, with a style read and at
// unload.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "icons/icon_set_win.h"
#include "icons/style_win.h"
#include "rc_store.h"
#include "state/plugin_state.h"
#include "support/command_fixture.h"
#include "support/plugin_fixture.h"
#include "support/render_support.h"
#include "support/styled_fixture.h"
#include "window/hover_win.h"
#include "window/picture_cache_win.h"
#include "window/render_win.h"

namespace {

// The cache only uses the handle as a name; no window is needed behind it.
const HWND kWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5150));

// A picture with colour, alpha and edges everywhere, so that scaling,
// turning and effects each change pixels: a colour ramp with a translucent
// band and a transparent corner.
Pixels RampPicture(int width, int height, uint32_t tint) {
    Pixels picture = Solid(width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t red = static_cast<uint32_t>(x * 255 / (width - 1));
            const uint32_t green = static_cast<uint32_t>(y * 255 / (height - 1));
            uint32_t alpha = 255;
            if (x + y < width / 4) alpha = 0;
            else if (x > width / 2 && x < width / 2 + 4) alpha = 96;
            picture.argb[static_cast<size_t>(y) * width + x] =
                alpha << 24 | red << 16 | green << 8 | (tint & 0xFF);
        }
    }
    return picture;
}

// An opaque icon image whose left quarter is cleared by its mask.
IconImage MaskedIcon(int edge, uint32_t argb) {
    IconImage image = OpaqueIcon(edge, argb);
    image.mask.assign(static_cast<size_t>(edge) * edge, false);
    for (int y = 0; y < edge; ++y) {
        for (int x = 0; x < edge / 4; ++x) image.mask[static_cast<size_t>(y) * edge + x] = true;
    }
    for (int i = 0; i < edge; ++i) image.picture.argb[static_cast<size_t>(i) * edge + i] = 0xFFFFFFFFu;
    return image;
}

// Where the two canvases differ: the count of pixels, the first one and the
// largest difference in any channel.
std::string Difference(const Pixels& actual, const Pixels& expected) {
    if (actual.width != expected.width || actual.height != expected.height) return "sizes differ";
    int count = 0, largest = 0;
    std::string first;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const uint32_t a = actual.At(x, y), e = expected.At(x, y);
            if (a == e) continue;
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((e >> shift) & 0xFF);
                largest = std::max(largest, d < 0 ? -d : d);
            }
            if (count++ == 0) {
                first = "(" + std::to_string(x) + "," + std::to_string(y) + ") " + ArgbText(a) +
                        " instead of " + ArgbText(e);
            }
        }
    }
    return count == 0 ? "" : std::to_string(count) + " pixels differ by up to " +
                                 std::to_string(largest) + ", first " + first;
}

void SetWriteTime(const std::string& path, uint64_t time) {
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    FILETIME written{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
}

uint64_t WriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32 |
           data.ftLastWriteTime.dwLowDateTime;
}

// Bevel 1 and border 1: a picture of size 48 sits at (2, 2) on a 52-pixel canvas.
class PictureCacheTest : public StyledPluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        WriteStyle(Style("Flat Gradient Vertical"));
        ASSERT_EQ(Start(), 0);
        entry = std::make_unique<IconEntry>();
        entry->hwnd = kWindow;
        entry->size = 48;
        entry->saturation = 255;
        CopyText(entry->cmd, "@Quillet About");
    }

    void TearDown() override {
        SetPictureKeeping(true);
        SetKeptCanvasBudget(kMostKeptCanvasBytes);
        SetKeptLayerBudget(kMostKeptLayerBytes);
        SetHoveredIcon(nullptr);
        PluginTest::TearDown();
    }

    void UsePicture(const std::string& path) { CopyText(entry->ico, path.c_str()); }

    // The entry drawn afresh, then twice from what is kept: the paint that
    // prepares the picture and the one that reuses it give the same pixels
    // and the same route.
    void ExpectKeptAsFresh() {
        SetPictureKeeping(false);
        PictureRoute freshRoute = PictureRoute::kNone;
        const Pixels fresh = RenderEntry(*entry, &freshRoute);
        SetPictureKeeping(true);
        for (const char* pass : {"preparing", "reusing"}) {
            SCOPED_TRACE(pass);
            PictureRoute route = PictureRoute::kNone;
            const Pixels kept = RenderEntry(*entry, &route);
            EXPECT_EQ(route, freshRoute);
            EXPECT_EQ(Difference(kept, fresh), "");
        }
    }

    std::unique_ptr<IconEntry> entry;
};

TEST_F(PictureCacheTest, KeptPaintMatchesAFreshPaintForEverySourceModeAndEffect) {
    // Every source, with pictures that GDI+ must scale (64 x 40 and 32-pixel
    // icons into 48) or that come at the drawn size already.
    WritePng(folder.File("wide.png"), RampPicture(64, 40, 0x40));
    WritePng(folder.File("exact.png"), RampPicture(48, 48, 0xC0));
    IconImage translucent{RampPicture(32, 32, 0x80), {}};
    WriteIconFile(folder.File("translucent.ico"), {translucent});
    WriteIconFile(folder.File("masked.ico"), {MaskedIcon(32, 0xFF2080F0u)});
    ASSERT_TRUE(WriteProgramWithIcon(folder.File("tool.exe"), {translucent, MaskedIcon(16, 0xFF00FF00u)}));
    ASSERT_TRUE(WriteProgramWithIcon(folder.File("korvane.exe"), {MaskedIcon(32, 0xFFF08020u)}));
    Host().korvanePath = folder.path;

    struct Source {
        const char* name;
        std::string ico, cmd, secondIcon;
        PictureRoute route;
    };
    const Source sources[] = {
        {"scaled png", folder.File("wide.png"), "@Quillet About", "", PictureRoute::kImageFile},
        {"png at its size", folder.File("exact.png"), "@Quillet About", "", PictureRoute::kImageFile},
        {"icon file with alpha", folder.File("translucent.ico"), "", "", PictureRoute::kArgbView},
        {"icon file with a mask", folder.File("masked.ico"), "", "", PictureRoute::kIconMask},
        {"first icon of the file", folder.File("tool.exe"), "", "", PictureRoute::kArgbView},
        {"program of the command", "", folder.File("tool.exe"), "", PictureRoute::kArgbView},
        {"the shell's program", "", "@Quillet About", "", PictureRoute::kIconMask},
        {"empty drive", folder.File("wide.png"), "D:\\", folder.File("masked.ico"), PictureRoute::kIconMask},
    };
    struct Effect {
        int saturation, hue;
    };
    const Effect effects[] = {{255, 0}, {0, 0}, {400, 0}, {255, 128}, {90, 200}};
    for (const Source& source : sources) {
        CopyText(entry->ico, source.ico.c_str());
        CopyText(entry->cmd, source.cmd.c_str());
        CopyText(entry->secondIcon, source.secondIcon.c_str());
        entry->manageCdrom = !source.secondIcon.empty();
        for (int mode = 0; mode < 8; ++mode) {
            for (const Effect& effect : effects) {
                SCOPED_TRACE(testing::Message() << source.name << ", mode " << mode << ", saturation "
                                                << effect.saturation << ", hue " << effect.hue);
                entry->rotateFlip = mode;
                entry->saturation = effect.saturation;
                entry->hue = effect.hue;
                ExpectKeptAsFresh();
                PictureRoute route = PictureRoute::kNone;
                RenderEntry(*entry, &route);
                EXPECT_EQ(route, source.route);
            }
        }
    }
    // One window, one kept picture, whatever it showed in between.
    EXPECT_EQ(KeptPictureCount(), 1u);
}

TEST_F(PictureCacheTest, KeptPlateMatchesAFreshPlateForEachTextureAndStyleChange) {
    entry->ico.Clear();
    CopyText(entry->cmd, "@Quillet About");  // no shell program: the plate alone
    for (const char* texture : {"Flat Gradient Vertical", "Raised Gradient Horizontal",
                                "Flat Gradient Diagonal", "Flat Gradient CrossDiagonal",
                                "Flat Gradient Elliptic", "Flat Gradient Pyramid", "Flat Solid"}) {
        SCOPED_TRACE(texture);
        UseStyle(texture);
        EXPECT_EQ(KeptPlateCount(), 0u) << "a style read drops every plate";
        ExpectKeptAsFresh();
        EXPECT_EQ(KeptPlateCount(), 1u);
    }
    // The hover wash lies between the plate and the picture, with and without
    // the plate.
    WritePng(folder.File("hover.png"), RampPicture(40, 40, 0x80));
    UsePicture(folder.File("hover.png"));
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent back" : "plate");
        entry->transBack = transparent;
        for (const HWND hovered : {kWindow, static_cast<HWND>(nullptr), kWindow}) {
            SetHoveredIcon(hovered);
            ExpectKeptAsFresh();
        }
    }
    SetHoveredIcon(nullptr);
    entry->transBack = 0;
    entry->ico.Clear();
    // A style changed without a read, and another edge, are other plates.
    g_style.borderColor = 0x0000FF;
    g_style.borderWidth = 3;
    ExpectKeptAsFresh();
    entry->size = 20;
    ExpectKeptAsFresh();
    EXPECT_EQ(KeptPlateCount(), 3u);
}

TEST_F(PictureCacheTest, ChangedFileShowsAtTheNextPaint) {
    struct Kind {
        const char* file;
        void (*write)(const std::string& path, uint32_t colour);
    };
    const Kind kinds[] = {
        {"picture.png", [](const std::string& path, uint32_t colour) { WritePng(path, Solid(40, 40, colour)); }},
        {"picture.ico",
         [](const std::string& path, uint32_t colour) { WriteIconFile(path, {OpaqueIcon(32, colour)}); }},
        {"picture.exe",
         [](const std::string& path, uint32_t colour) {
             ASSERT_TRUE(WriteProgramWithIcon(path, {OpaqueIcon(32, colour)}));
         }},
    };
    constexpr uint32_t kRed = 0xFFE01010u, kBlue = 0xFF1010E0u;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.file);
        const std::string path = folder.File(kind.file);
        UsePicture(path);
        kind.write(path, kRed);
        ExpectKeptAsFresh();
        const uint64_t written = WriteTime(path);

        // The same bytes' count and the same time: the kept picture is used
        // as it was prepared, and the file is not read again.
        kind.write(path, kBlue);
        SetWriteTime(path, written);
        EXPECT_PRED3(ColorMatch, RenderEntry(*entry).At(26, 26), kRed, 8);
        // A second later the new picture shows.
        SetWriteTime(path, written + 10000000u);
        EXPECT_PRED3(ColorMatch, RenderEntry(*entry).At(26, 26), kBlue, 8);
        ExpectKeptAsFresh();

        struct Change {
            const char* name;
            std::vector<unsigned char> bytes;  // written in place of the file; none: deleted
            bool deleted;
        };
        const Change changes[] = {{"deleted", {}, true},
                                  {"emptied", {}, false},
                                  {"junk", std::vector<unsigned char>(3000, 0x5A), false}};
        for (const Change& change : changes) {
            SCOPED_TRACE(change.name);
            if (change.deleted) {
                ASSERT_TRUE(DeleteFileA(path.c_str()));
            } else {
                WriteBinaryFile(path, change.bytes);
            }
            ExpectKeptAsFresh();
            EXPECT_EQ(AlphaOf(RenderEntry(*entry).At(26, 26)), 255) << "the plate stays";
            kind.write(path, kRed);
            ExpectKeptAsFresh();
            EXPECT_PRED3(ColorMatch, RenderEntry(*entry).At(26, 26), kRed, 8);
        }
    }
}

TEST_F(PictureCacheTest, KeptPicturesHoldNoFileOpen) {
    WritePng(folder.File("open.png"), Solid(40, 40, 0xFF808080u));
    WriteIconFile(folder.File("open.ico"), {OpaqueIcon(32, 0xFF808080u)});
    ASSERT_TRUE(WriteProgramWithIcon(folder.File("open.exe"), {OpaqueIcon(32, 0xFF808080u)}));
    for (const char* name : {"open.png", "open.ico", "open.exe"}) {
        SCOPED_TRACE(name);
        const std::string path = folder.File(name);
        UsePicture(path);
        PictureRoute route = PictureRoute::kNone;
        RenderEntry(*entry, &route);
        ASSERT_NE(route, PictureRoute::kNone);
        HANDLE alone = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(alone, INVALID_HANDLE_VALUE) << "opened without sharing";
        if (alone != INVALID_HANDLE_VALUE) CloseHandle(alone);
        EXPECT_TRUE(DeleteFileA(path.c_str()));
    }
}

TEST_F(PictureCacheTest, CountsEveryPictureFileOpenedAndNoneForAKeptPaint) {
    WritePng(folder.File("count.png"), Solid(40, 40, 0xFF808080u));
    WriteIconFile(folder.File("count.ico"), {OpaqueIcon(32, 0xFF808080u)});
    ASSERT_TRUE(WriteProgramWithIcon(folder.File("count.exe"), {OpaqueIcon(32, 0xFF808080u)}));
    struct Case {
        const char* name;
        std::string ico;
        std::uint64_t firstPaint;  // the program's head is checked before its icon is extracted
    };
    const Case cases[] = {{"png", folder.File("count.png"), 1},
                          {"icon file", folder.File("count.ico"), 1},
                          {"program", folder.File("count.exe"), 2},
                          {"missing png", folder.File("missing.png"), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsePicture(c.ico);
        ForgetAllPictures();
        ResetPictureFilesOpened();
        EXPECT_EQ(PictureFilesOpened(), 0u);
        RenderEntry(*entry);
        EXPECT_EQ(PictureFilesOpened(), c.firstPaint);
        RenderEntry(*entry);
        EXPECT_EQ(PictureFilesOpened(), c.firstPaint) << "a kept paint opens nothing";
        SetPictureKeeping(false);
        RenderEntry(*entry);
        EXPECT_EQ(PictureFilesOpened(), 2 * c.firstPaint) << "a fresh paint opens it again";
        SetPictureKeeping(true);
    }
}

TEST_F(PictureCacheTest, SystemIconsAreKeptUntilTheSystemsIconsMayHaveChanged) {
    WriteTextFile(folder.File("notes.txt"), "text");
    WritePng(folder.File("kept.png"), Solid(40, 40, 0xFF808080u));
    UsePicture(folder.File("kept.png"));
    RenderEntry(*entry);
    EXPECT_EQ(KeptPictureCount(), 1u);
    // The same icon turned into a document: the system's icon for it is
    // kept in place of the picture.
    entry->ico.Clear();
    CopyText(entry->cmd, folder.File("notes.txt").c_str());
    ExpectKeptAsFresh();
    EXPECT_EQ(KeptPictureCount(), 1u);
    EXPECT_EQ(KeptLayerCount(), 1u) << "the picture no window shows went";

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"the system's settings", [] { ForgetSystemIcons(); }},
        {"a style read", [this] { UseStyle("Flat Gradient Vertical"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        ResetPictureFilesOpened();
        RenderEntry(*entry);
        EXPECT_EQ(PictureFilesOpened(), 0u) << "kept";
        change.apply();
        RenderEntry(*entry);
        EXPECT_GT(PictureFilesOpened(), 0u) << "looked up again";
        const std::uint64_t afterLookup = PictureFilesOpened();
        RenderEntry(*entry);
        EXPECT_EQ(PictureFilesOpened(), afterLookup) << "and kept again";
        ExpectKeptAsFresh();
    }
    // A paint for no window keeps nothing.
    ForgetAllPictures();
    entry->hwnd = nullptr;
    UsePicture(folder.File("kept.png"));
    RenderEntry(*entry);
    EXPECT_EQ(KeptPictureCount(), 0u);
    EXPECT_EQ(KeptLayerCount(), 0u);
}

TEST_F(PictureCacheTest, HoverAndStyleChangesOpenNoPictureFile) {
    WritePng(folder.File("hover.png"), RampPicture(40, 40, 0x80));
    UsePicture(folder.File("hover.png"));
    RenderEntry(*entry);
    ResetPictureFilesOpened();
    const Pixels plain = RenderEntry(*entry);
    for (int pair = 0; pair < 1000; ++pair) {
        SetHoveredIcon(kWindow);
        RenderEntry(*entry);
        SetHoveredIcon(nullptr);
        RenderEntry(*entry);
    }
    EXPECT_EQ(PictureFilesOpened(), 0u) << "1,000 hover enter and leave pairs";
    EXPECT_EQ(Difference(RenderEntry(*entry), plain), "") << "the wash is never kept";
    SetHoveredIcon(kWindow);
    const Pixels washed = RenderEntry(*entry);
    EXPECT_NE(Difference(washed, plain), "");
    SetHoveredIcon(nullptr);

    // Another plate under the same picture: the plate changes, the picture's
    // pixels stay, and nothing is opened.
    const int plateX = 49, plateY = 49, pictureX = 12, pictureY = 40;  // an opaque part of the picture
    UseStyle("Flat Solid");
    const Pixels restyled = RenderEntry(*entry);
    EXPECT_EQ(PictureFilesOpened(), 0u) << "a style change";
    EXPECT_NE(restyled.At(plateX, plateY), plain.At(plateX, plateY));
    EXPECT_EQ(restyled.At(pictureX, pictureY), plain.At(pictureX, pictureY));
    ExpectKeptAsFresh();
    for (const HWND hovered : {kWindow, static_cast<HWND>(nullptr)}) {
        SetHoveredIcon(hovered);
        ExpectKeptAsFresh();
    }
}

TEST_F(PictureCacheTest, IconsShowingOnePictureShareItsOneDecode) {
    WritePng(folder.File("shared.png"), RampPicture(40, 40, 0x80));
    UsePicture(folder.File("shared.png"));
    ResetPictureFilesOpened();
    const Pixels first = RenderEntry(*entry);
    for (uintptr_t i = 1; i < 100; ++i) {
        entry->hwnd = reinterpret_cast<HWND>(0x2000 + 4 * i);
        EXPECT_EQ(Difference(RenderEntry(*entry), first), "");
    }
    EXPECT_EQ(PictureFilesOpened(), 1u) << "100 icons showing one picture";
    EXPECT_EQ(KeptLayerCount(), 1u);
    EXPECT_EQ(KeptPictureCount(), 100u);

    // Another effect is another picture; the last icon that shows a picture
    // takes it along.
    entry->saturation = 0;
    RenderEntry(*entry);
    EXPECT_EQ(PictureFilesOpened(), 2u);
    EXPECT_EQ(KeptLayerCount(), 2u);
    for (uintptr_t i = 1; i < 99; ++i) ForgetPicture(reinterpret_cast<HWND>(0x2000 + 4 * i));
    EXPECT_EQ(KeptLayerCount(), 2u);
    ForgetPicture(kWindow);
    EXPECT_EQ(KeptLayerCount(), 1u);

    // A changed file is decoded again, once for all.
    SetWriteTime(folder.File("shared.png"), WriteTime(folder.File("shared.png")) + 10000000u);
    ResetPictureFilesOpened();
    entry->hwnd = kWindow;
    RenderEntry(*entry);
    entry->hwnd = reinterpret_cast<HWND>(0x2000 + 4 * 7);
    RenderEntry(*entry);
    EXPECT_EQ(PictureFilesOpened(), 1u);
}

TEST_F(PictureCacheTest, PicturesThatComeOutTheSameAreKeptOnce) {
    // Two files of the same picture, a third of another, and the first again
    // with an effect that changes it.
    WritePng(folder.File("one.png"), RampPicture(48, 48, 0x80));
    WritePng(folder.File("same.png"), RampPicture(48, 48, 0x80));
    WritePng(folder.File("other.png"), RampPicture(48, 48, 0x20));
    const std::size_t layerBytes = 52u * 52u * 4u;
    struct Step {
        const char* name;
        std::string picture;
        int saturation;
        uintptr_t window;
        std::size_t layers, pixelBytes;
    };
    const Step steps[] = {
        {"one picture", folder.File("one.png"), 255, 0x3000, 1, layerBytes},
        {"the same picture in another file", folder.File("same.png"), 255, 0x3004, 2, layerBytes},
        {"another picture", folder.File("other.png"), 255, 0x3008, 3, 2 * layerBytes},
        {"the first greyed", folder.File("one.png"), 0, 0x300C, 4, 3 * layerBytes},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        UsePicture(step.picture);
        entry->saturation = step.saturation;
        entry->hwnd = reinterpret_cast<HWND>(step.window);
        ExpectKeptAsFresh();
        EXPECT_EQ(KeptLayerCount(), step.layers);
        EXPECT_EQ(KeptLayerBytes(), step.layers * layerBytes) << "each counts against the budget";
        EXPECT_EQ(KeptLayerPixelBytes(), step.pixelBytes);
    }
    // The copy stays while a layer holds it.
    ForgetPicture(reinterpret_cast<HWND>(0x3000));
    EXPECT_EQ(KeptLayerCount(), 3u);
    EXPECT_EQ(KeptLayerPixelBytes(), 3 * layerBytes);
    ForgetPicture(reinterpret_cast<HWND>(0x3004));
    EXPECT_EQ(KeptLayerPixelBytes(), 2 * layerBytes);
    // A picture drawn again after its copy went is kept again, and once.
    for (uintptr_t window : {0x3000u, 0x3004u}) {
        UsePicture(window == 0x3000u ? folder.File("one.png") : folder.File("same.png"));
        entry->saturation = 255;
        entry->hwnd = reinterpret_cast<HWND>(window);
        RenderEntry(*entry);
    }
    EXPECT_EQ(KeptLayerCount(), 4u);
    EXPECT_EQ(KeptLayerPixelBytes(), 3 * layerBytes);
    ForgetAllPictures();
    EXPECT_EQ(KeptLayerPixelBytes(), 0u);
}

TEST_F(PictureCacheTest, SharedPicturesStayWithinTheirBudget) {
    WritePng(folder.File("ramp.png"), RampPicture(64, 64, 0x40));
    UsePicture(folder.File("ramp.png"));
    entry->size = 64;
    const std::size_t layerBytes = 68u * 68u * 4u;
    const std::size_t fitting = 3;
    SetKeptLayerBudget(fitting * layerBytes + layerBytes / 2);
    for (std::size_t i = 0; i <= fitting; ++i) {
        SCOPED_TRACE(i);
        entry->hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000 + 4 * i));
        entry->hue = static_cast<int>(i);
        RenderEntry(*entry);
        EXPECT_EQ(KeptLayerCount(), std::min(i + 1, fitting));
    }
    EXPECT_EQ(KeptLayerBytes(), fitting * layerBytes);
    // The picture that does not fit is drawn, and drawn right.
    ExpectKeptAsFresh();
    EXPECT_EQ(KeptLayerCount(), fitting);
    SetKeptLayerBudget(kMostKeptLayerBytes);
}

bool WorkerIdle() { return PicturesBeingDrawnElsewhere() == 0; }

TEST_F(PictureCacheTest, LargePicturesShowThePlateFirstThenThePictureDrawnElsewhere) {
    constexpr uint32_t kRed = 0xFFE01010u;
    WritePng(folder.File("large.png"), Solid(1200, 900, kRed));
    WritePng(folder.File("small.png"), Solid(40, 40, kRed));
    // A small picture in a file of more than 256 KB: decoders stop at the
    // image's end.
    WritePng(folder.File("padded.png"), Solid(40, 40, kRed));
    {
        HANDLE file = CreateFileA(folder.File("padded.png").c_str(), FILE_APPEND_DATA, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        const std::vector<char> padding(300u << 10, 0);
        DWORD written = 0;
        WriteFile(file, padding.data(), static_cast<DWORD>(padding.size()), &written, nullptr);
        CloseHandle(file);
    }
    struct Case {
        const char* name;
        std::string picture;
        int size;
        int centre;
        std::uint64_t opened;  // opened here for its size first, or not at all here
    };
    const Case cases[] = {{"a large picture drawn small", folder.File("large.png"), 48, 26, 2},
                          {"a small file drawn large", folder.File("small.png"), 300, 150, 1},
                          {"a large file", folder.File("padded.png"), 48, 26, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetAllPictures();
        UsePicture(c.picture);
        entry->size = c.size;
        ResetPictureFilesOpened();
        // The first window shows its plate at once. The worker may be done
        // before a later one is drawn (on a busy machine a small picture is):
        // that window and every one after it show the picture.
        bool pictureShown = false;
        for (uintptr_t i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            entry->hwnd = reinterpret_cast<HWND>(0x3000 + 4 * i);
            PictureRoute route = PictureRoute::kImageFile;
            const Pixels first = RenderEntry(*entry, &route);
            const uint32_t centre = first.At(c.centre, c.centre);
            const bool showsPicture = route != PictureRoute::kNone;
            if (i == 0) {
                EXPECT_FALSE(showsPicture) << "drawn here at once";
            }
            if (pictureShown) {
                EXPECT_TRUE(showsPicture) << "the picture went again";
            }
            pictureShown = pictureShown || showsPicture;
            EXPECT_EQ(AlphaOf(centre), 255);
            if (showsPicture) {
                EXPECT_EQ(route, PictureRoute::kImageFile);
                EXPECT_PRED3(ColorMatch, centre, kRed, 8) << ArgbText(centre);
            } else {
                EXPECT_FALSE(ColorMatch(centre, kRed, 8)) << "the plate";
            }
        }
        ASSERT_TRUE(PumpUntil(WorkerIdle));
        AdoptDecodedPictures();
        EXPECT_EQ(PictureFilesOpened(), c.opened);
        EXPECT_EQ(KeptLayerCount(), 1u);
        PictureRoute route = PictureRoute::kNone;
        EXPECT_PRED3(ColorMatch, RenderEntry(*entry, &route).At(c.centre, c.centre), kRed, 8);
        EXPECT_EQ(route, PictureRoute::kImageFile);
        // Drawn here, afresh, the very same pixels.
        ExpectKeptAsFresh();
    }
}

TEST_F(PictureCacheTest, APictureDrawnElsewhereForAWindowThatWentIsDropped) {
    WritePng(folder.File("large.png"), RampPicture(1000, 700, 0x40));
    UsePicture(folder.File("large.png"));
    RenderEntry(*entry);
    ForgetPicture(kWindow);  // as when its window is destroyed
    ASSERT_TRUE(PumpUntil(WorkerIdle));
    AdoptDecodedPictures();
    EXPECT_EQ(KeptLayerCount(), 0u);
    EXPECT_EQ(KeptPictureCount(), 0u);

    // Taken back but never painted: it goes with the window too.
    RenderEntry(*entry);
    ASSERT_TRUE(PumpUntil(WorkerIdle));
    AdoptDecodedPictures();
    EXPECT_EQ(KeptLayerCount(), 1u);
    ForgetPicture(kWindow);
    EXPECT_EQ(KeptLayerCount(), 0u);

    // An unload while the worker draws waits for it and keeps nothing.
    RenderEntry(*entry);
    ReleasePictureCache();
    EXPECT_EQ(PicturesBeingDrawnElsewhere(), 0u);
    AdoptDecodedPictures();
    EXPECT_EQ(KeptLayerCount(), 0u);
    PictureRoute route = PictureRoute::kImageFile;
    RenderEntry(*entry, &route);
    EXPECT_EQ(route, PictureRoute::kNone) << "the worker starts again";
    ASSERT_TRUE(PumpUntil(WorkerIdle));
}

TEST_F(PictureCacheTest, KeptCanvasesStayWithinTheirBudget) {
    WritePng(folder.File("ramp.png"), RampPicture(64, 64, 0x40));
    UsePicture(folder.File("ramp.png"));
    entry->size = 64;
    const std::size_t canvasBytes = 68u * 68u * 4u;
    const std::size_t fitting = 5;
    SetKeptCanvasBudget(fitting * canvasBytes + canvasBytes / 2);
    for (std::size_t i = 0; i <= fitting; ++i) {
        entry->hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000 + 4 * i));
        RenderEntry(*entry);
    }
    EXPECT_EQ(KeptPictureCount(), fitting);
    EXPECT_EQ(KeptPictureBytes(), fitting * canvasBytes);
    // The icon that does not fit is drawn, and drawn right.
    ExpectKeptAsFresh();
    EXPECT_EQ(KeptPictureCount(), fitting);
    // A smaller picture for a kept window frees its room.
    entry->hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
    entry->size = 48;
    RenderEntry(*entry);
    EXPECT_EQ(KeptPictureBytes(), (fitting - 1) * canvasBytes + 52u * 52u * 4u);
    ForgetPicture(entry->hwnd);
    EXPECT_EQ(KeptPictureBytes(), (fitting - 1) * canvasBytes);
}

// Icon windows painted through their window procedure.
class PictureCacheLifetime : public CommandTest {};

TEST_F(PictureCacheLifetime, IconWindowsShowALargePictureWhenItIsReady) {
    WritePng(folder.File("large.png"), Solid(1100, 1100, 0xFF3060C0u));
    WriteSettings("");
    ASSERT_EQ(Start(), 0);
    for (int i = 0; i < 3; ++i) {
        IconEntry icon = SampleEntry(i);
        CopyText(icon.ico, folder.File("large.png").c_str());
        ASSERT_TRUE(CreateIconWindow(icon));
    }
    PumpUntil([] { return PicturesBeingDrawnElsewhere() > 0; });
    // One icon goes while its picture is drawn.
    Broadcast("@Quillet DelIcon 1");
    // The others are repainted with it when it comes, and keep their canvases.
    EXPECT_TRUE(PumpUntil([] { return KeptPictureCount() == 2u && PicturesBeingDrawnElsewhere() == 0; }));
    EXPECT_EQ(KeptLayerCount(), 1u);
    Stop();
    EXPECT_EQ(KeptLayerCount(), 0u);
}

TEST_F(PictureCacheLifetime, KeptPicturesGoWithTheirIconsAndAtUnload) {
    WritePng(folder.File("icon.png"), Solid(32, 32, 0xFF3060C0u));
    WriteSettings("");
    ASSERT_EQ(Start(), 0);
    for (int i = 0; i < 3; ++i) {
        IconEntry icon = SampleEntry(i);
        CopyText(icon.ico, folder.File("icon.png").c_str());
        ASSERT_TRUE(CreateIconWindow(icon));
    }
    PumpMessages();
    EXPECT_EQ(KeptPictureCount(), 3u);
    EXPECT_GE(KeptPlateCount(), 1u);

    Broadcast("@Quillet DelIcon 1");
    EXPECT_EQ(KeptPictureCount(), 2u);

    RewriteStyle("bevelWidth: 2\nborderWidth: 1\n");
    SendMessageA(g_plugin.controllerWindow, HOST_RECONFIGURE, 0, 0);
    PumpMessages();
    EXPECT_EQ(KeptPlateCount(), 1u) << "the old plates went with the style read";

    Broadcast("@Quillet RC Read");
    EXPECT_EQ(KeptPictureCount(), 0u);
    IconEntry icon = SampleEntry(7);
    CopyText(icon.ico, folder.File("icon.png").c_str());
    ASSERT_TRUE(CreateIconWindow(icon));
    PumpMessages();
    EXPECT_GE(KeptPictureCount(), 1u);

    Stop();
    EXPECT_EQ(KeptPictureCount(), 0u);
    EXPECT_EQ(KeptPlateCount(), 0u);
}

}  // namespace
