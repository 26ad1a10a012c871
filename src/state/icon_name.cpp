/*
 * Picks an icon's name from its caption, else from a broadcast command as it stands, else from the
 * command's last path part. Each choice ends in CopyCut, so the cut and the terminator are the
 * same for all.
 */
#include "state/icon_name.h"

#include <algorithm>
#include <cstring>

namespace {

template <std::size_t Bytes>
std::size_t LengthOf(const char (&text)[Bytes]) {
    return static_cast<std::size_t>(std::find(text, text + Bytes, '\0') - text);
}

template <std::size_t Bytes>
std::size_t LengthOf(const BoundedText<Bytes>& text) {
    return text.Length();
}

void CopyCut(char* name, std::size_t capacity, const char* text, std::size_t length) {
    // With capacity 0, capacity - 1 would wrap to a huge size.
    if (capacity == 0) return;
    length = std::min(length, capacity - 1);
    std::memcpy(name, text, length);
    name[length] = '\0';
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

void IconWindowName(const IconEntry& entry, char* name, std::size_t capacity) {
    const std::size_t captionLength = LengthOf(entry.caption);
    if (captionLength > 0) return CopyCut(name, capacity, entry.caption, captionLength);
    const std::size_t commandLength = LengthOf(entry.cmd);
    if (IsBroadcastCommand(entry.cmd)) return CopyCut(name, capacity, entry.cmd, commandLength);
    // "C:\Games\" has length 9: the closing separator goes (end 8), then start stops at 3, giving
    // "Games". Separators alone give an empty name.
    std::size_t end = commandLength;
    while (end > 0 && IsSeparator(entry.cmd[end - 1])) --end;
    std::size_t start = end;
    while (start > 0 && !IsSeparator(entry.cmd[start - 1])) --start;
    CopyCut(name, capacity, entry.cmd + start, end - start);
}
