/*
 * Copies, compares and parses C strings with defined results for null and oversized input.
 * Appending is a copy into the space left, and the suffix test is a comparison of the text's tail,
 * so the cutting and case rules each stand in one place.
 */
#include "common/fixed_text.h"

#include <climits>
#include <cstdint>

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool CopyTextBounded(char* destination, std::size_t capacity, const char* source) {
    if (capacity == 0) return false;
    if (!source) source = "";
    std::size_t length = std::strlen(source);
    // With a capacity of 4, "abc" fits, while "abcd" is cut to "abc" and gives false.
    bool fits = length < capacity;
    if (!fits) length = capacity - 1;
    std::memcpy(destination, source, length);
    destination[length] = '\0';
    return fits;
}

bool AppendTextBounded(char* destination, std::size_t capacity, const char* source) {
    std::size_t used = strnlen(destination, capacity);
    // No terminator within the capacity: the last byte becomes one, and nothing is appended.
    if (used >= capacity) {
        if (capacity > 0) destination[capacity - 1] = '\0';
        return false;
    }
    return CopyTextBounded(destination + used, capacity - used, source);
}

bool FitsBuffer(const char* source, std::size_t capacity) {
    if (!source) return capacity > 0;
    return strnlen(source, capacity) < capacity;
}

bool EqualsIgnoreCase(const char* left, const char* right) {
    // Two nulls are equal, but null and "" are not.
    if (!left || !right) return left == right;
    for (; *left && *right; ++left, ++right) {
        if (LowerAscii(*left) != LowerAscii(*right)) return false;
    }
    // At least one text has ended here, so they match only if both have.
    return *left == *right;
}

bool EndsWithIgnoreCase(const char* text, const char* suffix) {
    if (!text || !suffix) return false;
    std::size_t textLength = std::strlen(text);
    std::size_t suffixLength = std::strlen(suffix);
    if (suffixLength > textLength) return false;
    return EqualsIgnoreCase(text + textLength - suffixLength, suffix);
}

int ParseDecimal(const char* text) {
    if (!text) return 0;
    while (IsBlank(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        // Held at one past INT_MAX, which keeps the multiplication within 64 bits and still lets
        // -2147483648 come out exactly.
        if (value > static_cast<int64_t>(INT_MAX) + 1) value = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return static_cast<int>(value);
}
