// Scope guards for Win32 handles, GDI and GDI+ objects, shared by the plugin,
// the stand-in shell and the tests. Each owns one object and frees it once, on
// every path; copying is deleted so that nothing is freed twice.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <gdiplus.h>

#include <utility>

// The empty value of most handles and pointers: zero.
template <typename Handle>
struct ZeroIsEmpty {
    static Handle Value() { return Handle(); }
};

// Owns a handle or pointer and frees it with Free::operator() unless it is
// empty (Empty::Value()). Put() hands out the address for the functions that
// fill it in.
template <typename Handle, typename Free, typename Empty = ZeroIsEmpty<Handle>>
class Owned {
public:
    Owned() = default;
    explicit Owned(Handle handle) : handle_(handle) {}
    ~Owned() { Reset(); }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != Empty::Value(); }
    // Frees what is held; the caller fills in the new handle.
    Handle* Put() {
        Reset();
        return &handle_;
    }
    void Reset(Handle handle = Empty::Value()) {
        if (handle_ != Empty::Value()) Free()(handle_);
        handle_ = handle;
    }
    // Frees what is held now and tells whether the free succeeded (true when
    // nothing was held), for handles whose close reports a failure.
    bool Close() {
        if (handle_ == Empty::Value()) return true;
        const bool closed = Free()(handle_);
        handle_ = Empty::Value();
        return closed;
    }

private:
    Handle handle_ = Empty::Value();
};

struct FreeKernelHandle {
    bool operator()(HANDLE handle) const { return CloseHandle(handle) != 0; }
};
struct InvalidHandleIsEmpty {
    static HANDLE Value() { return INVALID_HANDLE_VALUE; }
};
struct FreeMenu {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
struct FreeTaskMemory {
    void operator()(void* memory) const { CoTaskMemFree(memory); }
};
struct ReleaseComObject {
    void operator()(IUnknown* object) const { object->Release(); }
};
struct FreeGdiObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct FreeMemoryDc {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct FreeIcon {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct FreeGdipImage {
    void operator()(Gdiplus::GpImage* image) const { Gdiplus::DllExports::GdipDisposeImage(image); }
};
struct FreeGdipGraphics {
    void operator()(Gdiplus::GpGraphics* graphics) const {
        Gdiplus::DllExports::GdipDeleteGraphics(graphics);
    }
};
struct FreeGdipBrush {
    void operator()(Gdiplus::GpBrush* brush) const { Gdiplus::DllExports::GdipDeleteBrush(brush); }
};
struct FreeGdipPen {
    void operator()(Gdiplus::GpPen* pen) const { Gdiplus::DllExports::GdipDeletePen(pen); }
};
struct FreeGdipFont {
    void operator()(Gdiplus::GpFont* font) const { Gdiplus::DllExports::GdipDeleteFont(font); }
};
struct FreeGdipFontFamily {
    void operator()(Gdiplus::GpFontFamily* family) const {
        Gdiplus::DllExports::GdipDeleteFontFamily(family);
    }
};
struct FreeGdipStringFormat {
    void operator()(Gdiplus::GpStringFormat* format) const {
        Gdiplus::DllExports::GdipDeleteStringFormat(format);
    }
};
struct FreeGdipImageAttributes {
    void operator()(Gdiplus::GpImageAttributes* attributes) const {
        Gdiplus::DllExports::GdipDisposeImageAttributes(attributes);
    }
};

// A file from CreateFile, which gives INVALID_HANDLE_VALUE when it fails.
using FileHandle = Owned<HANDLE, FreeKernelHandle, InvalidHandleIsEmpty>;
// An event, a thread or another kernel object, which is null when missing.
using KernelHandle = Owned<HANDLE, FreeKernelHandle>;
// A menu with its submenus.
using MenuHandle = Owned<HMENU, FreeMenu>;
// A COM interface pointer, released once.
template <typename Interface>
using ComPointer = Owned<Interface*, ReleaseComObject>;
// Memory from the COM task allocator (the shell's item lists among it).
template <typename Pointer>
using TaskMemory = Owned<Pointer, FreeTaskMemory>;
using GdiBitmap = Owned<HBITMAP, FreeGdiObject>;
using GdiBrush = Owned<HBRUSH, FreeGdiObject>;
using MemoryDc = Owned<HDC, FreeMemoryDc>;
using IconHandle = Owned<HICON, FreeIcon>;
using GdipGraphics = Owned<Gdiplus::GpGraphics*, FreeGdipGraphics>;
using GdipImageAttributes = Owned<Gdiplus::GpImageAttributes*, FreeGdipImageAttributes>;
using GdipFont = Owned<Gdiplus::GpFont*, FreeGdipFont>;
using GdipFontFamily = Owned<Gdiplus::GpFontFamily*, FreeGdipFontFamily>;
using GdipStringFormat = Owned<Gdiplus::GpStringFormat*, FreeGdipStringFormat>;
using GdipPen = Owned<Gdiplus::GpPen*, FreeGdipPen>;

// GDI+ images and brushes come in derived types (GpBitmap, GpLineGradient,
// GpSolidFill) that the functions fill in by their own type.
template <typename Derived>
using GdipBitmapOf = Owned<Derived*, FreeGdipImage>;
using GdipBitmap = GdipBitmapOf<Gdiplus::GpBitmap>;
template <typename Derived>
using GdipBrushOf = Owned<Derived*, FreeGdipBrush>;
using GdipLineBrush = GdipBrushOf<Gdiplus::GpLineGradient>;
using GdipSolidBrush = GdipBrushOf<Gdiplus::GpSolidFill>;

// The device context of the whole screen, released to the system.
class ScreenDc {
public:
    ScreenDc() : dc_(GetDC(nullptr)) {}
    ~ScreenDc() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
};

// An object selected into a DC; the previous one is selected back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc ? SelectObject(dc, object) : nullptr) {}
    ~SelectedObject() {
        if (dc_ && previous_) SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A BeginPaint / EndPaint pair.
class PaintRequest {
public:
    explicit PaintRequest(HWND window) : window_(window) { BeginPaint(window_, &paint_); }
    ~PaintRequest() { EndPaint(window_, &paint_); }
    PaintRequest(const PaintRequest&) = delete;
    PaintRequest& operator=(const PaintRequest&) = delete;

private:
    HWND window_;
    PAINTSTRUCT paint_{};
};

// The colour and mask bitmaps that GetIconInfo hands to its caller.
class IconBitmaps {
public:
    explicit IconBitmaps(HICON icon) {
        ICONINFO info{};
        if (icon && GetIconInfo(icon, &info)) {
            color_.Reset(info.hbmColor);
            mask_.Reset(info.hbmMask);
        }
    }
    IconBitmaps(const IconBitmaps&) = delete;
    IconBitmaps& operator=(const IconBitmaps&) = delete;
    HBITMAP Color() const { return color_.Get(); }
    // Deletes both bitmaps now rather than at the end of the scope.
    void Release() {
        color_.Reset();
        mask_.Reset();
    }

private:
    GdiBitmap color_;
    GdiBitmap mask_;
};

// Pixels of a GDI+ bitmap locked for reading, unlocked once.
class LockedPixels {
public:
    LockedPixels(Gdiplus::GpBitmap* bitmap, const Gdiplus::GpRect& area, Gdiplus::PixelFormat format)
        : bitmap_(bitmap) {
        locked_ = bitmap && Gdiplus::DllExports::GdipBitmapLockBits(
                                bitmap, &area, Gdiplus::ImageLockModeRead, format, &data_) ==
                                Gdiplus::Ok;
    }
    ~LockedPixels() { Unlock(); }
    LockedPixels(const LockedPixels&) = delete;
    LockedPixels& operator=(const LockedPixels&) = delete;

    bool Locked() const { return locked_; }
    const Gdiplus::BitmapData& Data() const { return data_; }
    void Unlock() {
        if (locked_) Gdiplus::DllExports::GdipBitmapUnlockBits(bitmap_, &data_);
        locked_ = false;
    }

private:
    Gdiplus::GpBitmap* bitmap_;
    Gdiplus::BitmapData data_{};
    bool locked_ = false;
};
