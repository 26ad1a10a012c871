// The icons of a start: drawn as they are made, made in slices when they are
// drawn large, and the whole set there for whatever arrives before the last
// slice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host_api.h"
#include "icons/icon_set_win.h"
#include "plugin/autosave_win.h"
#include "plugin/plugin_exports.h"
#include "plugin/start_slices_win.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"
#include "support/win_test_helpers_win.h"
#include "window/icon_window_win.h"

namespace {

// The style's bevel and border are none, so that a window's edge is its
// icon's size. A picture, when given, is every icon's.
std::string FileWith(int icons, int size, const std::string& picture = "") {
    std::string text = "quillet.dblclick: true\r\n";
    for (int number = 1; number <= icons; ++number) {
        const std::string key = "quillet.icon" + std::to_string(number) + ".";
        text += key + "cmd: @Quillet About\r\n";
        if (!picture.empty()) text += key + "ico: " + picture + "\r\n";
        text += key + "caption: Icon" + std::to_string(number) + "\r\n";
        text += key + "size: " + std::to_string(size) + "\r\n";
        text += key + "x: " + std::to_string(20 * number) + "\r\n";
        text += key + "y: 10\r\n";
    }
    return text;
}

// A grey 24-bit bitmap file of edge x edge pixels.
void WriteBitmapFile(const std::string& path, int edge) {
    const int rowBytes = (edge * 3 + 3) / 4 * 4;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = edge;
    info.biHeight = edge;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(rowBytes * edge);
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    bytes.append(static_cast<std::size_t>(rowBytes) * edge, '\x80');
    WriteTextFile(path, bytes);
}

std::vector<std::string>& PaintedCaptions() {
    static std::vector<std::string> painted;
    return painted;
}

void RecordPaint(HWND window, const IconEntry& entry) {
    ValidateRect(window, nullptr);
    PaintedCaptions().push_back(entry.caption.c_str());
}

constexpr int kIcons = 6;

class StartSlices : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        WriteStyle("bevelWidth: 0\nborderWidth: 0\n");
        path = Host().korvanePath + "quIllet.rc";
    }

    // beginPlugin alone: no message is taken before the test looks.
    void BeginWith(const std::string& text) {
        WriteTextFile(path, text);
        ASSERT_EQ(beginPlugin(instance), 0);
        started = true;
    }

    // Every icon of the file, in its order; the one at `changed` captioned
    // "Changed".
    void ExpectWholeSetInOrder(int changed = -1) {
        ASSERT_EQ(g_icons.size(), static_cast<size_t>(kIcons));
        for (int i = 0; i < kIcons; ++i) {
            EXPECT_EQ(g_icons[i].caption.c_str(), CaptionOf(i, changed)) << "index " << i;
            EXPECT_TRUE(IsWindowVisible(g_icons[i].hwnd)) << "index " << i;
        }
    }

    void ExpectFileHoldsEveryIcon(int changed) {
        const std::string saved = ReadTextFile(path);
        for (int i = 0; i < kIcons; ++i) {
            const std::string line =
                "quillet.icon" + std::to_string(i + 1) + ".caption: " + CaptionOf(i, changed) + "\r\n";
            EXPECT_NE(saved.find(line), std::string::npos) << line;
        }
    }

    std::string LargePicture() {
        const std::string picture = folder.File("large.bmp");
        WriteBitmapFile(picture, 300);
        return picture;
    }

    static std::string CaptionOf(int index, int changed) {
        return index == changed ? "Changed" : "Icon" + std::to_string(index + 1);
    }

    std::string path;
};

// Pictures above 256 pixels are drawn on the worker: the icons after the
// first of them come after the start.
TEST_F(StartSlices, IconsAfterAPictureLeftToTheWorkerComeInSlicesAfterTheStart) {
    const struct {
        int pictureEdge;
        bool sliced;
    } kCases[] = {{255, false}, {256, false}, {257, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE("picture edge " + std::to_string(c.pictureEdge));
        const std::string picture = folder.File("picture" + std::to_string(c.pictureEdge) + ".bmp");
        WriteBitmapFile(picture, c.pictureEdge);
        BeginWith(FileWith(kIcons, 32, picture));
        EXPECT_EQ(StartInProgress(), c.sliced);
        if (c.sliced) {
            EXPECT_LT(g_icons.size(), static_cast<size_t>(kIcons));
            // The watch on the file waits for the whole set.
            EXPECT_FALSE(SettingsFolderWatched());
            ASSERT_TRUE(PumpUntil([] { return !StartInProgress(); }));
        }
        ExpectWholeSetInOrder();
        EXPECT_TRUE(SettingsFolderWatched());
        Stop();
    }
}

// What arrives while slices are left finds every icon of the file: a command
// for the last icon, a style change, and the end of the plugin, whose save
// keeps every icon and the change made before it.
TEST_F(StartSlices, WhatArrivesMidwayFindsTheWholeSet) {
    const std::string lastCaption = "@Quillet Cap " + std::to_string(kIcons - 1) + " Changed";
    const struct {
        const char* what;
        void (*arrive)(const std::string& command);
        int changed;
    } kArrivals[] = {
        {"a command for the last icon",
         [](const std::string& command) {
             SendMessageA(g_plugin.controllerWindow, HOST_BROADCAST, 0,
                          reinterpret_cast<LPARAM>(command.c_str()));
         },
         kIcons - 1},
        {"a style change",
         [](const std::string&) { SendMessageA(g_plugin.controllerWindow, HOST_RECONFIGURE, 0, 0); },
         -1},
        // Ctrl+right click on an icon reaches its window, not the controller.
        {"an icon's menu", [](const std::string&) { g_iconWindowCalls.showIconMenu(0); }, -1},
    };
    for (const auto& arrival : kArrivals) {
        SCOPED_TRACE(arrival.what);
        BeginWith(FileWith(kIcons, 32, LargePicture()));
        ASSERT_TRUE(StartInProgress());
        arrival.arrive(lastCaption);
        EXPECT_FALSE(StartInProgress());
        ExpectWholeSetInOrder(arrival.changed);
        EXPECT_TRUE(SettingsFolderWatched());
        ExpectFileHoldsEveryIcon(-1);
        Stop();
    }

    // The end right after the change: the save holds it and every icon.
    BeginWith(FileWith(kIcons, 32, LargePicture()));
    ASSERT_TRUE(StartInProgress());
    SendMessageA(g_plugin.controllerWindow, HOST_BROADCAST, 0,
                 reinterpret_cast<LPARAM>(lastCaption.c_str()));
    Stop();
    ExpectFileHoldsEveryIcon(kIcons - 1);
}

// The save at the end writes every icon of the file, those the slices had
// not made yet too.
TEST_F(StartSlices, AnEndBeforeTheLastSliceLosesNoIcon) {
    BeginWith(FileWith(kIcons, 32, LargePicture()));
    ASSERT_TRUE(StartInProgress());
    Stop();
    EXPECT_FALSE(StartInProgress());
    EXPECT_TRUE(g_icons.empty());
    ExpectFileHoldsEveryIcon(-1);
}

// An icon drawn at once gets no paint afterwards; one left to its paint gets
// exactly one. Either way its window has its whole extended style and its
// name from its creation.
TEST_F(StartSlices, AnIconDrawnAtOnceGetsNoPaintAndOneLeftToItsPaintGetsOne) {
    ASSERT_EQ(Start(), 0);
    const IconWindowCalls kept = g_iconWindowCalls;
    g_iconWindowCalls.paintIcon = RecordPaint;
    static int presents;
    const struct {
        const char* what;
        PresentNewIcon present;
        int presents;
        size_t paints;
    } kCases[] = {
        {"no present", nullptr, 0, 1},
        {"a present that draws", [](const IconEntry&) { return ++presents, true; }, 1, 0},
        {"a present that leaves it", [](const IconEntry&) { return ++presents, false; }, 1, 1},
        {"the start's own, for an icon drawn large", PresentNewIconAtOnce, 0, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        presents = 0;
        PaintedCaptions().clear();
        IconEntry entry{};
        entry.size = c.present == PresentNewIconAtOnce ? 300 : 32;
        entry.x = 40;
        entry.y = 40;
        entry.caption.Assign("Named");
        ASSERT_TRUE(CreateIconWindow(entry, c.present));
        const HWND window = g_icons.back().hwnd;
        EXPECT_EQ(GetWindowLongA(window, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TOOLWINDOW),
                  WS_EX_LAYERED | WS_EX_TOOLWINDOW);
        char name[32] = {};
        GetWindowTextA(window, name, sizeof name);
        EXPECT_STREQ(name, "Named");
        PumpMessages();
        EXPECT_EQ(presents, c.presents);
        EXPECT_EQ(PaintedCaptions().size(), c.paints);
        DeleteIcon(static_cast<unsigned>(g_icons.size() - 1));
    }
    g_iconWindowCalls = kept;
}

// The extended style a window on the desktop is made with is the one it
// keeps: it accepts files while its command is a program, and stays on top
// when asked to.
TEST_F(StartSlices, TheExtendedStyleIsWholeFromTheCreation) {
    ASSERT_EQ(Start(), 0);
    const struct {
        const char* cmd;
        int alwaysOnTop;
        int inSlit;
        LONG style;
    } kCases[] = {
        {"C:\\notes.txt", 0, 0, WS_EX_LAYERED | WS_EX_TOOLWINDOW},
        {"C:\\tool.exe", 0, 0, WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES},
        {"C:\\tool.exe", 1, 0, WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES | WS_EX_TOPMOST},
        {"@Quillet About", 1, 0, WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST},
        // Drawn as docked without a slit to dock in: not layered.
        {"C:\\tool.exe", 0, 1, WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.cmd) + (c.alwaysOnTop ? " on top" : "") + (c.inSlit ? " in slit" : ""));
        IconEntry entry{};
        entry.size = 32;
        entry.cmd.Assign(c.cmd);
        entry.alwaysOnTop = c.alwaysOnTop;
        entry.inSlit = c.inSlit;
        ASSERT_TRUE(CreateIconWindow(entry, PresentNewIconAtOnce));
        const LONG mask = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES | WS_EX_TOPMOST;
        EXPECT_EQ(GetWindowLongA(g_icons.back().hwnd, GWL_EXSTYLE) & mask, c.style);
        DeleteIcon(static_cast<unsigned>(g_icons.size() - 1));
    }
}

}  // namespace
