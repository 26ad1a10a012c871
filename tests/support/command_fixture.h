// A fixture for tests that drive the controller window with broadcasts, style
// changes and drops: a fresh settings file per test and icons made directly.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "common/fixed_text.h"
#include "host/host_api.h"
#include "icons/icon_set_win.h"
#include "rc_store.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"

class CommandTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        // The plugin reads and writes the settings file beside the test
        // program; what an earlier test saved there must not come back.
        DeleteFileA(SettingsFile().c_str());
        WriteStyle("bevelWidth: 1\nborderWidth: 1\n");
    }

    void TearDown() override {
        PluginTest::TearDown();
        DeleteFileA(SettingsFile().c_str());
    }

    static std::string SettingsFile() { return ProgramDirectory() + "quillet.rc"; }

    // Writes the settings file and makes the readers see it at once.
    static void WriteSettings(const std::string& text) {
        WriteTextFile(SettingsFile(), text);
        RcClearCache();
    }

    void RewriteStyle(const std::string& text) {
        WriteStyle(text);
        RcClearCache();
    }

    // An icon with a value in every field, so that any change shows.
    static IconEntry SampleEntry(int number) {
        IconEntry entry{};
        CopyText(entry.cmd, ("C:\\Tools\\app" + std::to_string(number) + ".exe").c_str());
        CopyText(entry.arguments, ("--number " + std::to_string(number)).c_str());
        CopyText(entry.workingdir, "C:\\Tools\\");
        CopyText(entry.ico, ("C:\\Pictures\\p" + std::to_string(number) + ".png").c_str());
        CopyText(entry.secondIcon, "C:\\Pictures\\empty.png");
        CopyText(entry.caption, ("caption " + std::to_string(number)).c_str());
        entry.x = 40 + 60 * number;
        entry.y = 50;
        entry.size = 32;
        entry.rectDisp = 1;
        entry.captionDisplay = 1;
        entry.captionSize = 15;
        entry.captionWeight = 40;
        entry.captionAngle = 10;
        entry.captionColor = 0x112233;
        entry.rectColor = 0x445566;
        entry.typeRectColor = 1;
        entry.typeCapColor = 1;
        CopyText(entry.captionFont, "Arial");
        entry.snapWindow = 1;
        entry.saturation = 255;
        entry.hue = 5;
        entry.rotateFlip = 1;
        return entry;
    }

    // Starts the plugin and makes count sample icons.
    void StartWithIcons(int count, HWND slit = nullptr) {
        ASSERT_EQ(Start(slit), 0);
        for (int i = 0; i < count; ++i) ASSERT_TRUE(CreateIconWindow(SampleEntry(i)));
        PumpMessages();
    }

    static LRESULT Broadcast(const std::string& text) {
        return SendMessageA(g_plugin.controllerWindow, HOST_BROADCAST, 0,
                            reinterpret_cast<LPARAM>(text.c_str()));
    }

    // Marks every icon window as painted, so that a later invalidation shows.
    static void ValidateIcons() {
        for (const IconEntry& icon : g_icons) ValidateRect(icon.hwnd, nullptr);
    }

    static bool Invalidated(HWND window) { return GetUpdateRect(window, nullptr, FALSE) != 0; }

    static LONG ExStyle(HWND window) { return GetWindowLongA(window, GWL_EXSTYLE); }
};

// Every field of two records, reported by name.
inline void ExpectSameEntry(const IconEntry& actual, const IconEntry& expected) {
    // One name per member, in order: a member added to IconEntry without a
    // name here does not compile.
    const auto& [hwnd, cmd, arguments, workingdir, ico, secondIcon, caption, x, y, size, rectDisp,
                 captionDisplay, captionSize, captionWeight, captionAngle, captionColor, rectColor,
                 typeRectColor, typeCapColor, captionFont, italic, underline, strikeout, alwaysOnTop,
                 snapWindow, transBack, inSlit, manageCdrom, mediaPresent, saturation, hue,
                 rotateFlip] = actual;
#define QUILLET_EXPECT_TEXT(field) EXPECT_STREQ(field, expected.field) << #field
#define QUILLET_EXPECT_VALUE(field) EXPECT_EQ(field, expected.field) << #field
    QUILLET_EXPECT_VALUE(hwnd);
    QUILLET_EXPECT_TEXT(cmd);
    QUILLET_EXPECT_TEXT(arguments);
    QUILLET_EXPECT_TEXT(workingdir);
    QUILLET_EXPECT_TEXT(ico);
    QUILLET_EXPECT_TEXT(secondIcon);
    QUILLET_EXPECT_TEXT(caption);
    QUILLET_EXPECT_VALUE(x);
    QUILLET_EXPECT_VALUE(y);
    QUILLET_EXPECT_VALUE(size);
    QUILLET_EXPECT_VALUE(rectDisp);
    QUILLET_EXPECT_VALUE(captionDisplay);
    QUILLET_EXPECT_VALUE(captionSize);
    QUILLET_EXPECT_VALUE(captionWeight);
    QUILLET_EXPECT_VALUE(captionAngle);
    QUILLET_EXPECT_VALUE(captionColor);
    QUILLET_EXPECT_VALUE(rectColor);
    QUILLET_EXPECT_VALUE(typeRectColor);
    QUILLET_EXPECT_VALUE(typeCapColor);
    QUILLET_EXPECT_TEXT(captionFont);
    QUILLET_EXPECT_VALUE(italic);
    QUILLET_EXPECT_VALUE(underline);
    QUILLET_EXPECT_VALUE(strikeout);
    QUILLET_EXPECT_VALUE(alwaysOnTop);
    QUILLET_EXPECT_VALUE(snapWindow);
    QUILLET_EXPECT_VALUE(transBack);
    QUILLET_EXPECT_VALUE(inSlit);
    QUILLET_EXPECT_VALUE(manageCdrom);
    QUILLET_EXPECT_VALUE(mediaPresent);
    QUILLET_EXPECT_VALUE(saturation);
    QUILLET_EXPECT_VALUE(hue);
    QUILLET_EXPECT_VALUE(rotateFlip);
#undef QUILLET_EXPECT_TEXT
#undef QUILLET_EXPECT_VALUE
}
