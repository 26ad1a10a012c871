/*
 * Answers reads of key and value files from a cache that holds each file's parsed form. A reader
 * calls Find, which calls Load; Load compares the file's stamp and size with the cached ones and
 * parses again when they differ. The typed readers then convert the value's text and fall back to
 * the caller's default. The cache, the turn counter and the result string are plain globals
 * without a lock, so calls have to come one at a time.
 */
#include "rc_store.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/fixed_text.h"
#include "host/texture_item.h"

namespace {

// A file that does not exist gets an entry as well, with exists false and no keys, so its absence
// is cached like any other state.
struct ParsedFile {
    bool loaded = false;
    bool exists = false;
    uint64_t modified = 0;
    uint64_t size = 0;
    uint64_t checkedInTurn = 0;  // the turn in which the stamp was last asked
    std::string text;                                   // every value, zero-separated
    // Offsets stay right while text grows, where pointers would break when it reallocates.
    std::unordered_map<std::string, std::size_t> keys;  // lower-case key without colon -> offset
};

std::unordered_map<std::string, ParsedFile>& Cache() {
    static std::unordered_map<std::string, ParsedFile> cache;
    return cache;
}

unsigned g_parseCount = 0;
bool g_stampOncePerTurn = false;
uint64_t g_turn = 1;  // never 0, the turn of a file not yet read
// RcReadString copies the value here, so the text it returns does not point into an entry that
// Load may replace.
std::string g_result;

// Used on the keys in the file and on the key asked for, so that both meet in one form:
// "Menu.Font: " becomes "menu.font".
std::string NormalizeKey(const char* key, std::size_t length) {
    while (length > 0 && (key[length - 1] == ' ' || key[length - 1] == '\t')) --length;
    if (length > 0 && key[length - 1] == ':') --length;
    std::string normalized(key, length);
    for (char& c : normalized) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return normalized;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void ParseLines(const std::string& content, ParsedFile& parsed) {
    std::size_t position = 0;
    while (position < content.size()) {
        // With CR LF endings the line ends at the CR, and the LF then makes an empty line that is
        // skipped below.
        std::size_t end = content.find_first_of("\r\n", position);
        if (end == std::string::npos) end = content.size();
        const char* line = content.data() + position;
        std::size_t length = end - position;
        position = end + 1;

        std::size_t start = 0;
        while (start < length && IsBlank(line[start])) ++start;
        if (start == length || line[start] == '!' || line[start] == '#') continue;
        const void* colon = std::memchr(line + start, ':', length - start);
        if (!colon) continue;
        // Only the first colon splits the line, so a value may hold colons itself: "time: 12:30"
        // gives the key "time" and the value "12:30".
        std::size_t keyEnd = static_cast<const char*>(colon) - line;
        std::string key = NormalizeKey(line + start, keyEnd - start);
        if (key.empty() || parsed.keys.count(key)) continue;

        std::size_t valueStart = keyEnd + 1;
        while (valueStart < length && IsBlank(line[valueStart])) ++valueStart;
        std::size_t valueEnd = length;
        while (valueEnd > valueStart && IsBlank(line[valueEnd - 1])) --valueEnd;
        // The offset is taken before the value is appended, so it marks the value's first
        // character.
        parsed.keys.emplace(std::move(key), parsed.text.size());
        // A NUL inside a value ends it, as it would for any C reader.
        parsed.text.append(line + valueStart, valueEnd - valueStart);
        parsed.text.push_back('\0');
    }
}

bool StatStamp(const char* file, uint64_t* stamp, uint64_t* size) {
    struct stat info {};
    // A directory counts as a missing file.
    if (::stat(file, &info) != 0 || (info.st_mode & S_IFDIR)) return false;
#if defined(__linux__)
    *stamp = static_cast<uint64_t>(info.st_mtim.tv_sec) * 1000000000u +
             static_cast<uint64_t>(info.st_mtim.tv_nsec);
#else
    *stamp = static_cast<uint64_t>(info.st_mtime);
#endif
    *size = static_cast<uint64_t>(info.st_size);
    return true;
}

RcFileStampFunction g_stampFunction = StatStamp;

// Null only for a null or empty name; a missing file gives an entry without keys.
const ParsedFile* Load(const char* file) {
    if (!file || !*file) return nullptr;
    ParsedFile& parsed = Cache()[file];
    // Already asked in this turn, so the file system is left alone.
    if (g_stampOncePerTurn && parsed.loaded && parsed.checkedInTurn == g_turn) return &parsed;
    uint64_t modified = 0, size = 0;
    bool exists = g_stampFunction(file, &modified, &size);
    // A file that is still missing matches here as well, both numbers being 0 with StatStamp.
    if (parsed.loaded && parsed.exists == exists && parsed.modified == modified &&
        parsed.size == size) {
        parsed.checkedInTurn = g_turn;
        return &parsed;
    }
    // Replacing the entry frees the old text, so pointers that Find gave out for this file end
    // here.
    parsed = ParsedFile{};
    parsed.loaded = true;
    parsed.exists = exists;
    parsed.modified = modified;
    parsed.size = size;
    parsed.checkedInTurn = g_turn;
    if (exists) {
        // Binary mode keeps the bytes as they are; ParseLines deals with the line endings.
        if (std::FILE* stream = std::fopen(file, "rb")) {
            std::string content;
            char chunk[65536];
            std::size_t got;
            while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) content.append(chunk, got);
            std::fclose(stream);
            ParseLines(content, parsed);
            ++g_parseCount;
        }
    }
    return &parsed;
}

const char* Find(const char* file, const char* key) {
    if (!key) return nullptr;
    const ParsedFile* parsed = Load(file);
    if (!parsed) return nullptr;
    auto found = parsed->keys.find(NormalizeKey(key, std::strlen(key)));
    if (found == parsed->keys.end()) return nullptr;
    return parsed->text.c_str() + found->second;
}

// The value is written only when every digit is good.
bool ParseHexDigits(const char* digits, std::size_t count, uint32_t* value) {
    uint32_t result = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = digits[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        result = result * 16 + static_cast<uint32_t>(digit);
    }
    *value = result;
    return true;
}

bool ContainsWord(const std::vector<std::string>& words, const char* word) {
    for (const std::string& w : words) {
        if (w == word) return true;
    }
    return false;
}

}  // namespace

const char* RcReadString(const char* file, const char* key, const char* defaultText) {
    const char* value = Find(file, key);
    g_result = value ? value : (defaultText ? defaultText : "");
    return g_result.c_str();
}

int RcReadInt(const char* file, const char* key, int defaultValue) {
    const char* value = Find(file, key);
    if (!value) return defaultValue;
    // Looks past blanks and one sign for a digit, so that a value such as "none" gives the
    // default. ParseDecimal is then handed the whole value, sign included.
    const char* digits = value;
    while (IsBlank(*digits)) ++digits;
    if (*digits == '+' || *digits == '-') ++digits;
    if (*digits < '0' || *digits > '9') return defaultValue;
    return ParseDecimal(value);
}

bool RcReadBool(const char* file, const char* key, bool defaultValue) {
    const char* value = Find(file, key);
    if (!value) return defaultValue;
    static const char* const kTrue[] = {"true", "yes", "on", "1"};
    static const char* const kFalse[] = {"false", "no", "off", "0"};
    for (const char* word : kTrue) {
        if (EqualsIgnoreCase(value, word)) return true;
    }
    for (const char* word : kFalse) {
        if (EqualsIgnoreCase(value, word)) return false;
    }
    // A word in neither list counts as if the key were not there.
    return defaultValue;
}

// "#FF8000" gives red 0xFF, green 0x80 and blue 0, packed as 0x0080FF. The color is written only
// on success, which lets RcReadColor try its default next.
bool RcParseColor(const char* text, uint32_t* color) {
    if (!text || text[0] != '#') return false;
    std::size_t length = std::strlen(text + 1);
    uint32_t red, green, blue;
    if (length == 6) {
        if (!ParseHexDigits(text + 1, 2, &red) || !ParseHexDigits(text + 3, 2, &green) ||
            !ParseHexDigits(text + 5, 2, &blue))
            return false;
    } else if (length == 3) {
        if (!ParseHexDigits(text + 1, 1, &red) || !ParseHexDigits(text + 2, 1, &green) ||
            !ParseHexDigits(text + 3, 1, &blue))
            return false;
        // Times 17 doubles a hex digit: 8 becomes 136, which is 0x88, and F becomes 255.
        red *= 17;
        green *= 17;
        blue *= 17;
    } else {
        return false;
    }
    *color = red | (green << 8) | (blue << 16);
    return true;
}

uint32_t RcReadColor(const char* file, const char* key, const char* defaultText) {
    uint32_t color = 0;
    const char* value = Find(file, key);
    if (value && RcParseColor(value, &color)) return color;
    if (RcParseColor(defaultText, &color)) return color;
    return 0;
}

void RcParseTexture(const char* text, TextureItem* item) {
    if (!item) return;
    std::vector<std::string> words;
    std::string word;
    // The terminator is handled inside the loop so that the last word is stored before it ends.
    for (const char* c = text ? text : ""; ; ++c) {
        if (*c == '\0' || IsBlank(*c)) {
            if (!word.empty()) words.push_back(word);
            word.clear();
            if (*c == '\0') break;
        } else {
            word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(*c))));
        }
    }
    item->followsParent = ContainsWord(words, "parentrelative") ? 1 : 0;
    static const char* const kDirections[] = {"horizontal", "vertical", "diagonal", "crossdiagonal",
                                              "pipecross", "elliptic", "rectangle", "pyramid"};
    if (ContainsWord(words, "gradient")) {
        // Type 1, vertical, stands when no direction is named.
        item->gradientType = 1;
        // The index in kDirections is the type. Table order decides, not text order: "vertical
        // horizontal" gives 0. Whole words are compared, so "crossdiagonal" gives 3 and not the 2
        // of "diagonal".
        for (int i = 0; i < 8; ++i) {
            if (ContainsWord(words, kDirections[i])) {
                item->gradientType = i;
                break;
            }
        }
    } else {
        item->gradientType = 8;  // Solid, and anything that names no gradient
    }
}

void RcClearCache() { Cache().clear(); }

void RcCheckStampsOncePerTurn(bool once) {
    g_stampOncePerTurn = once;
    // Starts a new turn, so that stamps asked before the switch are not relied on.
    ++g_turn;
}

void RcNewTurn() { ++g_turn; }

void RcSetFileStampFunction(RcFileStampFunction stamp) {
    // Null brings back the stat() default.
    g_stampFunction = stamp ? stamp : StatStamp;
}

unsigned RcParseCount() { return g_parseCount; }
