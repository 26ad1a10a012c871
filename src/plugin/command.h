// The command language of "@Quillet" broadcasts, without windows: recognising
// the shell's show and hide broadcasts, the index check, matching verbs and
// word arguments, and the small value rules of the verbs.
#pragma once

#include <cstddef>

#include "common/bounded_text.h"

// Every buffer of a command (the copied text, each word, the rest) holds this
// many bytes, terminator included.
constexpr std::size_t kCommandBytes = 4096;

extern const char kCommandPrefix[];  // "@Quillet"

// The shell's two whole-text broadcasts, recognised ignoring case.
enum class ShellBroadcast { kNone, kShowPlugins, kHidePlugins };
ShellBroadcast RecogniseShellBroadcast(const char* text);

// False when the index is negative, or when the set holds icons and the index
// is not below their number. An empty set lets every index of 0 or more pass,
// so that the verbs which address no icon work without icons.
bool IndexPasses(int index, std::size_t iconCount);

// The verbs, in the order they are tested.
enum class Verb {
    kNone,
    kAbout,
    kAlpha,
    kAlphaLevel,
    kAddIcon,
    kDelIcon,
    kSize,
    kCapDis,
    kRectDis,
    kToggle,
    kSet,
    kCdrom,
    kCdromOpen,
    kCdromSecondIcon,
    kCap,
    kCapWeight,
    kCapItalic,
    kCapUnder,
    kCapStrike,
    kCapAngle,
    kRotateFlip,
    kSaturation,
    kHue,
    kTypeRectColor,
    kTypeCapColor,
    kCapColor,
    kRectColor,
    kFont,
    kArg,
    kCapSize,
    kClear,
    kRc,
    kSnapIcons,
    kUndo,
    kRedo,
};

// The first verb whose name equals the whole word, ignoring case; kNone when
// none does.
Verb MatchVerb(const char* word);

// True for the verbs that act on the icon at the index; false for those that
// address no icon (and for kNone).
bool VerbAddressesIcon(Verb verb);

// True for the verbs whose third word is a value, not an icon index: their
// command passes without the index check.
bool VerbSkipsIndexCheck(Verb verb);

// False for the verbs that change nothing the settings file holds (the About
// box, an eject, the "RC" verbs and undo and redo, which read or write the
// file themselves), so that the autosave runs after every other one.
bool VerbMaySaveChange(Verb verb);

// Word arguments, matched against the whole word or rest, ignoring case.
enum class ToggleTarget { kNone, kOnTop, kSnap, kTrans, kSlit };
enum class SetTarget { kNone, kCmd, kIco, kPath };
enum class ClearTarget { kNone, kIco, kArgs, kCap };
enum class RcAction { kNone, kRead, kWrite, kEdit };

ToggleTarget MatchToggleTarget(const char* word);
SetTarget MatchSetTarget(const char* word);
ClearTarget MatchClearTarget(const char* word);
RcAction MatchRcAction(const char* word);

// "CapDis": a caption position above 4 or below 0 becomes 0.
int CaptionDisplayFrom(int value);

// "RectDis": 1 minus the stored value; a result above 1 or below 0 becomes 0,
// so 0 and 1 swap and any other value becomes 0.
int NextRectDisp(int stored);

// The caption of a program chosen in the command file dialog: the file title
// without its last four characters. A title of fewer than four characters
// cannot lose four and stays whole. False when the result had to be cut.
bool CaptionFromFileTitle(const char* fileTitle, char* caption, std::size_t capacity);

template <std::size_t Capacity>
bool CaptionFromFileTitle(const char* fileTitle, char (&caption)[Capacity]) {
    return CaptionFromFileTitle(fileTitle, caption, Capacity);
}

template <std::size_t Bytes>
bool CaptionFromFileTitle(const char* fileTitle, BoundedText<Bytes>& caption) {
    return AssignFromBuffer(caption, [fileTitle](char* buffer, std::size_t bytes) { return CaptionFromFileTitle(fileTitle, buffer, bytes); });
}

// The settings path as the editor's argument: in double quotes when it holds a
// blank, so that the editor receives one argument. False when cut to fit.
bool EditorArgumentFor(const char* path, char* argument, std::size_t capacity);

template <std::size_t Capacity>
bool EditorArgumentFor(const char* path, char (&argument)[Capacity]) {
    return EditorArgumentFor(path, argument, Capacity);
}
