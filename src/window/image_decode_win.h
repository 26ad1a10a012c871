// Image files decoded through the system's imaging components, at their own
// size or scaled down to the size they are drawn at.
#pragma once

#include <windows.h>

#include <wincodec.h>

#include <cstdint>
#include <vector>

#include "common/win32_guards_win.h"

// Straight (not premultiplied) 32-bit pixels, blue in the low byte, rows from
// the top: the layout of GDI+'s PixelFormat32bppARGB.
struct DecodedImage {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint32_t> pixels;
};

// The calling thread's COM apartment, joined for the object's life. A thread
// already in the multi-threaded apartment uses that one as it is.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    bool Usable() const { return usable_; }

private:
    bool joined_ = false;
    bool usable_ = false;
};

// The first frame of an image file, opened (and counted as a picture file
// opened) at construction. Where the file's first bytes state the picture's
// size (PNG, BMP), that is all it reads until Decode: some decoders read the
// whole picture as they open it. Usable on any thread: the thread's COM
// apartment is joined for the object's life.
class ImageFile {
public:
    explicit ImageFile(const char* path);
    ~ImageFile();
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    bool Opened() const { return width_ > 0 && height_ > 0; }
    unsigned Width() const { return width_; }
    unsigned Height() const { return height_; }

    // Decodes the frame scaled to width x height (its own size: no scaling).
    // False, with the image empty, when the file cannot be decoded or the
    // pixels do not fit in memory.
    bool Decode(unsigned width, unsigned height, DecodedImage& image);

private:
    // The decoder and its first frame, from the file held open; the frame's
    // own size replaces what the header said.
    bool OpenFrame();

    ComApartment apartment_;
    FileHandle file_;
    ComPointer<IWICImagingFactory> factory_;
    ComPointer<IWICBitmapDecoder> decoder_;
    ComPointer<IWICBitmapFrameDecode> frame_;
    unsigned width_ = 0;
    unsigned height_ = 0;
};

// The imaging factory of the calling thread is kept for every file it opens
// from now until ReleaseKeptImagingFactory, which the same thread calls: the
// shell's thread opens a picture for each icon of a start, and making a
// factory takes a look in the registry each time. Other threads make one per
// file. The thread's COM apartment is joined while the factory is kept.
void KeepImagingFactoryOnThisThread();
void ReleaseKeptImagingFactory();

// Pictures larger than this on either side, or drawn larger, are decoded away
// from the shell's thread.
constexpr unsigned kLargestPictureDecodedAtOnce = 256;
// Files larger than this are not opened on the shell's thread at all.
constexpr uint64_t kLargestFileOpenedAtOnce = 256u << 10;
