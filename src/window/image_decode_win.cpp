/*
 * Finds a picture's size with as little reading as it can and produces its pixels only on request.
 * Constructing an ImageFile tries the file's first bytes and falls back to opening a decoder;
 * Decode opens the decoder if that has not happened yet, then passes the frame through an optional
 * scaler and a converter. The thread that called KeepImagingFactoryOnThisThread shares one factory
 * between its files through g_kept, while elsewhere each file makes its own.
 */
#include "window/image_decode_win.h"

#include <objbase.h>
#include <wincodec.h>

#include <new>

#include "common/fixed_text.h"
#include "common/wide_text_win.h"
#include "common/win32_guards_win.h"
#include "window/picture_cache_win.h"
#include "window/picture_header.h"

ComApartment::ComApartment() {
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE, for a thread that had already joined, counts as success too and needs its own
    // CoUninitialize. RPC_E_CHANGED_MODE joins nothing, so the thread is usable but the destructor
    // has nothing to give back.
    joined_ = SUCCEEDED(joined);
    usable_ = joined_ || joined == RPC_E_CHANGED_MODE;
}

ComApartment::~ComApartment() {
    if (joined_) CoUninitialize();
}

namespace {

// Plain members only, released by ReleaseKeptImagingFactory and never by a
// destructor, which would run at the library's unload, where COM must not
// be called.
struct KeptFactory {
    DWORD thread = 0;
    bool joinedApartment = false;
    IWICImagingFactory* factory = nullptr;
};
KeptFactory g_kept;

HRESULT MakeFactory(IWICImagingFactory** factory) {
    return CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                            reinterpret_cast<void**>(factory));
}

// The kept factory on its thread, made at its first use; a new one elsewhere.
HRESULT FactoryForThisThread(ComPointer<IWICImagingFactory>& factory) {
    // A thread of 0 means that nothing is kept; no running thread has that id.
    if (!g_kept.thread || g_kept.thread != GetCurrentThreadId()) return MakeFactory(factory.Put());
    if (!g_kept.factory) {
        const HRESULT made = MakeFactory(&g_kept.factory);
        if (FAILED(made)) {
            // Left null, so the next file tries again.
            g_kept.factory = nullptr;
            return made;
        }
    }
    // The file's pointer gets a reference of its own, so the kept factory outlives the file that
    // releases it.
    g_kept.factory->AddRef();
    factory.Reset(g_kept.factory);
    return S_OK;
}

}  // namespace

void KeepImagingFactoryOnThisThread() {
    // A repeated call starts over, so joins of the apartment do not pile up.
    ReleaseKeptImagingFactory();
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(joined) && joined != RPC_E_CHANGED_MODE) return;
    g_kept.joinedApartment = SUCCEEDED(joined);
    g_kept.thread = GetCurrentThreadId();
}

void ReleaseKeptImagingFactory() {
    if (!g_kept.thread) return;
    // The factory goes before the apartment it was made in.
    if (g_kept.factory) g_kept.factory->Release();
    if (g_kept.joinedApartment) CoUninitialize();
    g_kept = KeptFactory{};
}

ImageFile::ImageFile(const char* path) {
    if (!apartment_.Usable()) return;
    wchar_t widePath[kPathBytes];
    ToWideText(path ? path : "", widePath);
    NotePictureFileOpened();
    file_.Reset(CreateFileW(widePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_) return;
    unsigned char header[kPictureHeaderBytes];
    DWORD read = 0;
    // A failed read counts as no bytes, which leaves the size to the decoder.
    if (!ReadFile(file_.Get(), header, sizeof header, &read, nullptr)) read = 0;
    const PictureSize stated = PictureSizeFromHeader(header, read);
    // No decoder has looked at the file yet, so Opened() can be true here and Decode still fail.
    if (stated.known) {
        width_ = stated.width;
        height_ = stated.height;
        return;
    }
    OpenFrame();
}

// Once a frame is held, further calls cost nothing. A failure leaves no frame and a size of 0 x 0,
// so Opened() turns false even if the header had stated a size.
bool ImageFile::OpenFrame() {
    if (frame_) return true;
    width_ = height_ = 0;
    // Reading the header moved the file pointer; the decoder has to start at the first byte.
    if (!file_ || SetFilePointer(file_.Get(), 0, nullptr, FILE_BEGIN) != 0) return false;
    if (FAILED(FactoryForThisThread(factory_)) ||
        FAILED(factory_.Get()->CreateDecoderFromFileHandle(reinterpret_cast<ULONG_PTR>(file_.Get()), nullptr,
                                                           WICDecodeMetadataCacheOnDemand,
                                                           decoder_.Put())) ||
        FAILED(decoder_.Get()->GetFrame(0, frame_.Put()))) {
        frame_.Reset();
        return false;
    }
    UINT width = 0, height = 0;
    if (FAILED(frame_.Get()->GetSize(&width, &height)) || width == 0 || height == 0) {
        frame_.Reset();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

ImageFile::~ImageFile() = default;

bool ImageFile::Decode(unsigned width, unsigned height, DecodedImage& image) {
    image = DecodedImage{};
    if (width == 0 || height == 0 || !OpenFrame()) return false;
    IWICBitmapSource* source = frame_.Get();
    ComPointer<IWICBitmapScaler> scaler;
    // Compared with the frame's own size, which OpenFrame has just settled: a 256 x 256 frame
    // asked for at 48 x 48 is scaled, at 256 x 256 it goes straight to the converter.
    if (width != width_ || height != height_) {
        if (FAILED(factory_.Get()->CreateBitmapScaler(scaler.Put())) ||
            FAILED(scaler.Get()->Initialize(frame_.Get(), width, height, WICBitmapInterpolationModeFant))) {
            return false;
        }
        source = scaler.Get();
    }
    ComPointer<IWICFormatConverter> converter;
    if (FAILED(factory_.Get()->CreateFormatConverter(converter.Put())) ||
        FAILED(converter.Get()->Initialize(source, GUID_WICPixelFormat32bppBGRA,
                                           WICBitmapDitherTypeNone, nullptr, 0.0,
                                           WICBitmapPaletteTypeCustom))) {
        return false;
    }
    // Multiplied in 64 bits, since 65536 x 65536 would wrap to 0 in 32. The limit of 1073741823
    // pixels keeps the byte count, at most 4294967292, and the stride within a UINT.
    const uint64_t count = static_cast<uint64_t>(width) * height;
    if (count > (UINT32_MAX / 4)) return false;
    try {
        image.pixels.resize(static_cast<std::size_t>(count));
    } catch (const std::bad_alloc&) {
        image = DecodedImage{};
        return false;
    }
    const UINT stride = width * 4;
    if (FAILED(converter.Get()->CopyPixels(nullptr, stride, stride * height,
                                           reinterpret_cast<BYTE*>(image.pixels.data())))) {
        image = DecodedImage{};
        return false;
    }
    image.width = width;
    image.height = height;
    return true;
}
