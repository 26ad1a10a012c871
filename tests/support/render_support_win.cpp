/*
 * Builds icons and pictures as raw bytes, writes them to PNG, icon or program files, and reads
 * drawn or on-screen pixels back into Pixels. IconImageBytes makes the body of one image, which
 * IconFileBytes and WriteProgramWithIcon each put behind a directory of their own: entries in a
 * file end in a 32-bit offset, entries in a program in a 16-bit resource id. GDI+ must be running
 * for WritePng and RenderEntry, and RenderEntry takes its edge from g_style, so the style has to
 * be in place before it is called.
 */
#include "support/render_support.h"

#include <gdiplus.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "common/win32_guards_win.h"
#include "icons/icon_geometry.h"
#include "state/plugin_state.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

const CLSID kPngEncoder = {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};

// Low byte first, as icon files and resources need it: 0x1234 is stored as 34 12. Bits above the
// sixteenth are dropped.
void Put16(std::vector<unsigned char>& bytes, unsigned value) {
    bytes.push_back(static_cast<unsigned char>(value));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
}
void Put32(std::vector<unsigned char>& bytes, uint32_t value) {
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// The image as an icon resource holds it: a header of double height, the
// colours bottom-up (blue, green, red, alpha), then the mask bottom-up.
std::vector<unsigned char> IconImageBytes(const IconImage& image) {
    const int width = image.picture.width, height = image.picture.height;
    std::vector<unsigned char> bytes;
    // The header's own size: three 4-byte fields, two 2-byte fields and the six zero fields below
    // make 12 + 4 + 24 = 40.
    Put32(bytes, 40);
    Put32(bytes, static_cast<uint32_t>(width));
    // The height counts the colour rows and the mask rows together, so an icon 32 pixels high is
    // stored as 64.
    Put32(bytes, static_cast<uint32_t>(height * 2));
    Put16(bytes, 1);
    Put16(bytes, 32);
    for (int i = 0; i < 6; ++i) Put32(bytes, 0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) Put32(bytes, image.picture.At(x, y));
    }
    // Mask rows hold one bit per pixel and are padded to a multiple of four bytes: a width of 48
    // needs 6 bytes but takes (79 / 32) * 4 = 8.
    const int maskRowBytes = ((width + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::vector<unsigned char> row(maskRowBytes, 0);
        for (int x = 0; x < width; ++x) {
            if (!image.mask.empty() && image.mask[static_cast<size_t>(y) * width + x]) {
                // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x80 >> 2 = 0x20
                // in byte 1.
                row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
            }
        }
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    return bytes;
}

}  // namespace

bool ColorMatch(uint32_t actual, uint32_t expected, int tolerance) {
    // Goes through blue, green, red and then alpha, so a difference in alpha alone also fails the
    // match.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) return false;
    }
    return true;
}

std::string ArgbText(uint32_t argb) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(argb));
    return text;
}

Pixels Solid(int width, int height, uint32_t argb) {
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.argb.assign(static_cast<size_t>(width) * height, argb);
    return pixels;
}

IconImage OpaqueIcon(int edge, uint32_t argb) { return IconImage{Solid(edge, edge, argb), {}}; }

void WritePng(const std::string& path, const Pixels& picture) {
    // GDI+ draws on this buffer without taking a copy of it, so it must live as long as the
    // bitmap; it is declared first and therefore destroyed last.
    std::vector<uint32_t> copy = picture.argb;
    GdipBitmap bitmap;
    GdipCreateBitmapFromScan0(picture.width, picture.height, picture.width * 4, PixelFormat32bppARGB,
                              reinterpret_cast<BYTE*>(copy.data()), bitmap.Put());
    // Each byte becomes one wide character, which suits plain ASCII paths.
    std::wstring widePath(path.begin(), path.end());
    GdipSaveImageToFile(bitmap.Get(), widePath.c_str(), &kPngEncoder, nullptr);
}

std::vector<unsigned char> IconFileBytes(const std::vector<IconImage>& images) {
    std::vector<unsigned char> bytes;
    Put16(bytes, 0);
    Put16(bytes, 1);
    Put16(bytes, static_cast<unsigned>(images.size()));
    std::vector<std::vector<unsigned char>> bodies;
    for (const IconImage& image : images) bodies.push_back(IconImageBytes(image));
    // The first body follows the 6-byte header and one 16-byte entry per image: with two images it
    // starts at 6 + 32 = 38. The offset then grows by each body's size, so the bodies must be
    // appended in the order of their entries.
    uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // An edge of 256 does not fit in the byte and is stored as 0, which the icon format reads
        // as 256.
        bytes.push_back(static_cast<unsigned char>(images[i].picture.width & 0xFF));
        bytes.push_back(static_cast<unsigned char>(images[i].picture.height & 0xFF));
        bytes.push_back(0);
        bytes.push_back(0);
        Put16(bytes, 1);
        Put16(bytes, 32);
        Put32(bytes, static_cast<uint32_t>(bodies[i].size()));
        Put32(bytes, offset);
        offset += static_cast<uint32_t>(bodies[i].size());
    }
    for (const auto& body : bodies) bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

void WriteBinaryFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteIconFile(const std::string& path, const std::vector<IconImage>& images) {
    WriteBinaryFile(path, IconFileBytes(images));
}

bool WriteProgramWithIcon(const std::string& path, const std::vector<IconImage>& images) {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (!CopyFileA(self, path.c_str(), FALSE)) return false;
    // FALSE keeps the resources already in the copy; the updates below are added to them or
    // replace those with the same type, name and language.
    HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
    if (!update) return false;
    std::vector<unsigned char> group;
    Put16(group, 0);
    Put16(group, 1);
    Put16(group, static_cast<unsigned>(images.size()));
    std::vector<std::vector<unsigned char>> bodies;
    for (size_t i = 0; i < images.size(); ++i) {
        bodies.push_back(IconImageBytes(images[i]));
        group.push_back(static_cast<unsigned char>(images[i].picture.width & 0xFF));
        group.push_back(static_cast<unsigned char>(images[i].picture.height & 0xFF));
        group.push_back(0);
        group.push_back(0);
        Put16(group, 1);
        Put16(group, 32);
        Put32(group, static_cast<uint32_t>(bodies.back().size()));
        // The id ties this entry to its RT_ICON resource, so it must match the i + 1 used as the
        // name in the loop below.
        Put16(group, static_cast<unsigned>(i + 1));
    }
    const WORD language = MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL);
    bool ok = true;
    for (size_t i = 0; i < bodies.size(); ++i) {
        // After one failure the remaining updates are skipped, since ok is tested first.
        ok = ok && UpdateResourceA(update, RT_ICON, MAKEINTRESOURCEA(i + 1), language,
                                   bodies[i].data(), static_cast<DWORD>(bodies[i].size()));
    }
    ok = ok && UpdateResourceA(update, RT_GROUP_ICON, MAKEINTRESOURCEA(1), language, group.data(),
                               static_cast<DWORD>(group.size()));
    // A failed update makes the second argument TRUE, which discards all the changes. The result
    // is then false even if the discard itself succeeds, and the plain copy of the program stays
    // at the path.
    return EndUpdateResourceA(update, !ok) && ok;
}

Pixels RenderEntry(const IconEntry& entry, PictureRoute* route) {
    const int edge = IconWindowEdge(entry.size, g_style);
    // Zeroed and already of full size, so a failed lock gives a transparent picture of the
    // expected dimensions.
    Pixels result = Solid(edge, edge, 0);
    GdipBitmap canvas;
    // With no buffer given, GDI+ allocates the pixels itself and the stride of 0 is ignored.
    GdipCreateBitmapFromScan0(edge, edge, 0, PixelFormat32bppARGB, nullptr, canvas.Put());
    {
        // The inner block ends the life of the graphics before the canvas is locked, so nothing is
        // still drawing on the bitmap when its pixels are read.
        GdipGraphics graphics;
        GdipGetImageGraphicsContext(canvas.Get(), graphics.Put());
        const RECT client{0, 0, edge, edge};
        const PictureRoute drawn = DrawIconLayers(graphics.Get(), entry, client);
        if (route) *route = drawn;
    }
    BitmapData data{};
    const GpRect area(0, 0, edge, edge);
    if (GdipBitmapLockBits(canvas.Get(), &area, ImageLockModeRead, PixelFormat32bppARGB, &data) == Ok) {
        for (int y = 0; y < edge; ++y) {
            // Copied row by row, because the locked data's stride is set by GDI+ while the
            // result's rows are packed.
            std::memcpy(&result.argb[static_cast<size_t>(y) * edge],
                        static_cast<const BYTE*>(data.Scan0) + y * data.Stride, edge * 4u);
        }
        GdipBitmapUnlockBits(canvas.Get(), &data);
    }
    return result;
}

Pixels ReadScreen(const RECT& area) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    Pixels result = Solid(width, height, 0);
    BITMAPINFO info = TopDownArgbInfo(width, height);
    void* bits = nullptr;
    ScreenDc screen;
    GdiBitmap section(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    MemoryDc memory(CreateCompatibleDC(screen.Get()));
    if (!section || !bits) return result;
    {
        SelectedObject selected(memory.Get(), section.Get());
        BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), area.left, area.top, SRCCOPY);
        // GDI may batch its calls; the flush makes sure the copy has reached the section's memory
        // before it is read directly.
        GdiFlush();
    }
    // Rows of 32-bit pixels need no padding and the section runs from the top, so one copy fills
    // the whole result.
    std::memcpy(result.argb.data(), bits, result.argb.size() * 4);
    return result;
}
