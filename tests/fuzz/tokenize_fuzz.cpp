// The shell's tokenizer over any text: words and rest stay inside their buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "tokenize.h"

namespace {

void SplitAndCheck(const std::string& text) {
    static char words[3][kTokenBytes];
    static char rest[kTokenBytes];
    char* tokens[3] = {words[0], words[1], words[2]};
    int found = SplitCommandWords(text.c_str(), tokens, 3, rest);
    if (found < 0 || found > 3) __builtin_trap();
    for (char* word : tokens) {
        if (strnlen(word, kTokenBytes) >= kTokenBytes) __builtin_trap();
    }
    if (strnlen(rest, kTokenBytes) >= kTokenBytes) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    SplitAndCheck(text);
    // Words and rests longer than their buffers: the same text, repeated.
    if (size > 0 && data[0] == '"') {
        std::string repeated;
        while (repeated.size() <= 2 * kTokenBytes) repeated += text;
        SplitAndCheck(repeated);
    }
    ContainsIgnoreCase(text.c_str(), "@Quillet");
    return 0;
}
