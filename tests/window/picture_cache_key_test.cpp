/*
 * Checks the keys under which prepared pictures and plates are kept: two keys may match only when
 * the paint would come out the same. The picture tests start from one source, look and file stamp,
 * alter one copy at a time and compare the resulting keys. The plate test does the same on the
 * key's fields directly. A further test fixes the sizes and offsets at which keeping is allowed at
 * all. Nothing here draws or opens a file.
 */
#include "window/picture_cache_key.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/fixed_text.h"

namespace {

// The empty braces clear every field not set here, so two sources built from the same path differ
// in nothing.
PictureSource ImageSource(const char* path) {
    PictureSource source{};
    source.rule = 3;
    source.kind = PictureKind::kImageFile;
    CopyText(source.path, path);
    source.largeIcon = true;
    return source;
}

constexpr PictureLook kLook{48, 2, 0, 255, 0};
constexpr FileStamp kStamp{true, 0x01D9000012345678ull, 4286};

TEST(PictureKey, EveryInputThatChangesThePictureChangesTheKey) {
    const PictureKey base = MakePictureKey(ImageSource("C:\\p\\a.png"), kLook, kStamp);
    // Without this check, a comparison that always said "different" would pass every row below.
    EXPECT_TRUE(SamePictureKey(base, MakePictureKey(ImageSource("C:\\p\\a.png"), kLook, kStamp)));

    struct Change {
        const char* name;
        std::function<void(PictureSource&, PictureLook&, FileStamp&)> apply;
    };
    // Steps are as small as possible, such as saturation 255 to 254, so a key that rounds or
    // clamps is caught. Paths count by their exact letters: another case of the same name gives
    // another key.
    const Change changes[] = {
        {"rule", [](PictureSource& s, PictureLook&, FileStamp&) { s.rule = 2, s.kind = PictureKind::kIconFile; }},
        {"path", [](PictureSource& s, PictureLook&, FileStamp&) { CopyText(s.path, "C:\\p\\b.png"); }},
        {"path's case", [](PictureSource& s, PictureLook&, FileStamp&) { CopyText(s.path, "C:\\P\\a.png"); }},
        {"large or small", [](PictureSource& s, PictureLook&, FileStamp&) { s.largeIcon = false; }},
        {"drawn size", [](PictureSource&, PictureLook& l, FileStamp&) { l.edge = 47; }},
        {"place", [](PictureSource&, PictureLook& l, FileStamp&) { l.offset = 3; }},
        {"rotate/flip", [](PictureSource&, PictureLook& l, FileStamp&) { l.rotateFlip = 6; }},
        {"saturation", [](PictureSource&, PictureLook& l, FileStamp&) { l.saturation = 254; }},
        {"hue", [](PictureSource&, PictureLook& l, FileStamp&) { l.hue = 1; }},
        {"write time", [](PictureSource&, PictureLook&, FileStamp& f) { f.writeTime += 1; }},
        {"file size", [](PictureSource&, PictureLook&, FileStamp& f) { f.size = 0; }},
        {"file gone", [](PictureSource&, PictureLook&, FileStamp& f) { f = FileStamp{}; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Fresh copies for each row keep changes from piling up, so a differing key is due to that
        // row alone.
        PictureSource source = ImageSource("C:\\p\\a.png");
        PictureLook look = kLook;
        FileStamp stamp = kStamp;
        change.apply(source, look, stamp);
        const PictureKey changed = MakePictureKey(source, look, stamp);
        EXPECT_FALSE(SamePictureKey(base, changed));
        // Compared both ways round, since the answer must not depend on which key comes first.
        EXPECT_FALSE(SamePictureKey(changed, base));
    }
}

TEST(PictureKey, AMissingFileIsOneStateWhateverTheQueryLeft) {
    // A failed query may leave anything in the stamp's numbers.
    const PictureKey gone = MakePictureKey(ImageSource("a.png"), kLook, FileStamp{false, 7, 9});
    EXPECT_TRUE(SamePictureKey(gone, MakePictureKey(ImageSource("a.png"), kLook, FileStamp{})));
}

TEST(PictureKey, WhatMayBeKept) {
    struct Case {
        const char* name;
        PictureKind kind;
        int32_t edge, offset;
        bool kept;
    };
    // Both limits are themselves still allowed, and offset 0 is too, but edge 0 is not. Each
    // refused row breaks one limit only.
    const Case cases[] = {
        {"image file", PictureKind::kImageFile, 48, 2, true},
        {"icon file", PictureKind::kIconFile, 48, 2, true},
        {"extracted icon", PictureKind::kFirstIcon, 16, 0, true},
        {"associated icon", PictureKind::kAssociatedIcon, 48, 2, true},
        {"largest edge", PictureKind::kImageFile, kLargestKeptEdge, kFarthestKeptOffset, true},
        {"too large", PictureKind::kImageFile, kLargestKeptEdge + 1, 2, false},
        {"no edge", PictureKind::kImageFile, 0, 2, false},
        {"negative edge", PictureKind::kImageFile, -48, 2, false},
        {"too far", PictureKind::kImageFile, 48, kFarthestKeptOffset + 1, false},
        {"negative offset", PictureKind::kImageFile, 48, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureSource source = ImageSource("a.png");
        source.kind = c.kind;
        EXPECT_EQ(MayKeepPicture(source, PictureLook{c.edge, c.offset, 0, 255, 0}), c.kept);
    }
    EXPECT_TRUE(MayKeepPlate(1));
    // A plate spans the picture plus its offset on both sides: edge 48 at offset 2 needs 48 + 2 *
    // 2 = 52.
    EXPECT_TRUE(MayKeepPlate(kLargestKeptEdge + 2 * kFarthestKeptOffset));
    EXPECT_FALSE(MayKeepPlate(kLargestKeptEdge + 2 * kFarthestKeptOffset + 1));
    EXPECT_FALSE(MayKeepPlate(0));
}

TEST(PlateKey, EachFieldCounts) {
    const PlateKey base{52, 0, 0, 52, 52, 0x204060, 0xE0C0A0, 0x10F010, 1, 1, 1};
    // Member pointers let one loop alter each field in turn. A field added to PlateKey must be
    // listed here to be tested.
    int32_t PlateKey::*const numbers[] = {&PlateKey::canvasEdge, &PlateKey::clientLeft,
                                          &PlateKey::clientTop,  &PlateKey::clientRight,
                                          &PlateKey::clientBottom, &PlateKey::bevelWidth,
                                          &PlateKey::borderWidth, &PlateKey::gradientType};
    uint32_t PlateKey::*const colours[] = {&PlateKey::buttonColor, &PlateKey::buttonColorTo,
                                           &PlateKey::borderColor};
    EXPECT_TRUE(SamePlateKey(base, base));
    for (auto field : numbers) {
        PlateKey changed = base;
        changed.*field += 1;
        EXPECT_FALSE(SamePlateKey(base, changed));
    }
    for (auto field : colours) {
        PlateKey changed = base;
        // Flips the lowest bit only: 0x204060 becomes 0x204061.
        changed.*field ^= 1;
        EXPECT_FALSE(SamePlateKey(base, changed));
    }
}

}  // namespace
