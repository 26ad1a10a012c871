/*
 * Builds the table of icon keys that the reader walks from top to bottom. Small constexpr
 * builders, one for each kind of value, take a row with the common defaults and add the icon
 * record's member the value goes to, so the reader can pick the right pointer by the row's kind.
 * The command row has to stay first, because the conditions of later rows depend on what it gave.
 * The header fixes the array's length: a row too many does not compile, but a row too few leaves a
 * zeroed row with a null suffix at the end.
 */
#include "icons/settings_keys.h"

#include <string_view>
#include <type_traits>

namespace {

template <typename Field>
constexpr std::size_t FieldCapacity = Field::kBytes;

// The member is a template argument, so the lambdas capture nothing and convert to the plain
// function pointers TextMember holds.
template <auto Member>
constexpr TextMember TextOf() {
    // The order is that of TextMember's fields: get, assign, assignStorable. The last two have the
    // same type, so swapping them would still compile.
    return TextMember{
        [](const IconEntry& entry) -> const char* { return entry.*Member; },
        [](IconEntry& entry, const char* text) { return CopyText(entry.*Member, text); },
        [](IconEntry& entry, const char* text) { return CopyStorableText(entry.*Member, text); },
    };
}

template <std::size_t SuffixBytes>
constexpr IconKey Row(const char (&suffix)[SuffixBytes], KeyKind kind) {
    // Value-initialised, so the member pointers a kind does not use stay null and the default
    // number stays 0.
    IconKey key{};
    key.suffix = suffix;
    // The array bound counts the terminator: "x:" is an array of 3 and gives a length of 2.
    key.suffixLength = SuffixBytes - 1;
    key.kind = kind;
    key.defaultFrom = KeyDefault::kOwn;
    key.readWhen = ReadWhen::kAlways;
    key.writeWhen = WriteWhen::kAlways;
    return key;
}

// A text row: the field's size is stated, and checked against the member.
template <auto Member, std::size_t FieldBytes, std::size_t SuffixBytes>
constexpr IconKey Text(const char (&suffix)[SuffixBytes], const char* defaultText,
                       ReadWhen readWhen = ReadWhen::kAlways,
                       WriteWhen writeWhen = WriteWhen::kAlways,
                       KeyDefault defaultFrom = KeyDefault::kOwn) {
    using Field = std::remove_reference_t<decltype(std::declval<IconEntry&>().*Member)>;
    // TextLength uses fieldBytes as the limit of its scan, so a size larger than the member's
    // would let it read past the field.
    static_assert(FieldCapacity<Field> == FieldBytes, "the field size of the row is the member's");
    IconKey key = Row(suffix, KeyKind::kText);
    key.text = TextOf<Member>();
    key.fieldBytes = FieldBytes;
    // Used only with KeyDefault::kOwn; the "captionfont:" row passes "" here, but an absent key
    // gets the style's title font.
    key.defaultText = defaultText;
    key.defaultFrom = defaultFrom;
    key.readWhen = readWhen;
    key.writeWhen = writeWhen;
    return key;
}

// With a default from the style the number given here is not used: "captionsize:" passes 0 and
// falls back to the style's font height.
template <std::size_t SuffixBytes>
constexpr IconKey Decimal(const char (&suffix)[SuffixBytes], int32_t IconEntry::*member,
                          int defaultNumber, KeyDefault defaultFrom = KeyDefault::kOwn) {
    IconKey key = Row(suffix, KeyKind::kDecimal);
    key.number = member;
    key.defaultNumber = defaultNumber;
    key.defaultFrom = defaultFrom;
    return key;
}

// The default is a text because it takes the same way as a stored value, through the string reader
// and then the decimal conversion: "32" ends up as 32.
template <std::size_t SuffixBytes>
constexpr IconKey SizeText(const char (&suffix)[SuffixBytes], int32_t IconEntry::*member,
                           const char* defaultText) {
    IconKey key = Row(suffix, KeyKind::kSizeText);
    key.number = member;
    key.defaultText = defaultText;
    return key;
}

template <std::size_t SuffixBytes>
constexpr IconKey FlagWord(const char (&suffix)[SuffixBytes], unsigned char IconEntry::*member,
                           bool defaultValue, ReadWhen readWhen = ReadWhen::kAlways,
                           WriteWhen writeWhen = WriteWhen::kAlways) {
    IconKey key = Row(suffix, KeyKind::kFlagWord);
    key.flag = member;
    // Flags share the numeric default field, as 1 or 0; the reader turns it back into a bool.
    key.defaultNumber = defaultValue ? 1 : 0;
    key.readWhen = readWhen;
    key.writeWhen = writeWhen;
    return key;
}

// Takes no default: the 0 left by Row makes an absent key read as a cleared flag.
template <std::size_t SuffixBytes>
constexpr IconKey FlagNumber(const char (&suffix)[SuffixBytes], unsigned char IconEntry::*member) {
    IconKey key = Row(suffix, KeyKind::kFlagNumber);
    key.flag = member;
    return key;
}

// The source of the default has to be named, since a colour row has no number of its own beyond
// the 0 from Row.
template <std::size_t SuffixBytes>
constexpr IconKey Color(const char (&suffix)[SuffixBytes], ShellColor IconEntry::*member,
                        KeyDefault defaultFrom) {
    IconKey key = Row(suffix, KeyKind::kColor);
    key.color = member;
    key.defaultFrom = defaultFrom;
    return key;
}

using E = IconEntry;

}  // namespace

// clang-format off
const IconKey kIconKeys[kIconKeyCount] = {
    Text<&E::cmd, kPathBytes>("cmd:", "", ReadWhen::kFirst),
    Text<&E::arguments, kLongTextBytes>("arguments:", "", ReadWhen::kProgramCommand, WriteWhen::kNotEmpty),
    Text<&E::workingdir, kPathBytes>("workingdir:", "", ReadWhen::kProgramCommand, WriteWhen::kNotEmpty),
    Text<&E::ico, kPathBytes>("ico:", "", ReadWhen::kFileCommand, WriteWhen::kNotEmpty),
    SizeText("size:", &E::size, "32"),
    Text<&E::caption, kLongTextBytes>("caption:", "empty"),
    Text<&E::captionFont, kLongTextBytes>("captionfont:", "", ReadWhen::kAlways, WriteWhen::kAlways,
                                          KeyDefault::kStyleTitleFont),
    Decimal("captionsize:", &E::captionSize, 0, KeyDefault::kStyleFontHeight),
    Decimal("captionweight:", &E::captionWeight, 40),
    Decimal("caption.display:", &E::captionDisplay, 1),
    FlagNumber("caption.italic:", &E::italic),
    FlagNumber("caption.under:", &E::underline),
    FlagNumber("caption.strike:", &E::strikeout),
    Decimal("caption.angle:", &E::captionAngle, 0),
    Color("caption.color:", &E::captionColor, KeyDefault::kStyleTitleTextColor),
    Decimal("TypeCapcolor:", &E::typeCapColor, 1),
    // Kept as stored, wherever it lies: the window is shown on the screen
    // without changing it (ShownPlaceOf).
    Decimal("x:", &E::x, 0),
    Decimal("y:", &E::y, 0),
    FlagWord("alwaysontop:", &E::alwaysOnTop, false),
    FlagWord("snapwindow:", &E::snapWindow, true),
    FlagWord("transback:", &E::transBack, false, ReadWhen::kLayered, WriteWhen::kLayered),
    FlagWord("inslit:", &E::inSlit, false),
    Decimal("RectDisp:", &E::rectDisp, 1),
    Color("Rectcolor:", &E::rectColor, KeyDefault::kStyleTitleColor),
    Decimal("Saturation:", &E::saturation, 255),
    Decimal("Hue:", &E::hue, 0),
    Decimal("TypeRectcolor:", &E::typeRectColor, 1),
    FlagNumber("ManageCDROM:", &E::manageCdrom),
    Text<&E::secondIcon, kPathBytes>("SecondIcon:", "", ReadWhen::kAlways, WriteWhen::kManagesDrive),
    Decimal("RotateFlip:", &E::rotateFlip, 0),
};
// clang-format on
