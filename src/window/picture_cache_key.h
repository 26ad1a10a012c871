// What a prepared picture depends on, and whether a picture may be kept at
// all. Pure logic: the file's stamp is read by the caller.
#pragma once

#include <cstdint>

#include "common/file_stamp.h"
#include "window/picture_source.h"

// How an icon's picture is drawn: its square's edge and its effects.
struct PictureLook {
    int32_t edge;    // the drawn size of the picture square
    int32_t offset;  // its place on the canvas, which GDI+'s sampling depends on
    int32_t rotateFlip;
    int32_t saturation;
    int32_t hue;
};

// Everything a picture drawn for one icon depends on. GDI+ applies the
// effects before it scales, rounding to whole channel values in between, so
// only a picture scaled with its effects gives the very pixels of a fresh
// paint: the effects are part of the key.
struct PictureKey {
    int rule;
    PictureKind kind;
    char path[260];
    bool largeIcon;
    PictureLook look;
    FileStamp stamp;
};

PictureKey MakePictureKey(const PictureSource& source, const PictureLook& look,
                          const FileStamp& stamp);

bool SamePictureKey(const PictureKey& left, const PictureKey& right);

// The largest picture square, and the farthest from the canvas's corner, that
// is kept; others are drawn afresh.
constexpr int32_t kLargestKeptEdge = 1024;
constexpr int32_t kFarthestKeptOffset = 100;

// True when a picture of this look may be kept between paints. The icon the
// system associates with a document or folder also depends on the system's
// file types and the folder's settings, which no stamp of the file shows: it
// is kept too, until the system's icons may have changed.
bool MayKeepPicture(const PictureSource& source, const PictureLook& look);

// The plate depends on the canvas, the client rectangle and the style.
struct PlateKey {
    int32_t canvasEdge;
    int32_t clientLeft, clientTop, clientRight, clientBottom;
    uint32_t buttonColor, buttonColorTo, borderColor;
    int32_t bevelWidth, borderWidth;
    int32_t gradientType;
};

bool SamePlateKey(const PlateKey& left, const PlateKey& right);

// True when a plate of this canvas edge is kept; larger ones are drawn afresh.
bool MayKeepPlate(int32_t canvasEdge);
