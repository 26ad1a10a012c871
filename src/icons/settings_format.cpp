#include "icons/settings_format.h"
#include "state/global_settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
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

    template <std::size_t SuffixBytes>
    void Key(const char (&suffix)[SuffixBytes]) {
        Put(prefix_, prefixLength_);
        std::memcpy(cursor_, suffix, SuffixBytes - 1);
        cursor_ += SuffixBytes - 1;
        *cursor_++ = ' ';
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
        do {
            *--first = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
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

// Field texts are terminated, but nothing is read past the field.
template <std::size_t Capacity>
std::size_t FieldLength(const char (&field)[Capacity]) {
    return strnlen(field, Capacity);
}

const char* FlagWord(unsigned char flag) { return flag ? "true" : "false"; }

// Colours are stored as the signed decimal of the 32-bit value.
int64_t ColorNumber(ShellColor color) { return static_cast<int32_t>(color); }

// The most any block can take besides its texts: 30 lines of a prefix of at
// most 26 bytes, a suffix of at most 17, a blank, a number of at most 11
// bytes and "\r\n".
constexpr std::size_t kLineRoom = 26 + 17 + 1 + 11 + 2;
constexpr std::size_t kBlockRoom = 30 * kLineRoom;

void WriteIconBlock(LineWriter& write, const IconEntry& icon, std::size_t number, bool layered) {
    const std::size_t cmd = FieldLength(icon.cmd), arguments = FieldLength(icon.arguments),
                      workingdir = FieldLength(icon.workingdir), ico = FieldLength(icon.ico),
                      caption = FieldLength(icon.caption), font = FieldLength(icon.captionFont),
                      second = FieldLength(icon.secondIcon);
    write.Open(kBlockRoom + cmd + arguments + workingdir + ico + caption + font + second);

    char prefix[32];
    const int prefixLength = std::snprintf(prefix, sizeof prefix, "quillet.icon%u.",
                                           static_cast<unsigned>(number));
    write.SetPrefix(prefix, static_cast<std::size_t>(prefixLength));

    write.Key("cmd:");
    write.Text(icon.cmd, cmd);
    if (arguments) {
        write.Key("arguments:");
        write.Text(icon.arguments, arguments);
    }
    if (workingdir) {
        write.Key("workingdir:");
        write.Text(icon.workingdir, workingdir);
    }
    if (ico) {
        write.Key("ico:");
        write.Text(icon.ico, ico);
    }
    write.Key("size:");
    write.Number(icon.size);
    write.Key("caption:");
    write.Text(icon.caption, caption);
    write.Key("captionfont:");
    write.Text(icon.captionFont, font);
    write.Key("captionsize:");
    write.Number(icon.captionSize);
    write.Key("captionweight:");
    write.Number(icon.captionWeight);
    write.Key("caption.display:");
    write.Number(icon.captionDisplay);
    write.Key("caption.italic:");
    write.Number(icon.italic ? 1 : 0);
    write.Key("caption.under:");
    write.Number(icon.underline ? 1 : 0);
    write.Key("caption.strike:");
    write.Number(icon.strikeout ? 1 : 0);
    write.Key("caption.angle:");
    write.Number(icon.captionAngle);
    write.Key("caption.color:");
    write.Number(ColorNumber(icon.captionColor));
    write.Key("TypeCapcolor:");
    write.Number(icon.typeCapColor);
    write.Key("x:");
    write.Number(icon.x);
    write.Key("y:");
    write.Number(icon.y);
    write.Key("alwaysontop:");
    write.Word(FlagWord(icon.alwaysOnTop));
    write.Key("snapwindow:");
    write.Word(FlagWord(icon.snapWindow));
    if (layered) {
        write.Key("transback:");
        write.Word(FlagWord(icon.transBack));
    }
    write.Key("inslit:");
    write.Word(FlagWord(icon.inSlit));
    write.Key("RectDisp:");
    write.Number(icon.rectDisp);
    write.Key("Rectcolor:");
    write.Number(ColorNumber(icon.rectColor));
    write.Key("Saturation:");
    write.Number(icon.saturation);
    write.Key("Hue:");
    write.Number(icon.hue);
    write.Key("TypeRectcolor:");
    write.Number(icon.typeRectColor);
    write.Key("ManageCDROM:");
    write.Number(icon.manageCdrom ? 1 : 0);
    if (icon.manageCdrom) {
        write.Key("SecondIcon:");
        write.Text(icon.secondIcon, second);
    }
    write.Key("RotateFlip:");
    write.Number(icon.rotateFlip);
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
