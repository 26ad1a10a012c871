/*
 * Checks the plugin's text lookup: field 1 gives the name, 2 the version, 3 to 6 a non-empty text
 * at a repeatable address, other numbers name and version joined.
 */
#include "plugin/plugin_info.h"

#include <gtest/gtest.h>

TEST(PluginInfo, AnswersEveryField) {
    EXPECT_STREQ(PluginInfoText(1), "Quillet");
    EXPECT_STREQ(PluginInfoText(2), "2.1a");
    for (int field : {0, 7, 8, -1, 1000}) {
        SCOPED_TRACE(field);
        EXPECT_STREQ(PluginInfoText(field), "Quillet 2.1a");
    }
    for (int field = 3; field <= 6; ++field) {
        SCOPED_TRACE(field);
        EXPECT_GT(std::string(PluginInfoText(field)).size(), 0u);
        EXPECT_EQ(PluginInfoText(field), PluginInfoText(field));  // constant storage
    }
}
