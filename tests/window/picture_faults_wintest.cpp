// A picture file that changes between paints: deleted, emptied, cut short or
// filled with junk. Every paint reads the file afresh, so the next paint shows
// the plate and the caption without the picture, and a picture put back shows
// again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "support/plugin_fixture.h"
#include "support/render_support.h"

namespace {

// The picture, the plate and the caption box have colours far apart, so a match within a tolerance
// of 8 can't take one for another.
constexpr uint32_t kPicture = 0xFFE01010u;  // the picture: red
constexpr uint32_t kPlate = 0xFF204060u;    // the flat plate
constexpr uint32_t kCaptionBox = 0xFF10C010u;

class PictureFaultTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // The plate colour here is the RGB part of kPlate. The style is written before Start(), so
        // the plugin starts with it in place.
        WriteStyle("toolbar.button: Flat Solid\ntoolbar.button.color: #204060\n"
                   "bevelWidth: 1\nborderWidth: 1\n");
        // If this fails, entry stays null, but gtest does not run a test body after a fatal
        // failure in SetUp.
        ASSERT_EQ(Start(), 0);
        entry = std::make_unique<IconEntry>();
        entry->size = 32;
        entry->saturation = 255;
        CopyText(entry->cmd, "@Quillet About");
        CopyText(entry->caption, "Quill");
        CopyText(entry->captionFont, "Arial");
        entry->captionSize = 9;
        entry->captionWeight = 40;
        entry->captionDisplay = 2;  // top
        entry->rectDisp = 1;
        entry->typeRectColor = 0;
        // Red and blue are both 0x10, so the value reads the same with either of them in the low
        // byte.
        entry->rectColor = 0x10C010u;  // the shell colour of kCaptionBox
    }

    // The centre of the picture square, below the caption at the top.
    static uint32_t PictureCentre(const Pixels& pixels) { return pixels.At(18, 26); }

    // Searching the whole render for the box's colour spares the test from knowing where the
    // caption text lands.
    static int CaptionBoxPixels(const Pixels& pixels) {
        int count = 0;
        for (uint32_t argb : pixels.argb) count += ColorMatch(argb, kCaptionBox, 8) ? 1 : 0;
        return count;
    }

    std::unique_ptr<IconEntry> entry;
};

struct Source {
    const char* file;
    std::function<void(const std::string&)> write;
};

struct Fault {
    const char* name;
    std::function<void(const std::string&)> apply;
};

// Each round goes intact, broken, intact on one path with entry->ico unchanged, so a picture kept
// from an earlier paint would show red where the plate is due. PNG and icon files both run because
// SelectPictureSource gives them different kinds.
TEST_F(PictureFaultTest, BrokenPictureLeavesPlateAndCaptionAndComesBack) {
    const Source sources[] = {
        {"picture.png", [](const std::string& path) { WritePng(path, Solid(32, 32, kPicture)); }},
        {"picture.ico",
         [](const std::string& path) { WriteIconFile(path, {OpaqueIcon(32, kPicture)}); }},
    };
    const Fault faults[] = {
        {"deleted", [](const std::string& path) { DeleteFileA(path.c_str()); }},
        {"emptied", [](const std::string& path) { WriteBinaryFile(path, {}); }},
        {"cut short",
         [](const std::string& path) {
             // The bytes are read before the write that replaces them. The first third, rounded
             // down, is kept, so the file still begins properly and then ends too soon.
             const std::string text = ReadTextFile(path);
             WriteBinaryFile(path, std::vector<unsigned char>(text.begin(), text.begin() + text.size() / 3));
         }},
        {"junk",
         [](const std::string& path) {
             std::vector<unsigned char> junk(4096);
             // A fixed seed gives the same junk in every run. The unsigned product wraps, and bits
             // 16 to 23 become the byte.
             unsigned seed = 12345;
             for (unsigned char& byte : junk) {
                 seed = seed * 1103515245u + 12345u;
                 byte = static_cast<unsigned char>(seed >> 16);
             }
             WriteBinaryFile(path, junk);
         }},
    };
    for (const Source& source : sources) {
        const std::string path = folder.File(source.file);
        CopyText(entry->ico, path.c_str());
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(source.file) + ", " + fault.name);
            source.write(path);
            // Red must show first; otherwise a plate after the fault could just mean that the
            // picture was not drawn at all.
            const uint32_t before = PictureCentre(RenderEntry(*entry));
            EXPECT_PRED3(ColorMatch, before, kPicture, 8) << ArgbText(before);

            fault.apply(path);
            const Pixels broken = RenderEntry(*entry);
            EXPECT_PRED3(ColorMatch, PictureCentre(broken), kPlate, 8) << ArgbText(PictureCentre(broken));
            // The plate alone could pass the check above, so this one proves that the caption was
            // still drawn.
            EXPECT_GT(CaptionBoxPixels(broken), 20);

            source.write(path);
            const uint32_t again = PictureCentre(RenderEntry(*entry));
            EXPECT_PRED3(ColorMatch, again, kPicture, 8) << ArgbText(again);
        }
    }
}

}  // namespace
