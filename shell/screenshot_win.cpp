/*
 * Copies the virtual screen into a bitmap and has GDI+ write it as a PNG, returning false at the
 * first step that fails.
 */
#include "screenshot_win.h"

#include <windows.h>
#include <gdiplus.h>

#include "common/wide_text_win.h"
#include "common/win32_guards_win.h"

namespace korvane {

namespace {

// Shuts GDI+ down only if it started. Copying is barred because a copy would shut down the same
// token twice.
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

// The PNG encoder's class identifier, {557CF406-1A04-11D3-9A73-0000F81EF32E}.
const CLSID kPngEncoder = {0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

}  // namespace

bool SaveScreenPng(const char* path) {
    if (!path || !*path) return false;
    // A monitor to the left of or above the primary one makes left or top negative, so the copy
    // cannot simply start at 0, 0.
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // Declared before image, so it is destroyed after it; GDI+ objects must be gone before the
    // shutdown.
    GdiplusSession gdiplus;
    if (!gdiplus.started) return false;
    ScreenDc screen;
    MemoryDc memory(CreateCompatibleDC(screen.Get()));
    GdiBitmap bitmap(CreateCompatibleBitmap(screen.Get(), width, height));
    if (!screen.Get() || !memory || !bitmap) return false;
    {
        // The inner scope ends the selection before GDI+ reads the bitmap, which must not be
        // selected into a device context then.
        SelectedObject selected(memory.Get(), bitmap.Get());
        if (!BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), left, top, SRCCOPY | CAPTUREBLT)) {
            return false;
        }
    }
    GdipBitmap image;
    if (Gdiplus::DllExports::GdipCreateBitmapFromHBITMAP(bitmap.Get(), nullptr, image.Put()) !=
        Gdiplus::Ok) {
        return false;
    }
    const std::wstring widePath = WideText(path);
    if (widePath.empty()) return false;
    return Gdiplus::DllExports::GdipSaveImageToFile(image.Get(), widePath.c_str(), &kPngEncoder,
                                                    nullptr) == Gdiplus::Ok;
}

}  // namespace korvane
