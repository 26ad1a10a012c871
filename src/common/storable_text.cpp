#include "common/storable_text.h"

#include <cstring>
#include <utility>

namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// What the reader drops around a value, once line breaks are blanks.
bool IsDropped(char c) { return c == ' ' || c == '\t' || IsLineBreak(c); }

// Writes the storable form of source[0, length) to destination, which may be
// source itself: every byte moves to the same place or further left.
std::size_t StoreForm(char* destination, const char* source, std::size_t length) {
    std::size_t start = 0;
    while (start < length && IsDropped(source[start])) ++start;
    std::size_t end = length;
    while (end > start && IsDropped(source[end - 1])) --end;
    std::size_t out = 0;
    for (std::size_t i = start; i < end; ++i) {
        destination[out++] = IsLineBreak(source[i]) ? ' ' : source[i];
    }
    destination[out] = '\0';
    return out;
}

}  // namespace

bool CopyStorableTextBounded(char* destination, std::size_t capacity, const char* source) {
    if (capacity == 0) return false;
    if (!source) source = "";
    while (IsDropped(*source)) ++source;
    std::size_t length = std::strlen(source);
    const bool fits = length < capacity;
    if (!fits) length = capacity - 1;
    StoreForm(destination, source, length);
    return fits;
}

void MakeStorableTextBounded(char* text, std::size_t capacity) {
    if (capacity == 0) return;
    StoreForm(text, text, strnlen(text, capacity - 1));
}

bool CopyStorableTextTo(std::string& destination, std::size_t capacity, const char* source) {
    if (capacity == 0) return false;
    if (!source) source = "";
    while (IsDropped(*source)) ++source;
    std::size_t length = strnlen(source, capacity);
    const bool fits = length < capacity;
    if (!fits) length = capacity - 1;
    // Built apart: the source may be the destination's own text.
    std::string form(length, '\0');
    form.resize(StoreForm(&form[0], source, length));
    destination = std::move(form);
    return fits;
}

void MakeStorableTextIn(std::string& text) {
    text.resize(StoreForm(&text[0], text.c_str(), text.size()));
}

bool IsStorableText(const char* text) {
    if (!text || !*text) return true;
    const std::size_t length = std::strlen(text);
    if (IsDropped(text[0]) || IsDropped(text[length - 1])) return false;
    return !std::strpbrk(text, "\r\n");
}
