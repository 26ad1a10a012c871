// Helpers for the rendering tests, the gallery and the paint benchmark:
// fixture pictures written at run time and pixels read back.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "state/icon_entry.h"
#include "window/render_win.h"

// Non-premultiplied ARGB pixels, rows from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

inline int AlphaOf(uint32_t argb) { return static_cast<int>(argb >> 24); }
inline int RedOf(uint32_t argb) { return static_cast<int>((argb >> 16) & 0xFF); }
inline int GreenOf(uint32_t argb) { return static_cast<int>((argb >> 8) & 0xFF); }
inline int BlueOf(uint32_t argb) { return static_cast<int>(argb & 0xFF); }

// True when every channel of actual is within tolerance of expected.
bool ColorMatch(uint32_t actual, uint32_t expected, int tolerance = 3);
std::string ArgbText(uint32_t argb);

// Writes a PNG through the GDI+ encoder (GDI+ must be started).
void WritePng(const std::string& path, const Pixels& picture);

// One 32-bit image of an icon: colours with their alpha byte, and the mask
// (true where the icon is transparent).
struct IconImage {
    Pixels picture;
    std::vector<bool> mask;  // empty: opaque everywhere
};
Pixels Solid(int width, int height, uint32_t argb);
IconImage OpaqueIcon(int edge, uint32_t argb);

// The bytes of an icon file holding the given images.
std::vector<unsigned char> IconFileBytes(const std::vector<IconImage>& images);
void WriteIconFile(const std::string& path, const std::vector<IconImage>& images);
void WriteBinaryFile(const std::string& path, const std::vector<unsigned char>& bytes);

// A copy of the running program, with the images as its first icon group.
bool WriteProgramWithIcon(const std::string& path, const std::vector<IconImage>& images);

// Composes the entry on a fresh canvas of its own edge, as a paint does on a
// client area of that edge, and reads the canvas back.
Pixels RenderEntry(const IconEntry& entry, PictureRoute* route = nullptr);

// Reads the screen's pixels of a rectangle (a presented layered window).
Pixels ReadScreen(const RECT& area);

// A 32-bit DIB section's header, rows from the top, as layered updates take
// their pixels.
inline BITMAPINFO TopDownArgbInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
