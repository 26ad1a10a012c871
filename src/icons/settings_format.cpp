#include "icons/settings_format.h"
#include "icons/settings_keys.h"
#include "state/global_settings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Copies a text of a few bytes without a call into the C library, whose
// every call costs more than such a copy.
inline void CopyFew(char* to, const char* from, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
}

// Copies Bytes bytes at once, in 32-bit words; both sides must have them.
template <std::size_t Bytes>
inline void CopyWords(char* to, const char* from) {
    static_assert(Bytes % 4 == 0, "whole words");
    for (std::size_t i = 0; i < Bytes; i += 4) {
        uint32_t word;
        std::memcpy(&word, from + i, 4);
        std::memcpy(to + i, &word, 4);
    }
}

// The most a line's key takes: a prefix of at most 26 bytes ("quillet.icon"
// and ten digits and "."; the plugin-wide lines' suffixes are longer than the
// icons' but their prefix is shorter) and a suffix of at most 17 with the
// blank after it; each is copied whole from storage padded to these sizes.
constexpr std::size_t kPrefixRoom = 28;
constexpr std::size_t kSuffixRoom = 20;

// Lines are written straight into the text: room for a whole icon block is
// made once, then filled through a pointer. Saving a thousand icons is then
// a few hundred kilobytes of plain stores rather than tens of thousands of
// appends. Every write goes through a local copy of the cursor: a store of a
// char may alias any object, so a cursor kept only in the member would be
// loaded and stored again around every byte. A key is copied in whole words
// past its end, into room the next bytes of the line take anyway.
class LineWriter {
public:
    explicit LineWriter(SettingsText& out) : out_(out) {}

    // Makes room for at most `bytes` more and starts writing there.
    void Open(std::size_t bytes) { cursor_ = out_.Extend(bytes); }
    // Gives back the room that was not used.
    void Close() { out_.EndAt(cursor_); }

    // The prefix of the lines to come, at most kPrefixRoom - 2 bytes.
    void SetPrefix(const char* prefix, std::size_t length) {
        if (length > kPrefixRoom) length = kPrefixRoom;
        std::memset(prefix_, 0, sizeof prefix_);
        CopyFew(prefix_, prefix, length);
        prefixLength_ = length;
    }

    // A suffix padded to kSuffixRoom bytes, its blank included in length.
    void PaddedKey(const char* suffix, std::size_t length) {
        char* at = cursor_;
        CopyWords<kPrefixRoom>(at, prefix_);
        at += prefixLength_;
        CopyWords<kSuffixRoom>(at, suffix);
        cursor_ = at + length;
    }

    void Key(const char* suffix, std::size_t length) {
        char* at = cursor_;
        CopyFew(at, prefix_, prefixLength_);
        at += prefixLength_;
        CopyFew(at, suffix, length);
        at += length;
        *at++ = ' ';
        cursor_ = at;
    }
    template <std::size_t SuffixBytes>
    void Key(const char (&suffix)[SuffixBytes]) {
        Key(suffix, SuffixBytes - 1);
    }

    // A CR or LF would end the line inside the value: each becomes a blank.
    void Text(const char* text, std::size_t length) {
        char* at = cursor_;
        for (std::size_t i = 0; i < length; ++i) {
            const char c = text[i];
            at[i] = (c == '\r' || c == '\n') ? ' ' : c;
        }
        cursor_ = EndLine(at + length);
    }
    void Flag(bool set) {
        char* at = cursor_;
        if (set) {
            CopyWords<4>(at, "true");
            at += 4;
        } else {
            CopyWords<4>(at, "fals");
            at[4] = 'e';
            at += 5;
        }
        cursor_ = EndLine(at);
    }
    void Number(int64_t value) {
        char* at = cursor_;
        uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        if (value < 0) *at++ = '-';
        // Every value stored fits 32 bits, whose division the compiler turns
        // into a multiplication; a 64-bit one is a library call per digit.
        char wide[20];
        char* wideFirst = wide + sizeof wide;
        while (magnitude > UINT32_MAX) {
            *--wideFirst = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        }
        uint32_t small = static_cast<uint32_t>(magnitude);
        // The digits are counted first and then written from the back, in place.
        std::size_t digits = 1;
        for (uint32_t bound = 10; digits < 10 && small >= bound; bound *= 10) ++digits;
        char* digit = at + digits;
        at = digit;
        do {
            *--digit = static_cast<char>('0' + small % 10);
            small /= 10;
        } while (small);
        // The low digits of a value past 32 bits, had it one.
        const std::size_t low = static_cast<std::size_t>(wide + sizeof wide - wideFirst);
        CopyFew(at, wideFirst, low);
        cursor_ = EndLine(at + low);
    }

private:
    static char* EndLine(char* at) {
        at[0] = '\r';
        at[1] = '\n';
        return at + 2;
    }

    SettingsText& out_;
    char* cursor_ = nullptr;
    char prefix_[kPrefixRoom] = {};
    std::size_t prefixLength_ = 0;
};

// Colours are stored as the signed decimal of the 32-bit value.
int64_t ColorNumber(ShellColor color) { return static_cast<int32_t>(color); }

// The most any line takes besides its text: a prefix of at most 26 bytes
// ("quillet.icon" and ten digits and "."; the plugin-wide lines' suffixes are
// longer than the icons' but their prefix is shorter), a suffix of at most 17,
// a blank, a number of at most 11 bytes and "\r\n".
constexpr std::size_t kLineRoom = 26 + 17 + 1 + 11 + 2;
static_assert(kLongestIconKeySuffix <= 17, "an icon's line fits its room");
static_assert(kPrefixRoom <= kLineRoom && 26 + kSuffixRoom <= kLineRoom,
              "a key copied in whole words stays inside its line's room");
static_assert(kLongestIconKeySuffix + 1 <= kSuffixRoom, "a suffix and its blank fit their storage");

// Each icon key's suffix with the blank after it, padded with NULs to
// kSuffixRoom bytes.
struct PaddedSuffixes {
    char text[kIconKeyCount][kSuffixRoom];
    PaddedSuffixes() : text{} {
        for (std::size_t i = 0; i < kIconKeyCount; ++i) {
            CopyFew(text[i], kIconKeys[i].suffix, kIconKeys[i].suffixLength);
            text[i][kIconKeys[i].suffixLength] = ' ';
        }
    }
};

// The length of a text in a field of this many bytes, terminator included.
std::size_t BoundedLength(const char* text, std::size_t fieldBytes) {
    std::size_t length = 0;
    while (length < fieldBytes && text[length] != '\0') ++length;
    return length;
}

bool Written(const IconKey& key, const IconEntry& icon, std::size_t textLength, bool layered) {
    switch (key.writeWhen) {
        case WriteWhen::kAlways: return true;
        case WriteWhen::kNotEmpty: return textLength > 0;
        case WriteWhen::kLayered: return layered;
        case WriteWhen::kManagesDrive: return icon.manageCdrom != 0;
    }
    return true;
}

void WriteIconBlock(LineWriter& write, const PaddedSuffixes& suffixes, const IconEntry& icon,
                    std::size_t number, bool layered) {
    std::size_t lengths[kIconKeyCount];
    std::size_t room = kIconKeyCount * kLineRoom;
    for (std::size_t i = 0; i < kIconKeyCount; ++i) {
        const IconKey& key = kIconKeys[i];
        lengths[i] = key.kind == KeyKind::kText ? BoundedLength(key.text.get(icon), key.fieldBytes) : 0;
        room += lengths[i];
    }
    write.Open(room);

    // "quillet.icon<number>.", the digits written from the back.
    constexpr char kIconPrefix[] = "quillet.icon";
    constexpr std::size_t kIconPrefixLength = sizeof kIconPrefix - 1;
    char digits[10];  // the most a 32-bit number takes
    char* const digitsEnd = digits + sizeof digits;
    char* first = digitsEnd;
    unsigned value = static_cast<unsigned>(number);
    do {
        *--first = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value);
    const std::size_t digitCount = static_cast<std::size_t>(digitsEnd - first);
    char prefix[kIconPrefixLength + sizeof digits + 1];
    std::memcpy(prefix, kIconPrefix, kIconPrefixLength);
    std::memcpy(prefix + kIconPrefixLength, first, digitCount);
    prefix[kIconPrefixLength + digitCount] = '.';
    write.SetPrefix(prefix, kIconPrefixLength + digitCount + 1);

    for (std::size_t i = 0; i < kIconKeyCount; ++i) {
        const IconKey& key = kIconKeys[i];
        if (!Written(key, icon, lengths[i], layered)) continue;
        write.PaddedKey(suffixes.text[i], key.suffixLength + 1);
        switch (key.kind) {
            case KeyKind::kText: write.Text(key.text.get(icon), lengths[i]); break;
            case KeyKind::kDecimal:
            case KeyKind::kSizeText: write.Number(icon.*key.number); break;
            case KeyKind::kColor: write.Number(ColorNumber(icon.*key.color)); break;
            case KeyKind::kFlagWord: write.Flag(icon.*key.flag != 0); break;
            case KeyKind::kFlagNumber: write.Number(icon.*key.flag ? 1 : 0); break;
        }
    }
    write.Close();
}

}  // namespace

char* SettingsText::Extend(std::size_t bytes) {
    const std::size_t needed = size_ + bytes;
    if (needed > capacity_) {
        const std::size_t grown = std::max(needed, capacity_ * 2);
        std::unique_ptr<char[]> larger(new char[grown]);  // not cleared: every byte is written
        if (size_) std::memcpy(larger.get(), data_.get(), size_);
        data_ = std::move(larger);
        capacity_ = grown;
    }
    return data_.get() + size_;
}

std::string_view FormatSettingsInto(SettingsText& buffer, const GlobalSettings& settings,
                                    const IconSet& icons, bool layered) {
    buffer.Clear();
    LineWriter write(buffer);
    write.Open(5 * (kLineRoom + 16));
    write.SetPrefix("quillet.", 8);
    if (layered) {
        write.Key("transparency.enabled:");
        write.Flag(settings.transparencyEnabled != 0);
        write.Key("transparency.level:");
        write.Number(settings.transparencyLevel);
    }
    write.Key("dblclick:");
    write.Flag(settings.dblClick != 0);
    write.Key("snapicons:");
    write.Flag(settings.snapIcons != 0);
    write.Key("snapicons.distance:");
    write.Number(settings.snapDistance);
    write.Close();
    static const PaddedSuffixes suffixes;
    for (std::size_t i = 0; i < icons.size(); ++i) WriteIconBlock(write, suffixes, icons[i], i + 1, layered);
    return buffer.View();
}

std::string FormatSettingsFile(const GlobalSettings& settings, const IconSet& icons, bool layered) {
    SettingsText buffer;
    return std::string(FormatSettingsInto(buffer, settings, icons, layered));
}
