#include "icons/settings_format.h"
#include "icons/settings_keys.h"
#include "state/global_settings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Lines are written straight into the text: room for a whole icon block is
// made once, then filled through a pointer. Saving a thousand icons is then
// a few hundred kilobytes of plain stores rather than tens of thousands of
// appends.
class LineWriter {
public:
    explicit LineWriter(SettingsText& out) : out_(out) {}

    // Makes room for at most `bytes` more and starts writing there.
    void Open(std::size_t bytes) { cursor_ = out_.Extend(bytes); }
    // Gives back the room that was not used.
    void Close() { out_.EndAt(cursor_); }

    void SetPrefix(const char* prefix, std::size_t length) {
        prefix_ = prefix;
        prefixLength_ = length;
    }

    void Key(const char* suffix, std::size_t length) {
        Put(prefix_, prefixLength_);
        std::memcpy(cursor_, suffix, length);
        cursor_ += length;
        *cursor_++ = ' ';
    }
    template <std::size_t SuffixBytes>
    void Key(const char (&suffix)[SuffixBytes]) {
        Key(suffix, SuffixBytes - 1);
    }

    // A CR or LF would end the line inside the value: each becomes a blank.
    void Text(const char* text, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) {
            const char c = text[i];
            *cursor_++ = (c == '\r' || c == '\n') ? ' ' : c;
        }
        EndLine();
    }
    void Word(const char* word) { Text(word, std::strlen(word)); }
    void Number(int64_t value) {
        char digits[24];
        char* end = digits + sizeof digits;
        char* first = end;
        uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        // Every value stored fits 32 bits, whose division the compiler turns
        // into a multiplication; a 64-bit one is a library call per digit.
        while (magnitude > UINT32_MAX) {
            *--first = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        }
        uint32_t small = static_cast<uint32_t>(magnitude);
        do {
            *--first = static_cast<char>('0' + small % 10);
            small /= 10;
        } while (small);
        if (value < 0) *--first = '-';
        Put(first, static_cast<std::size_t>(end - first));
        EndLine();
    }

private:
    void Put(const char* text, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) *cursor_++ = text[i];
    }
    void EndLine() {
        *cursor_++ = '\r';
        *cursor_++ = '\n';
    }

    SettingsText& out_;
    char* cursor_ = nullptr;
    const char* prefix_ = "";
    std::size_t prefixLength_ = 0;
};

const char* FlagWord(unsigned char flag) { return flag ? "true" : "false"; }

// Colours are stored as the signed decimal of the 32-bit value.
int64_t ColorNumber(ShellColor color) { return static_cast<int32_t>(color); }

// The most any line takes besides its text: a prefix of at most 26 bytes
// ("quillet.icon" and ten digits and "."; the plugin-wide lines' suffixes are
// longer than the icons' but their prefix is shorter), a suffix of at most 17,
// a blank, a number of at most 11 bytes and "\r\n".
constexpr std::size_t kLineRoom = 26 + 17 + 1 + 11 + 2;
static_assert(kLongestIconKeySuffix <= 17, "an icon's line fits its room");

bool Written(const IconKey& key, const IconEntry& icon, std::size_t textLength, bool layered) {
    switch (key.writeWhen) {
        case WriteWhen::kAlways: return true;
        case WriteWhen::kNotEmpty: return textLength > 0;
        case WriteWhen::kLayered: return layered;
        case WriteWhen::kManagesDrive: return icon.manageCdrom != 0;
    }
    return true;
}

void WriteIconBlock(LineWriter& write, const IconEntry& icon, std::size_t number, bool layered) {
    std::size_t lengths[kIconKeyCount];
    std::size_t room = kIconKeyCount * kLineRoom;
    for (std::size_t i = 0; i < kIconKeyCount; ++i) {
        const IconKey& key = kIconKeys[i];
        lengths[i] = key.kind == KeyKind::kText ? TextLength(key, icon) : 0;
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
        write.Key(key.suffix, key.suffixLength);
        switch (key.kind) {
            case KeyKind::kText: write.Text(key.text.get(icon), lengths[i]); break;
            case KeyKind::kDecimal:
            case KeyKind::kSizeText: write.Number(icon.*key.number); break;
            case KeyKind::kColor: write.Number(ColorNumber(icon.*key.color)); break;
            case KeyKind::kFlagWord: write.Word(FlagWord(icon.*key.flag)); break;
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
        write.Word(FlagWord(settings.transparencyEnabled));
        write.Key("transparency.level:");
        write.Number(settings.transparencyLevel);
    }
    write.Key("dblclick:");
    write.Word(FlagWord(settings.dblClick));
    write.Key("snapicons:");
    write.Word(FlagWord(settings.snapIcons));
    write.Key("snapicons.distance:");
    write.Number(settings.snapDistance);
    write.Close();
    for (std::size_t i = 0; i < icons.size(); ++i) WriteIconBlock(write, icons[i], i + 1, layered);
    return buffer.View();
}

std::string FormatSettingsFile(const GlobalSettings& settings, const IconSet& icons, bool layered) {
    SettingsText buffer;
    return std::string(FormatSettingsInto(buffer, settings, icons, layered));
}
