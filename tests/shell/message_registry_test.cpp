/*
 * Fills a registry with window numbers per message, takes some out again and reads the receivers
 * back after the steps that matter. The message lists handed in are plain arrays ended by a 0, so
 * an array added here needs that terminator. Each test builds its own registry, so none depends on
 * another.
 */
#include "message_registry.h"

#include <gtest/gtest.h>

namespace {

using korvane::WindowId;
using Windows = std::vector<WindowId>;

constexpr unsigned kPluginMessages[] = {10103, 10901, 10510, 0};
constexpr unsigned kBroadcastOnly[] = {10901, 0};

TEST(MessageRegistry, KeepsWindowsPerMessageInRegistrationOrder) {
    korvane::MessageRegistry registry;
    korvane::RegisterMessages(registry, 7, kPluginMessages);
    korvane::RegisterMessages(registry, 3, kBroadcastOnly);
    korvane::RegisterMessages(registry, 7, kPluginMessages);  // again: still once
    EXPECT_EQ(korvane::ReceiversOf(registry, 10901), (Windows{7, 3}));
    EXPECT_EQ(korvane::ReceiversOf(registry, 10103), (Windows{7}));
    EXPECT_EQ(korvane::ReceiversOf(registry, 10510), (Windows{7}));
    EXPECT_EQ(korvane::ReceiversOf(registry, 11001), Windows{});
}

TEST(MessageRegistry, UnregisteringRemovesOnlyTheListedMessages) {
    korvane::MessageRegistry registry;
    korvane::RegisterMessages(registry, 7, kPluginMessages);
    korvane::RegisterMessages(registry, 3, kPluginMessages);
    korvane::UnregisterMessages(registry, 7, kBroadcastOnly);
    EXPECT_EQ(korvane::ReceiversOf(registry, 10901), (Windows{3}));
    EXPECT_EQ(korvane::ReceiversOf(registry, 10103), (Windows{7, 3}));
    // Window 9 has no entry, so the lists must stay as they are: 10103 still holds 7 and 3 until
    // ForgetWindow drops 7.
    korvane::UnregisterMessages(registry, 9, kPluginMessages);  // never registered
    korvane::ForgetWindow(registry, 7);
    EXPECT_EQ(korvane::ReceiversOf(registry, 10103), (Windows{3}));
    korvane::UnregisterMessages(registry, 3, kPluginMessages);
    // Removing the last window must remove the message's entry too; an empty list left behind
    // would fail here.
    EXPECT_TRUE(registry.receivers.empty());
}

TEST(MessageRegistry, NullOrEmptyListsChangeNothing) {
    korvane::MessageRegistry registry;
    const unsigned empty[] = {0};
    korvane::RegisterMessages(registry, 7, nullptr);
    korvane::RegisterMessages(registry, 7, empty);
    korvane::UnregisterMessages(registry, 7, nullptr);
    EXPECT_TRUE(registry.receivers.empty());
}

}  // namespace
