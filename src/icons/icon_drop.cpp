/*
 * Works out, as plain text, which icons take a dropped file, what arguments their program gets and
 * what a new icon is called. The three functions share no state, and both writers turn down a zero
 * capacity before they touch the buffer.
 */
#include "icons/icon_drop.h"

#include <cstring>

#include "common/fixed_text.h"

bool AcceptsDroppedFiles(const char* cmd) {
    if (!cmd || !*cmd || cmd[0] == '@') return false;
    for (const char* extension : {".exe", ".com", ".bat", ".cmd"}) {
        // A bare extension is a name without a file.
        if (std::strlen(cmd) > std::strlen(extension) && EndsWithIgnoreCase(cmd, extension)) {
            // The strict length test leaves at least one character before the extension, so this
            // index cannot wrap.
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
    // size() leaves out the terminator: -o with the path a b gives -o "a b", 8 characters, which
    // needs a capacity of 9.
    if (text.size() >= capacity) return false;
    std::memcpy(arguments, text.c_str(), text.size() + 1);
    return true;
}

bool DroppedFileCaption(const char* path, char* caption, std::size_t capacity) {
    if (capacity == 0) return false;
    const std::string whole = path ? path : "";
    std::string name = whole;
    const bool folder = !name.empty() && (name.back() == '\\' || name.back() == '/');
    while (!name.empty() && (name.back() == '\\' || name.back() == '/')) name.pop_back();
    const std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    // A drive root ("C:\\") has no name of its own.
    if (name.empty() || (name.size() == 2 && name[1] == ':')) {
        name = whole;
    } else if (!folder) {
        const std::size_t dot = name.find_last_of('.');
        // Only the last extension goes, so a.tar.gz gives a.tar, and a leading dot is kept, so
        // .profile stays whole.
        if (dot != std::string::npos && dot > 0) name.erase(dot);
    }
    return CopyTextBounded(caption, capacity, name.c_str());
}
