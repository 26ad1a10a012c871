/*
 * Builds the keys of pictures, compares picture and plate keys field by field, and sets the size
 * limits within which either may be kept. Two keys that compare equal stand for the same drawing,
 * so a new field that changes the look has to be added to the comparison as well.
 */
#include "window/picture_cache_key.h"

#include <cstring>

#include "common/fixed_text.h"

PictureKey MakePictureKey(const PictureSource& source, const PictureLook& look,
                          const FileStamp& stamp) {
    PictureKey key{};
    key.rule = source.rule;
    key.kind = source.kind;
    CopyText(key.path, source.path);
    key.largeIcon = source.largeIcon;
    key.look = look;
    // Absent stamps all become the same default one, so leftover values in them cannot make equal
    // sources differ.
    key.stamp = stamp.present ? stamp : FileStamp{};
    return key;
}

// Paths are compared byte for byte, so two spellings of one file that differ in case are two keys.
bool SamePictureKey(const PictureKey& left, const PictureKey& right) {
    return left.rule == right.rule && left.kind == right.kind &&
           left.largeIcon == right.largeIcon && left.look.edge == right.look.edge &&
           left.look.offset == right.look.offset &&
           left.look.rotateFlip == right.look.rotateFlip &&
           left.look.saturation == right.look.saturation && left.look.hue == right.look.hue &&
           left.stamp == right.stamp &&
           std::strcmp(left.path, right.path) == 0;
}

bool MayKeepPicture(const PictureSource&, const PictureLook& look) {
    return look.edge >= 1 &&
           look.edge <= kLargestKeptEdge && look.offset >= 0 && look.offset <= kFarthestKeptOffset;
}

bool SamePlateKey(const PlateKey& left, const PlateKey& right) {
    return left.canvasEdge == right.canvasEdge && left.clientLeft == right.clientLeft &&
           left.clientTop == right.clientTop && left.clientRight == right.clientRight &&
           left.clientBottom == right.clientBottom && left.buttonColor == right.buttonColor &&
           left.buttonColorTo == right.buttonColorTo && left.borderColor == right.borderColor &&
           left.bevelWidth == right.bevelWidth && left.borderWidth == right.borderWidth &&
           left.gradientType == right.gradientType;
}

// The limit is the largest kept picture with the farthest kept offset on both sides.
bool MayKeepPlate(int32_t canvasEdge) {
    return canvasEdge >= 1 && canvasEdge <= kLargestKeptEdge + 2 * kFarthestKeptOffset;
}
