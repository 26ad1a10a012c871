// Which plugin windows asked for which shell messages. Windows are opaque
// values here, so the bookkeeping is tested without a window system.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace korvane {

using WindowId = std::uintptr_t;

struct MessageRegistry {
    // Per message number, the windows registered for it, in registration order.
    std::map<unsigned, std::vector<WindowId>> receivers;
};

// list is ended by 0; a window is kept once per message however often it
// registers. A null list changes nothing.
void RegisterMessages(MessageRegistry& registry, WindowId window, const unsigned* list);
void UnregisterMessages(MessageRegistry& registry, WindowId window, const unsigned* list);
// Removes the window from every message (it was destroyed).
void ForgetWindow(MessageRegistry& registry, WindowId window);
std::vector<WindowId> ReceiversOf(const MessageRegistry& registry, unsigned message);

}  // namespace korvane
