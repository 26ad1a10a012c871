/*
 * Builds the two tooltip lines from an entry's bounded texts: title and action are chosen first,
 * then each is cut on its own before joining, so a long title takes no room from the action.
 */
#include "window/tooltip_text.h"

#include <algorithm>
#include <cstring>

namespace {

// The text of a fixed buffer, read no further than the buffer.
template <std::size_t Capacity>
std::string TextOf(const char (&buffer)[Capacity]) {
    return std::string(buffer, std::find(buffer, buffer + Capacity, '\0'));
}

template <std::size_t Bytes>
std::string TextOf(const BoundedText<Bytes>& text) {
    return std::string(text.View());
}

// A command that starts with @ is returned whole, even when slashes follow.
std::string FileTitleOf(const std::string& command) {
    if (!command.empty() && command[0] == '@') return command;
    const std::size_t slash = command.find_last_of("\\/");
    const std::string title = slash == std::string::npos ? command : command.substr(slash + 1);
    return title.empty() ? command : title;
}

std::string Shortened(std::string line) {
    // A line break of its own would make a third line.
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    if (line.size() <= kTooltipLineChars) return line;
    // A line of 301 characters keeps 297, and the dots bring it to exactly 300.
    line.resize(kTooltipLineChars - 3);
    return line + "...";
}

}  // namespace

std::string IconTooltipText(const IconEntry& entry) {
    const std::string command = TextOf(entry.cmd);
    const std::string caption = TextOf(entry.caption);
    const std::string arguments = TextOf(entry.arguments);
    const std::string title = caption.empty() ? FileTitleOf(command) : caption;
    const std::string action = arguments.empty() ? command : command + " " + arguments;
    return Shortened(title) + "\r\n" + Shortened(action);
}
