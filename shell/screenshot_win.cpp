#include "screenshot_win.h"

#include <windows.h>
#include <gdiplus.h>

#include <vector>

namespace korvane {

namespace {

struct ScreenDc {
    HDC dc = GetDC(nullptr);
    ScreenDc() = default;
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    ~ScreenDc() {
        if (dc) ReleaseDC(nullptr, dc);
    }
};

struct MemoryDc {
    HDC dc;
    explicit MemoryDc(HDC compatible) : dc(CreateCompatibleDC(compatible)) {}
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    ~MemoryDc() {
        if (dc) DeleteDC(dc);
    }
};

struct GdiBitmap {
    HBITMAP bitmap;
    explicit GdiBitmap(HBITMAP made) : bitmap(made) {}
    GdiBitmap(const GdiBitmap&) = delete;
    GdiBitmap& operator=(const GdiBitmap&) = delete;
    ~GdiBitmap() {
        if (bitmap) DeleteObject(bitmap);
    }
};

struct Selection {
    HDC dc;
    HGDIOBJ previous;
    Selection(HDC target, HGDIOBJ object) : dc(target), previous(SelectObject(target, object)) {}
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;
    ~Selection() { SelectObject(dc, previous); }
};

struct GdiplusSession {
    ULONG_PTR token = 0;
    bool started;
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    ~GdiplusSession() {
        if (started) Gdiplus::GdiplusShutdown(token);
    }
};

struct GdiplusBitmap {
    Gdiplus::GpBitmap* bitmap = nullptr;
    GdiplusBitmap() = default;
    GdiplusBitmap(const GdiplusBitmap&) = delete;
    GdiplusBitmap& operator=(const GdiplusBitmap&) = delete;
    ~GdiplusBitmap() {
        if (bitmap) Gdiplus::DllExports::GdipDisposeImage(bitmap);
    }
};

// The PNG encoder's class identifier, {557CF406-1A04-11D3-9A73-0000F81EF32E}.
const CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

}  // namespace

bool SaveScreenPng(const char* path) {
    if (!path || !*path) return false;
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    GdiplusSession gdiplus;
    if (!gdiplus.started) return false;
    ScreenDc screen;
    MemoryDc memory(screen.dc);
    GdiBitmap bitmap(CreateCompatibleBitmap(screen.dc, width, height));
    if (!screen.dc || !memory.dc || !bitmap.bitmap) return false;
    {
        Selection selected(memory.dc, bitmap.bitmap);
        if (!BitBlt(memory.dc, 0, 0, width, height, screen.dc, left, top, SRCCOPY | CAPTUREBLT)) {
            return false;
        }
    }
    GdiplusBitmap image;
    if (Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(bitmap.bitmap, nullptr, &image.bitmap) !=
        Gdiplus::Ok) {
        return false;
    }
    int wideUnits = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (wideUnits <= 0) return false;
    std::vector<wchar_t> widePath(wideUnits);
    MultiByteToWideChar(CP_ACP, 0, path, -1, widePath.data(), wideUnits);
    return Gdiplus::DllExports::GdipSaveImageToFile(image.bitmap, widePath.data(), &kPngEncoder,
                                                    nullptr) == Gdiplus::Ok;
}

}  // namespace korvane
