#include "window/image_decode_win.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_host.h"
#include "window/picture_cache_win.h"

namespace {

// A PNG of 3 x 2 pixels, RGBA: red, green, blue; white, black, red at half alpha.
const std::vector<unsigned char> kPng3x2 = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9D, 0x74, 0x66,
    0x1A, 0x00, 0x00, 0x00, 0x18, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
    0x1F, 0x0C, 0x19, 0xFE, 0x03, 0x49, 0x20, 0x60, 0x00, 0xB3, 0x18, 0x1A, 0x00, 0xA4, 0xF5, 0x0C,
    0x75, 0x42, 0xB5, 0xA2, 0x56, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60,
    0x82};
// A GIF of one red pixel: its header states the screen's size, not the
// frame's, so the file is opened by its decoder at once.
const std::vector<unsigned char> kGif1x1 = {
    'G', 'I', 'F', '8', '9', 'a', 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    WriteTextFile(path, std::string(bytes.begin(), bytes.end()));
}

// A 24-bit BMP of 2 x 2, rows from the bottom: blue, green below; red, white above.
std::vector<unsigned char> Bmp2x2() {
    std::vector<unsigned char> bytes(54 + 16, 0);
    auto put32 = [&bytes](std::size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    bytes[26] = 1;
    bytes[28] = 24;
    const unsigned char rows[16] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0,  // blue, green, padding
                                    0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};  // red, white, padding
    std::copy(rows, rows + 16, bytes.begin() + 54);
    return bytes;
}

uint32_t At(const DecodedImage& image, unsigned x, unsigned y) { return image.pixels[y * image.width + x]; }

class ImageDecode : public ::testing::Test {
protected:
    TempFolder folder;
};

TEST_F(ImageDecode, DecodesEachFormatAtItsOwnSize) {
    const std::string png = folder.File("three.png"), bmp = folder.File("two.bmp"), gif = folder.File("one.gif");
    WriteBytes(png, kPng3x2);
    WriteBytes(bmp, Bmp2x2());
    WriteBytes(gif, kGif1x1);
    struct Case {
        const char* label;
        std::string path;
        unsigned width, height;
        std::vector<uint32_t> pixels;  // ARGB, rows from the top
    };
    const Case cases[] = {
        {"PNG", png, 3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0x80FF0000}},
        {"BMP", bmp, 2, 2, {0xFFFF0000, 0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00}},
        {"GIF", gif, 1, 1, {0xFFFF0000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ImageFile file(c.path.c_str());
        ASSERT_TRUE(file.Opened());
        EXPECT_EQ(file.Width(), c.width);
        EXPECT_EQ(file.Height(), c.height);
        DecodedImage image;
        ASSERT_TRUE(file.Decode(c.width, c.height, image));
        ASSERT_EQ(image.pixels.size(), c.pixels.size());
        for (std::size_t i = 0; i < c.pixels.size(); ++i) {
            EXPECT_EQ(image.pixels[i], c.pixels[i]) << "pixel " << i;
        }
    }
}

TEST_F(ImageDecode, ScalesWhileDecodingAfterTheHeaderAlone) {
    const std::string png = folder.File("three.png");
    WriteBytes(png, kPng3x2);
    ImageFile file(png.c_str());
    ASSERT_TRUE(file.Opened());
    DecodedImage image;
    ASSERT_TRUE(file.Decode(6, 4, image));
    EXPECT_EQ(image.width, 6u);
    EXPECT_EQ(image.height, 4u);
    EXPECT_EQ(At(image, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(image, 5, 0), 0xFF0000FFu);
    // And again, at its own size, from the same opened file.
    ASSERT_TRUE(file.Decode(3, 2, image));
    EXPECT_EQ(At(image, 1, 0), 0xFF00FF00u);
}

// A file whose header states a size but whose picture is broken shows that
// size until it is decoded, and then nothing: it is never drawn as something.
TEST_F(ImageDecode, ABrokenPictureBehindAGoodHeaderFailsToDecode) {
    struct Case {
        const char* label;
        std::vector<unsigned char> bytes;
        unsigned width, height;
    };
    std::vector<unsigned char> cutPng(kPng3x2.begin(), kPng3x2.begin() + 33);  // IHDR whole, no IDAT
    std::vector<unsigned char> garbledPng = kPng3x2;
    for (std::size_t i = 41; i < 65; ++i) garbledPng[i] = 0x5A;  // the compressed rows
    std::vector<unsigned char> cutBmp = Bmp2x2();
    cutBmp.resize(30);
    const Case cases[] = {{"a PNG cut after its header", cutPng, 3, 2},
                          {"a PNG with its rows garbled", garbledPng, 3, 2},
                          {"a BMP cut after the sides of its header", cutBmp, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = folder.File("broken.pic");
        WriteBytes(path, c.bytes);
        ImageFile file(path.c_str());
        ASSERT_TRUE(file.Opened());
        EXPECT_EQ(file.Width(), c.width);
        EXPECT_EQ(file.Height(), c.height);
        DecodedImage image;
        EXPECT_FALSE(file.Decode(file.Width(), file.Height(), image));
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_FALSE(file.Opened());
    }
}

TEST_F(ImageDecode, OpensNothingFromWhatIsNoPicture) {
    const std::string text = folder.File("notes.png"), empty = folder.File("empty.png");
    WriteTextFile(text, "not a picture at all, only words");
    WriteTextFile(empty, "");
    for (const std::string& path : {text, empty, folder.File("missing.png"), folder.path}) {
        SCOPED_TRACE(path);
        ImageFile file(path.c_str());
        EXPECT_FALSE(file.Opened());
        DecodedImage image;
        EXPECT_FALSE(file.Decode(1, 1, image));
    }
}

// Each opening counts once, however many decodes follow; and the file is
// held shared, so that an editor may write it meanwhile.
TEST_F(ImageDecode, CountsOneOpeningAndLeavesTheFileToOthers) {
    const std::string png = folder.File("three.png");
    WriteBytes(png, kPng3x2);
    ResetPictureFilesOpened();
    {
        ImageFile file(png.c_str());
        DecodedImage image;
        ASSERT_TRUE(file.Decode(3, 2, image));
        ASSERT_TRUE(file.Decode(1, 1, image));
        HANDLE writer = CreateFileA(png.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(writer, INVALID_HANDLE_VALUE);
        if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    }
    EXPECT_EQ(PictureFilesOpened(), 1u);
}

bool ApartmentJoinedByNoOne() {
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(joined)) CoUninitialize();
    return joined == S_OK;
}

bool DecodesThree(const std::string& png) {
    ImageFile file(png.c_str());
    DecodedImage image;
    return file.Decode(3, 2, image) && image.pixels.size() == 6 && image.pixels[1] == 0xFF00FF00u;
}

// A factory kept for one thread serves its files; every other thread makes
// its own; released, it leaves the thread's apartment as it found it.
TEST_F(ImageDecode, AKeptFactoryServesItsThreadAndLeavesNoApartmentBehind) {
    const std::string png = folder.File("three.png");
    WriteBytes(png, kPng3x2);
    ASSERT_TRUE(ApartmentJoinedByNoOne()) << "the test thread starts outside any apartment";
    KeepImagingFactoryOnThisThread();
    EXPECT_TRUE(DecodesThree(png));
    EXPECT_TRUE(DecodesThree(png)) << "the second file, from the kept factory";
    bool elsewhere = false;
    std::thread other([&] { elsewhere = DecodesThree(png); });
    other.join();
    EXPECT_TRUE(elsewhere);
    // Kept again: the earlier one goes first.
    KeepImagingFactoryOnThisThread();
    EXPECT_TRUE(DecodesThree(png));
    ReleaseKeptImagingFactory();
    EXPECT_TRUE(ApartmentJoinedByNoOne());
    EXPECT_TRUE(DecodesThree(png)) << "without a kept factory";
    ReleaseKeptImagingFactory();  // a second release does nothing
    EXPECT_TRUE(ApartmentJoinedByNoOne());
}

// Kept on a thread that is in the multi-threaded apartment, it works there
// and leaves that apartment to its thread.
TEST_F(ImageDecode, AKeptFactoryTakesTheApartmentItsThreadIsIn) {
    const std::string png = folder.File("three.png");
    WriteBytes(png, kPng3x2);
    bool decoded = false, stillJoined = false;
    std::thread worker([&] {
        if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return;
        KeepImagingFactoryOnThisThread();
        decoded = DecodesThree(png);
        ReleaseKeptImagingFactory();
        // Still in its own apartment: joining the other kind is refused.
        stillJoined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) == RPC_E_CHANGED_MODE;
        CoUninitialize();
    });
    worker.join();
    EXPECT_TRUE(decoded);
    EXPECT_TRUE(stillJoined);
}

}  // namespace
