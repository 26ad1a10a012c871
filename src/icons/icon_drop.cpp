#include "icons/icon_drop.h"

#include <cstring>

#include "common/fixed_text.h"

bool AcceptsDroppedFiles(const char* cmd) {
    if (!cmd || !*cmd || cmd[0] == '@') return false;
    for (const char* extension : {".exe", ".com", ".bat", ".cmd"}) {
        // A bare extension is a name without a file.
        if (std::strlen(cmd) > std::strlen(extension) && EndsWithIgnoreCase(cmd, extension)) {
            const char before = cmd[std::strlen(cmd) - std::strlen(extension) - 1];
            return before != '\\' && before != '/' && before != ':';
        }
    }
    return false;
}

bool BuildDropArguments(const char* ownArguments, const std::vector<std::string>& paths,
                        char* arguments, std::size_t capacity) {
    if (capacity == 0) return false;
    arguments[0] = '\0';
    if (!ownArguments) ownArguments = "";
    std::string text = ownArguments;
    for (const std::string& path : paths) {
        if (!text.empty()) text += ' ';
        text += '"';
        text += path;
        text += '"';
    }
    if (text.size() >= capacity) return false;
    std::memcpy(arguments, text.c_str(), text.size() + 1);
    return true;
}
