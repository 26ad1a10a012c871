// A text with a fixed limit whose storage is sized to its content: it holds
// at most Bytes - 1 characters, the limit of a buffer of Bytes bytes with its
// terminator, and every copy into it is cut to that limit by the same rules
// as a copy into such a buffer. Shared by the plugin and its tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/fixed_text.h"
#include "common/storable_text.h"

template <std::size_t Bytes>
class BoundedText {
    static_assert(Bytes > 0, "room for the terminator");

public:
    // The size of the buffer the text would fill, terminator included.
    static constexpr std::size_t kBytes = Bytes;

    BoundedText() = default;

    // Always terminated; valid until the text is changed.
    const char* c_str() const { return text_.c_str(); }
    operator const char*() const { return text_.c_str(); }
    std::string_view View() const { return text_; }
    std::size_t Length() const { return text_.size(); }
    bool Empty() const { return text_.empty(); }

    // Copies at most Bytes - 1 bytes of source (up to its terminator); a null
    // source copies as "". False when the text had to be cut.
    bool Assign(const char* source) {
        if (!source) source = "";
        const std::size_t length = std::strlen(source);
        const bool fits = length < Bytes;
        text_.assign(source, fits ? length : Bytes - 1);
        return fits;
    }
    // Appends within the same limit; false when cut.
    bool Append(const char* source) {
        if (!source) return true;
        const std::size_t room = Bytes - 1 - text_.size();
        const std::size_t length = strnlen(source, room + 1);
        const bool fits = length <= room;
        text_.append(source, fits ? length : room);
        return fits;
    }
    // The storable form of source, cut to the limit before the blanks at its
    // end are dropped; false when cut.
    bool AssignStorable(const char* source) { return CopyStorableTextTo(text_, Bytes, source); }
    void MakeStorable() { MakeStorableTextIn(text_); }
    void Clear() { text_.clear(); }

    friend bool operator==(const BoundedText& left, const BoundedText& right) {
        return left.text_ == right.text_;
    }
    friend bool operator!=(const BoundedText& left, const BoundedText& right) {
        return !(left == right);
    }
    friend bool operator==(const BoundedText& left, const std::string& right) {
        return left.text_ == right;
    }
    friend bool operator==(const std::string& left, const BoundedText& right) {
        return left == right.text_;
    }
    friend bool operator!=(const BoundedText& left, const std::string& right) {
        return !(left == right);
    }
    friend bool operator!=(const std::string& left, const BoundedText& right) {
        return !(left == right);
    }

private:
    std::string text_;
};

// The helpers of the fixed buffers, for bounded texts: the same results.
template <std::size_t Bytes>
bool CopyText(BoundedText<Bytes>& destination, const char* source) {
    return destination.Assign(source);
}

template <std::size_t Bytes>
bool AppendText(BoundedText<Bytes>& destination, const char* source) {
    return destination.Append(source);
}

template <std::size_t Bytes>
bool CopyStorableText(BoundedText<Bytes>& destination, const char* source) {
    return destination.AssignStorable(source);
}

template <std::size_t Bytes>
void MakeStorableText(BoundedText<Bytes>& text) {
    text.MakeStorable();
}

// The text a function that fills a buffer of Bytes bytes (fill(buffer, Bytes),
// true when all of it fitted) leaves there; gives what the function gives.
template <std::size_t Bytes, typename FillBuffer>
bool AssignFromBuffer(BoundedText<Bytes>& text, FillBuffer fill) {
    char buffer[Bytes];
    buffer[0] = '\0';
    const bool fits = fill(buffer, Bytes);
    text.Assign(buffer);
    return fits;
}
