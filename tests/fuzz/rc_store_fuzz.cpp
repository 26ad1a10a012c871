// The shell's readers over any file content.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "host/texture_item.h"
#include "rc_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process number in the name keeps fuzzing processes that run side by side from
    // overwriting each other's file.
    static std::string path = "/tmp/quillet-rc-fuzz-" + std::to_string(getpid()) + ".rc";
    // Constructed after path and so destroyed before it, which keeps the string alive while the
    // destructor uses it.
    static struct RemoveAtExit {
        ~RemoveAtExit() { std::remove(path.c_str()); }
    } removeAtExit;
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    // Each run rewrites the same path, so values parsed in an earlier run must not answer for this
    // content.
    RcClearCache();
    static const char* const keys[] = {"quillet.icon1.cmd:", "quillet.icon1.size", "toolbar.button:",
                                       "menu.title.color:", "quillet.dblclick:", "x"};
    for (const char* key : keys) {
        RcReadString(path.c_str(), key, "default");
        RcReadInt(path.c_str(), key, 7);
        RcReadBool(path.c_str(), key, true);
        RcReadColor(path.c_str(), key, "#FFFFFF");
    }
    TextureItem item{};
    // The input has no terminator of its own; the copy adds one.
    std::string text(reinterpret_cast<const char*>(data), size);
    RcParseTexture(text.c_str(), &item);
    if (item.gradientType < 0 || item.gradientType > 8) __builtin_trap();
    return 0;
}
