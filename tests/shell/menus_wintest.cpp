// The shell's popup menus, shown for real: items are picked with keys posted
// to the open menu, questions are answered in the open box.
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/host_api.h"
#include "menus_win.h"
#include "popup_menu.h"
#include "shell_win.h"
#include "support/win_test_helpers_win.h"

namespace {

// A plugin window registered for broadcasts, recording what reaches it.
std::vector<std::string> g_heard;

LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == HOST_BROADCAST) {
        g_heard.push_back(reinterpret_cast<const char*>(lParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Steps run from a thread timer while the menu or the question box holds the
// thread in its modal loop. A step returns false to be tried again later (the
// window it needs is not there yet).
std::deque<std::function<bool()>> g_steps;

int g_idleTicks = 0;

// With no step left, a menu or box still open after a second is closed, so
// that a test whose keys went astray fails instead of waiting for ever.
void CloseWhatIsLeftOpen() {
    if (++g_idleTicks < 25) return;
    EndMenu();
    if (HWND box = FindWindowA("#32770", nullptr)) PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
}

void CALLBACK RunNextStep(HWND, UINT, UINT_PTR, DWORD) {
    if (g_steps.empty()) return CloseWhatIsLeftOpen();
    g_idleTicks = 0;
    if (g_steps.front()()) g_steps.pop_front();
}

HWND OpenMenuWindow() { return FindWindowA("#32768", nullptr); }

std::function<bool()> PostKey(UINT key) {
    return [key] {
        HWND menu = OpenMenuWindow();
        if (!menu || !IsWindowVisible(menu)) return false;
        PostMessageA(menu, WM_KEYDOWN, key, 0);
        PostMessageA(menu, WM_KEYUP, key, 0xC0000000);
        return true;
    };
}

HWND QuestionBox() {
    // The message that refuses a value is a dialog too; the box is the one
    // with the answer field.
    for (HWND box = FindWindowExA(nullptr, nullptr, "#32770", nullptr); box;
         box = FindWindowExA(nullptr, box, "#32770", nullptr)) {
        if (IsWindowVisible(box) && GetDlgItem(box, korvane::kAnswerFieldId)) return box;
    }
    return nullptr;
}

// The message a refused value brings, closed once it shows.
std::function<bool()> CloseRefusal() {
    return [] {
        HWND refusal = FindWindowA("#32770", "Not taken");
        if (!refusal || !IsWindowVisible(refusal)) return false;
        PostMessageA(refusal, WM_COMMAND, IDOK, 0);
        return true;
    };
}

std::function<bool()> Answer(const char* text, bool cancel = false) {
    return [text, cancel] {
        HWND box = QuestionBox();
        if (!box) return false;
        SetDlgItemTextA(box, korvane::kAnswerFieldId, text);
        PostMessageA(box, WM_COMMAND, cancel ? IDCANCEL : IDOK, 0);
        return true;
    };
}

class ShellMenu : public ::testing::Test {
protected:
    void SetUp() override {
        listener_ = CreateTestWindow("MenuListener", ListenerProc);
        SendMessageA(korvane::MainWindow(), HOST_REGISTER_MESSAGES,
                     reinterpret_cast<WPARAM>(listener_), reinterpret_cast<LPARAM>(kBroadcasts));
        g_heard.clear();
        g_steps.clear();
        timer_ = SetTimer(nullptr, 0, 40, RunNextStep);
        SetCursorPos(200, 200);
    }
    void TearDown() override {
        KillTimer(nullptr, timer_);
        SendMessageA(korvane::MainWindow(), HOST_UNREGISTER_MESSAGES,
                     reinterpret_cast<WPARAM>(listener_), reinterpret_cast<LPARAM>(kBroadcasts));
        DestroyWindow(listener_);
    }

    // Shows the menu, runs the steps while it and any question are open, and
    // delivers the posted pick.
    void ShowAndDrive(Menu* menu, std::vector<std::function<bool()>> steps) {
        g_steps.assign(steps.begin(), steps.end());
        g_idleTicks = 0;
        ShowMenu(menu);
        for (int round = 0; round < 100 && (!g_steps.empty() || round < 3); ++round) {
            MSG message;
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
            Sleep(20);
        }
        EXPECT_TRUE(g_steps.empty()) << g_steps.size() << " steps were not run";
    }

    // Title, then: "Snap" (checked), "Size" (16..256, now 32), submenu
    // "Caption" holding "Text" ("old"), a separator, "About".
    Menu* BuildMenu() {
        Menu* root = MakeMenu("Icon 4");
        MakeMenuItem(root, "Snap", "@Quillet Toggle 3 Snap", true);
        MakeMenuItemInt(root, "Size", "@Quillet Size 3", 32, 16, 256);
        Menu* caption = MakeMenu("Caption");
        MakeMenuItemString(caption, "Text", "@Quillet Set 3 Caption", "old");
        MakeSubmenu(root, caption, "Caption");
        MakeMenuNOP(root, "");
        MakeMenuItem(root, "About", "@Quillet About", false);
        return root;
    }

    static constexpr UINT kBroadcasts[] = {HOST_BROADCAST, 0};
    HWND listener_ = nullptr;
    UINT_PTR timer_ = 0;
};

// The keys walk the menu as a user would: the title is its first (disabled)
// item, separators are skipped, Right opens a submenu on its title.
TEST_F(ShellMenu, PickingAnItemBroadcastsItsCommand) {
    Menu* menu = BuildMenu();
    ShowAndDrive(menu, {PostKey(VK_DOWN), PostKey(VK_DOWN), PostKey(VK_RETURN)});
    EXPECT_EQ(g_heard, std::vector<std::string>{"@Quillet Toggle 3 Snap"});

    g_heard.clear();  // Enter on the title picks nothing
    ShowAndDrive(menu, {PostKey(VK_DOWN), PostKey(VK_RETURN)});
    EXPECT_TRUE(g_heard.empty());

    g_heard.clear();
    ShowAndDrive(menu, {PostKey(VK_UP), PostKey(VK_RETURN)});  // from the bottom
    EXPECT_EQ(g_heard, std::vector<std::string>{"@Quillet About"});
    DelMenu(menu);
}

TEST_F(ShellMenu, AnIntegerItemAsksForANumberInItsRange) {
    Menu* menu = BuildMenu();
    // 999 is out of range: a message says so and the box stays open; 48 is taken.
    ShowAndDrive(menu, {PostKey(VK_DOWN), PostKey(VK_DOWN), PostKey(VK_DOWN), PostKey(VK_RETURN),
                        Answer("999"), CloseRefusal(),
                        Answer("48")});
    EXPECT_EQ(g_heard, std::vector<std::string>{"@Quillet Size 3 48"});

    g_heard.clear();  // cancelled: nothing
    ShowAndDrive(menu, {PostKey(VK_DOWN), PostKey(VK_DOWN), PostKey(VK_DOWN), PostKey(VK_RETURN),
                        Answer("64", true)});
    EXPECT_TRUE(g_heard.empty());
    DelMenu(menu);
}

TEST_F(ShellMenu, ATextItemInASubmenuStartsFromTheCurrentText) {
    Menu* menu = BuildMenu();
    std::string startedWith;
    auto readStart = [&startedWith] {
        HWND box = QuestionBox();
        if (!box) return false;
        char text[256] = {};
        GetDlgItemTextA(box, korvane::kAnswerFieldId, text, sizeof text);
        startedWith = text;
        return true;
    };
    ShowAndDrive(menu, {PostKey(VK_DOWN), PostKey(VK_DOWN), PostKey(VK_DOWN), PostKey(VK_DOWN),
                        PostKey(VK_RIGHT), PostKey(VK_DOWN), PostKey(VK_RETURN), readStart,
                        Answer("new words")});
    EXPECT_EQ(startedWith, "old");
    EXPECT_EQ(g_heard, std::vector<std::string>{"@Quillet Set 3 Caption new words"});
    DelMenu(menu);
}

TEST_F(ShellMenu, EscapeOrAClickElsewhereBroadcastsNothing) {
    Menu* menu = BuildMenu();
    ShowAndDrive(menu, {PostKey(VK_DOWN), PostKey(VK_ESCAPE)});
    EXPECT_TRUE(g_heard.empty());

    auto clickFarAway = [] {
        HWND open = OpenMenuWindow();
        if (!open || !IsWindowVisible(open)) return false;
        ClickAt(POINT{GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
        return true;
    };
    auto closed = [] { return OpenMenuWindow() == nullptr || !IsWindowVisible(OpenMenuWindow()); };
    ShowAndDrive(menu, {clickFarAway, closed});
    EXPECT_TRUE(g_heard.empty());
    DelMenu(menu);
}

TEST_F(ShellMenu, DelMenuFreesTheWholeTree) {
    int before = korvane::LivePopupMenus();
    Menu* menu = BuildMenu();
    EXPECT_EQ(korvane::LivePopupMenus(), before + 2);
    DelMenu(menu);
    EXPECT_EQ(korvane::LivePopupMenus(), before);
}

// Wine draws a box's close button as the letter "r" of the symbol font
// Marlett; without that font in the prefix the title bar shows a plain "r".
// Drawn in Marlett the glyph is a cross, with ink in the lower right of its
// cell, where a letter r has none.
bool CloseGlyphHasInkLowerRight(const char* face) {
    constexpr int kCell = 40;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kCell, kCell);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HFONT font = CreateFontA(-32, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                             NONANTIALIASED_QUALITY, 0, face);
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT cell{0, 0, kCell, kCell};
    FillRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    SIZE extent{};
    GetTextExtentPoint32A(dc, "r", 1, &extent);
    TextOutA(dc, 0, 0, "r", 1);
    bool ink = false;
    for (int y = extent.cy * 5 / 8; y < extent.cy && !ink; ++y) {
        for (int x = extent.cx * 5 / 8; x < extent.cx && !ink; ++x) {
            ink = GetPixel(dc, x, y) == RGB(0, 0, 0);
        }
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return ink;
}

TEST(ShellBoxes, TheCloseButtonsGlyphIsACrossNotALetter) {
    EXPECT_FALSE(CloseGlyphHasInkLowerRight("Liberation Sans")) << "the probe sees a letter r as a cross";
    EXPECT_TRUE(CloseGlyphHasInkLowerRight("Marlett")) << "Marlett is missing: boxes show \"r\" to close";
}

}  // namespace
