/*
 * Decides whether two icon records hold the same stored settings. The left record is unpacked into
 * one name per member, and each name is compared with that member of the right one, stopping at
 * the first difference.
 */
#include "state/icon_entry.h"

#include <cstring>

namespace {

// Bytes is deduced from both sides, so only texts of equal capacity can be compared.
template <std::size_t Bytes>
bool SameText(const BoundedText<Bytes>& left, const BoundedText<Bytes>& right) {
    return left == right;
}

}  // namespace

bool SameStoredSettings(const IconEntry& left, const IconEntry& right) {
    // One name per member, in order: a member added to IconEntry without a
    // name here does not compile.
    const auto& [hwnd, cmd, arguments, workingdir, ico, secondIcon, caption, x, y, size, rectDisp,
                 captionDisplay, captionSize, captionWeight, captionAngle, captionColor, rectColor,
                 typeRectColor, typeCapColor, captionFont, italic, underline, strikeout, alwaysOnTop,
                 snapWindow, transBack, inSlit, manageCdrom, mediaPresent, saturation, hue,
                 rotateFlip] = left;
    // The window and the media state are named but not compared: a recreated window or a changed
    // disc is no change of settings.
    static_cast<void>(hwnd);
    static_cast<void>(mediaPresent);
    // The unpacking above only forces a new member to be named. It must also be added to this
    // chain by hand, or records differing in it alone would count as the same.
    return SameText(cmd, right.cmd) && SameText(arguments, right.arguments) &&
           SameText(workingdir, right.workingdir) && SameText(ico, right.ico) &&
           SameText(secondIcon, right.secondIcon) && SameText(caption, right.caption) &&
           x == right.x && y == right.y && size == right.size && rectDisp == right.rectDisp &&
           captionDisplay == right.captionDisplay && captionSize == right.captionSize &&
           captionWeight == right.captionWeight && captionAngle == right.captionAngle &&
           captionColor == right.captionColor && rectColor == right.rectColor &&
           typeRectColor == right.typeRectColor && typeCapColor == right.typeCapColor &&
           SameText(captionFont, right.captionFont) && italic == right.italic &&
           underline == right.underline && strikeout == right.strikeout &&
           alwaysOnTop == right.alwaysOnTop && snapWindow == right.snapWindow &&
           transBack == right.transBack && inSlit == right.inSlit &&
           manageCdrom == right.manageCdrom && saturation == right.saturation && hue == right.hue &&
           rotateFlip == right.rotateFlip;
}
