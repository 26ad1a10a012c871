/*
 * Checks the small helpers that answer questions about an IconEntry: whether two records hold the
 * same stored settings, and whether an icon counts as docked or is only drawn so. Each case starts
 * from the record Filled builds and changes one thing, so a failure points to a single member or
 * flag. The helpers take what they need as arguments, and the cases share no state.
 */
#include "state/icon_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Members not set here are zero, so a row that sets one to any other value makes a real
// difference. Saturation starts at 255, which is why its row can use 0.
IconEntry Filled() {
    IconEntry entry{};
    CopyText(entry.cmd, "C:\\app.exe");
    CopyText(entry.caption, "App");
    entry.size = 32;
    entry.saturation = 255;
    return entry;
}

TEST(SameStoredSettings, EveryStoredMemberCountsAndTheWindowAndMediaDoNot) {
    // Each row changes one member and says whether the records still count as the same. The window
    // handle and the media state belong to the running program, so they must not make a record
    // look edited; the 8 is just a non-null value and is never used as a window. Text is compared
    // with case, as "APp" against "App" shows. A member added to IconEntry needs a row here, or
    // its absence from the comparison goes unnoticed.
    struct Case {
        const char* member;
        std::function<void(IconEntry&)> change;
        bool same;
    } cases[] = {
        {"hwnd", [](IconEntry& e) { e.hwnd = reinterpret_cast<WindowHandle>(8); }, true},
        {"mediaPresent", [](IconEntry& e) { e.mediaPresent = 1; }, true},
        {"cmd", [](IconEntry& e) { CopyText(e.cmd, "D:\\app.exe"); }, false},
        {"arguments", [](IconEntry& e) { CopyText(e.arguments, "-"); }, false},
        {"workingdir", [](IconEntry& e) { CopyText(e.workingdir, "C"); }, false},
        {"ico", [](IconEntry& e) { CopyText(e.ico, "a"); }, false},
        {"secondIcon", [](IconEntry& e) { CopyText(e.secondIcon, "b"); }, false},
        {"caption", [](IconEntry& e) { CopyText(e.caption, "APp"); }, false},
        {"captionFont", [](IconEntry& e) { CopyText(e.captionFont, "A"); }, false},
        {"x", [](IconEntry& e) { e.x = 1; }, false},
        {"y", [](IconEntry& e) { e.y = -1; }, false},
        {"size", [](IconEntry& e) { e.size = 48; }, false},
        {"rectDisp", [](IconEntry& e) { e.rectDisp = 2; }, false},
        {"captionDisplay", [](IconEntry& e) { e.captionDisplay = 3; }, false},
        {"captionSize", [](IconEntry& e) { e.captionSize = 9; }, false},
        {"captionWeight", [](IconEntry& e) { e.captionWeight = 700; }, false},
        {"captionAngle", [](IconEntry& e) { e.captionAngle = 90; }, false},
        {"captionColor", [](IconEntry& e) { e.captionColor = 0xFF; }, false},
        {"rectColor", [](IconEntry& e) { e.rectColor = 0xFF00; }, false},
        {"typeRectColor", [](IconEntry& e) { e.typeRectColor = 2; }, false},
        {"typeCapColor", [](IconEntry& e) { e.typeCapColor = 2; }, false},
        {"italic", [](IconEntry& e) { e.italic = 1; }, false},
        {"underline", [](IconEntry& e) { e.underline = 1; }, false},
        {"strikeout", [](IconEntry& e) { e.strikeout = 1; }, false},
        {"alwaysOnTop", [](IconEntry& e) { e.alwaysOnTop = 1; }, false},
        {"snapWindow", [](IconEntry& e) { e.snapWindow = 1; }, false},
        {"transBack", [](IconEntry& e) { e.transBack = 1; }, false},
        {"inSlit", [](IconEntry& e) { e.inSlit = 1; }, false},
        {"manageCdrom", [](IconEntry& e) { e.manageCdrom = 1; }, false},
        {"saturation", [](IconEntry& e) { e.saturation = 0; }, false},
        {"hue", [](IconEntry& e) { e.hue = 10; }, false},
        {"rotateFlip", [](IconEntry& e) { e.rotateFlip = 3; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const IconEntry original = Filled();
        // Built anew for each row, so that changes do not add up and hide a member that is not
        // compared.
        IconEntry changed = Filled();
        c.change(changed);
        // Asked both ways round, since the answer must not depend on which record comes first.
        EXPECT_EQ(SameStoredSettings(original, changed), c.same);
        EXPECT_EQ(SameStoredSettings(changed, original), c.same);
    }
}

// Docked needs the flag and a slit; drawn as docked needs the flag alone, so
// that a flagged icon without a slit is shown on the desktop but painted and
// styled as the slit's. Any non-zero byte is the flag (a record filled by
// hand, or from an older file).
TEST(IsDocked, NeedsTheFlagAndASlitWhileDrawnAsDockedNeedsTheFlagAlone) {
    struct Case {
        unsigned char inSlit;
        bool slitPresent;
        bool docked;
        bool drawnAsDocked;
    };
    // With flag 1 and no slit the two answers part: not docked, but drawn as docked. The values 2
    // and 255 would fail a comparison with 1, and 0 gives false for both even when a slit is
    // there.
    const Case cases[] = {
        {0, false, false, false},
        {0, true, false, false},
        {1, false, false, true},
        {1, true, true, true},
        {2, true, true, true},
        {255, false, false, true},
    };
    for (const Case& c : cases) {
        // Without the cast the byte would be printed as a character, and 0 as a NUL.
        SCOPED_TRACE(testing::Message() << "inSlit " << int(c.inSlit) << ", slit " << c.slitPresent);
        IconEntry entry = Filled();
        entry.inSlit = c.inSlit;
        EXPECT_EQ(IsDocked(entry, c.slitPresent), c.docked);
        EXPECT_EQ(DrawnAsDocked(entry), c.drawnAsDocked);
    }
}

}  // namespace
