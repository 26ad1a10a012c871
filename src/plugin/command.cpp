/*
 * Matches the words of a command against fixed tables and applies the small value rules of the
 * verbs, keeping no state between calls. One table ties each verb's name to its enum value and to
 * whether it acts on an icon, so the match and the later question about the verb read the same
 * rows. The word arguments share one template over paired arrays. A null word counts as empty, and
 * a word without a match gives kNone. The text builders at the end report a result that did not
 * fit.
 */
#include "plugin/command.h"

#include <cstring>

#include "common/fixed_text.h"

const char kCommandPrefix[] = "@Quillet";

namespace {

// A new verb needs a row in the table: without one MatchVerb cannot return it and
// VerbAddressesIcon answers false.
struct VerbName {
    const char* name;
    Verb verb;
    bool addressesIcon;
};

// In the order the verbs are tested.
constexpr VerbName kVerbs[] = {
    {"About", Verb::kAbout, false},
    {"Alpha", Verb::kAlpha, false},
    {"AlphaLevel", Verb::kAlphaLevel, false},
    {"AddIcon", Verb::kAddIcon, false},
    {"DelIcon", Verb::kDelIcon, true},
    {"Size", Verb::kSize, true},
    {"CapDis", Verb::kCapDis, true},
    {"RectDis", Verb::kRectDis, true},
    {"Toggle", Verb::kToggle, true},
    {"Set", Verb::kSet, true},
    {"CDROM", Verb::kCdrom, true},
    {"CDROM_Open", Verb::kCdromOpen, true},
    {"CDROM_secondicon", Verb::kCdromSecondIcon, true},
    {"Cap", Verb::kCap, true},
    {"CapWeight", Verb::kCapWeight, true},
    {"CapItalic", Verb::kCapItalic, true},
    {"CapUnder", Verb::kCapUnder, true},
    {"CapStrike", Verb::kCapStrike, true},
    {"CapAngle", Verb::kCapAngle, true},
    {"RnF", Verb::kRotateFlip, true},
    {"Sat", Verb::kSaturation, true},
    {"Hue", Verb::kHue, true},
    {"TypeRectColor", Verb::kTypeRectColor, true},
    {"TypeCapColor", Verb::kTypeCapColor, true},
    {"CapColor", Verb::kCapColor, true},
    {"RectColor", Verb::kRectColor, true},
    {"Font", Verb::kFont, true},
    {"Arg", Verb::kArg, true},
    {"CapSize", Verb::kCapSize, true},
    {"Clear", Verb::kClear, true},
    {"RC", Verb::kRc, false},
    {"SnapIcons", Verb::kSnapIcons, false},
    {"Undo", Verb::kUndo, false},
    {"Redo", Verb::kRedo, false},
};

// Entry i of names belongs to entry i of targets. Both lengths are deduced as the same Count, so
// lists of different length do not compile; a swapped pair does, and would match the wrong target.
template <typename Target, std::size_t Count>
Target MatchWord(const char* word, const char* const (&names)[Count], const Target (&targets)[Count]) {
    for (std::size_t i = 0; i < Count; ++i) {
        if (EqualsIgnoreCase(word ? word : "", names[i])) return targets[i];
    }
    return Target::kNone;
}

}  // namespace

ShellBroadcast RecogniseShellBroadcast(const char* text) {
    if (EqualsIgnoreCase(text ? text : "", "@KVShowPlugins")) return ShellBroadcast::kShowPlugins;
    if (EqualsIgnoreCase(text ? text : "", "@KVHidePlugins")) return ShellBroadcast::kHidePlugins;
    return ShellBroadcast::kNone;
}

bool IndexPasses(int index, std::size_t iconCount) {
    // Must come before the test for an empty set, which would otherwise let -1 through.
    if (index < 0) return false;
    // With three icons 0 to 2 pass and 3 fails; with none, 7 passes too.
    return iconCount == 0 || static_cast<std::size_t>(index) < iconCount;
}

Verb MatchVerb(const char* word) {
    for (const VerbName& entry : kVerbs) {
        // Whole words are compared, so "Cap" does not catch "CapSize" and rows that begin alike
        // may stand in either order.
        if (EqualsIgnoreCase(word ? word : "", entry.name)) return entry.verb;
    }
    return Verb::kNone;
}

bool VerbAddressesIcon(Verb verb) {
    for (const VerbName& entry : kVerbs) {
        if (entry.verb == verb) return entry.addressesIcon;
    }
    return false;
}

// With three icons "AlphaLevel 200" passes, while "Alpha 200" is refused because 200 is read as an
// index.
bool VerbSkipsIndexCheck(Verb verb) { return verb == Verb::kAlphaLevel; }

bool VerbMaySaveChange(Verb verb) {
    switch (verb) {
        case Verb::kNone:
        case Verb::kAbout:
        case Verb::kCdromOpen:
        case Verb::kRc:
        case Verb::kUndo:
        case Verb::kRedo: return false;
        // A verb not listed above counts as a change, so a new one reaches the autosave by
        // default.
        default: return true;
    }
}

ToggleTarget MatchToggleTarget(const char* word) {
    static const char* const names[] = {"OnTop", "Snap", "Trans", "Slit"};
    static const ToggleTarget targets[] = {ToggleTarget::kOnTop, ToggleTarget::kSnap,
                                           ToggleTarget::kTrans, ToggleTarget::kSlit};
    return MatchWord(word, names, targets);
}

SetTarget MatchSetTarget(const char* word) {
    static const char* const names[] = {"Cmd", "Ico", "Path"};
    static const SetTarget targets[] = {SetTarget::kCmd, SetTarget::kIco, SetTarget::kPath};
    return MatchWord(word, names, targets);
}

ClearTarget MatchClearTarget(const char* word) {
    static const char* const names[] = {"Ico", "Args", "Cap"};
    static const ClearTarget targets[] = {ClearTarget::kIco, ClearTarget::kArgs, ClearTarget::kCap};
    return MatchWord(word, names, targets);
}

RcAction MatchRcAction(const char* word) {
    static const char* const names[] = {"Read", "Write", "Edit"};
    static const RcAction targets[] = {RcAction::kRead, RcAction::kWrite, RcAction::kEdit};
    return MatchWord(word, names, targets);
}

int CaptionDisplayFrom(int value) { return (value > 4 || value < 0) ? 0 : value; }

int NextRectDisp(int stored) {
    // Computed wide, so that a stored INT_MIN cannot overflow.
    const long long next = 1LL - stored;
    // The range is tested before the cast narrows the number: a stored -2147483648 gives
    // 2147483649, which does not fit an int and becomes 0.
    return (next > 1 || next < 0) ? 0 : static_cast<int>(next);
}

bool CaptionFromFileTitle(const char* fileTitle, char* caption, std::size_t capacity) {
    // Without room for even the terminator nothing may be written, and capacity - 1 below would
    // wrap around.
    if (capacity == 0) return false;
    if (!fileTitle) fileTitle = "";
    std::size_t length = std::strlen(fileTitle);
    // "notes.exe" has nine characters and becomes "notes"; "run" stays whole; ".exe" leaves an
    // empty caption. The four characters go whatever they are, with no look for a dot.
    if (length >= 4) length -= 4;
    const bool fits = length < capacity;
    // One byte is kept for the terminator: with a capacity of 5, "notes" becomes "note" and the
    // result is false.
    if (!fits) length = capacity - 1;
    std::memcpy(caption, fileTitle, length);
    caption[length] = '\0';
    return fits;
}

bool EditorArgumentFor(const char* path, char* argument, std::size_t capacity) {
    if (capacity == 0) return false;
    if (!path) path = "";
    if (!std::strpbrk(path, " \t")) return CopyTextBounded(argument, capacity, path);
    // A quoted text that does not fit whole would reach the editor unbalanced.
    if (std::strlen(path) + 2 >= capacity) {
        // The quotes and the terminator take three bytes beyond the path, so a path of 8
        // characters needs a capacity of at least 11. Below that the argument is left empty, not
        // cut.
        argument[0] = '\0';
        return false;
    }
    // The length test above has made room for all three pieces, so their results are not checked.
    CopyTextBounded(argument, capacity, "\"");
    AppendTextBounded(argument, capacity, path);
    AppendTextBounded(argument, capacity, "\"");
    return true;
}
