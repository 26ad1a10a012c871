/*
 * Keeps, for each message number, the list of windows that asked for it. Registering creates a
 * list on first use, while unregistering and forgetting a window delete a list that becomes empty,
 * so a message found in the map has at least one receiver. ReceiversOf returns a copy, so a caller
 * can walk it while windows come and go.
 */
#include "message_registry.h"

#include <algorithm>

namespace korvane {

namespace {

void Remove(std::vector<WindowId>& windows, WindowId window) {
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

}  // namespace

void RegisterMessages(MessageRegistry& registry, WindowId window, const unsigned* list) {
    if (!list) return;
    for (int i = 0; list[i] != 0; ++i) {
        std::vector<WindowId>& windows = registry.receivers[list[i]];
        if (std::find(windows.begin(), windows.end(), window) == windows.end()) {
            windows.push_back(window);
        }
    }
}

void UnregisterMessages(MessageRegistry& registry, WindowId window, const unsigned* list) {
    if (!list) return;
    for (int i = 0; list[i] != 0; ++i) {
        auto found = registry.receivers.find(list[i]);
        if (found == registry.receivers.end()) continue;
        Remove(found->second, window);
        if (found->second.empty()) registry.receivers.erase(found);
    }
}

void ForgetWindow(MessageRegistry& registry, WindowId window) {
    for (auto it = registry.receivers.begin(); it != registry.receivers.end();) {
        Remove(it->second, window);
        // Erasing invalidates the iterator, so the loop continues from the one erase returns and
        // steps forward only when the entry stays.
        it = it->second.empty() ? registry.receivers.erase(it) : std::next(it);
    }
}

std::vector<WindowId> ReceiversOf(const MessageRegistry& registry, unsigned message) {
    auto found = registry.receivers.find(message);
    return found == registry.receivers.end() ? std::vector<WindowId>{} : found->second;
}

}  // namespace korvane
