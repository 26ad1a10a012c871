// A fixture for tests that start the plugin's code under Wine against the
// recording host: a temporary folder with a style file, clean process-wide
// state before each test, and the plugin stopped after it.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/fake_host.h"

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the plugin with beginPlugin (or beginSlitPlugin when slit is set).
    int Start(HWND slit = nullptr);
    // Stops it with endPlugin, once.
    void Stop();

    // Writes the style file the host names.
    void WriteStyle(const std::string& text);

    // A hidden window standing in for the shell's slit; it records what it is
    // sent in slitMessages.
    HWND MakeSlitWindow();

    TempFolder folder;
    HINSTANCE instance = nullptr;
    bool started = false;
};

struct SlitMessage {
    UINT message;
    HWND window;
};
std::vector<SlitMessage>& SlitMessages();

// The failures the plugin told the user of, in the order it told them; the
// fixture records them in place of the message box.
std::vector<std::string>& SettingsReports();
