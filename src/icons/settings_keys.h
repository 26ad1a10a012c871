// The keys of one icon in the settings file, each described once: the reader,
// the writer and the checks of both walk this table. The rows are in the
// order the writer puts the lines in a block; the reader reads them in the
// same order, the command first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/fixed_text.h"
#include "common/storable_text.h"
#include "state/icon_entry.h"

enum class KeyKind {
    kText,        // read with ReadString; written as it is, CR and LF as blanks
    kDecimal,     // read with ReadInt; written in decimal
    kSizeText,    // read with ReadString, then a plain decimal conversion; written in decimal
    kFlagWord,    // read with ReadBool; written "true" or "false"
    kFlagNumber,  // read with ReadInt, set when not 0; written 0 or 1
    kColor,       // read with ReadInt; written as the signed decimal of the 32-bit colour
};

// Where the value of a key the file lacks comes from: the row's own default,
// or the style the icons are read under.
enum class KeyDefault {
    kOwn,
    kStyleTitleFont,
    kStyleTitleTextColor,
    kStyleTitleColor,
    kStyleFontHeight,
};

enum class ReadWhen {
    kFirst,           // the command: read before the rest; empty, there is no icon
    kAlways,
    kFileCommand,     // the file gave a command for the icon
    kProgramCommand,  // the file gave a command that is not a broadcast ("@...")
    kLayered,         // with the layered capability
};

enum class WriteWhen {
    kAlways,
    kNotEmpty,      // the text is not empty
    kLayered,       // with the layered capability
    kManagesDrive,  // the icon manages an optical drive
};

// A text member of the icon record, reached through functions so that the
// table does not depend on how the record keeps its texts.
struct TextMember {
    const char* (*get)(const IconEntry& entry);
    // Copies a text in as it is, cut to the field; false when cut.
    bool (*assign)(IconEntry& entry, const char* text);
    // Copies a text in in the form the file carries, cut to the field first;
    // false when cut.
    bool (*assignStorable)(IconEntry& entry, const char* text);
};

struct IconKey {
    const char* suffix;  // after "quillet.icon" N "."
    std::size_t suffixLength;
    KeyKind kind;
    TextMember text;                 // kText
    int32_t IconEntry::*number;      // kDecimal, kSizeText
    unsigned char IconEntry::*flag;  // kFlagWord, kFlagNumber
    ShellColor IconEntry::*color;    // kColor
    std::size_t fieldBytes;          // kText: the field's capacity, terminator included
    const char* defaultText;         // kText, kSizeText
    int defaultNumber;               // kDecimal, kFlagWord (0 or 1), kFlagNumber, kColor
    KeyDefault defaultFrom;
    ReadWhen readWhen;
    WriteWhen writeWhen;
};

constexpr std::size_t kIconKeyCount = 30;
extern const IconKey kIconKeys[kIconKeyCount];

// The most bytes a suffix of the table takes, without its terminator.
constexpr std::size_t kLongestIconKeySuffix = 16;

// The text of a text row's field; nothing is read past the field's capacity.
inline std::size_t TextLength(const IconKey& key, const IconEntry& entry) {
    return strnlen(key.text.get(entry), key.fieldBytes);
}
