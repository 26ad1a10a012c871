// The icon window under Wine: real windows, real key state and real mouse
// input injected with SendInput on the private display.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "host/host_api.h"
#include "icons/icon_set_win.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"
#include "support/win_test_helpers_win.h"
#include "window/icon_window_win.h"
#include "window/launch_win.h"

namespace {

constexpr int kIconEdge = 40;  // size 40 with a style of no bevel and no border

// What the window asked of the renderer, the menu and the drive code.
struct CallLog {
    std::vector<std::string> calls;  // "menu 1", "eject E", "check E"
    std::vector<HWND> painted;       // windows handed to the renderer, in order
    size_t launchesBeforeFirstEject = 0;
    int mediaAnswer = 0;             // what the drive check answers
};

CallLog& Log() {
    static CallLog log;
    return log;
}

size_t Launches() { return Host().executes.size() + Host().broadcasts.size(); }

void RecordPaint(HWND window, const IconEntry& entry) {
    EXPECT_EQ(entry.hwnd, window);
    Log().painted.push_back(window);
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
}

void RecordPresent(HWND window, const IconEntry& entry) {
    EXPECT_EQ(entry.hwnd, window);
    Log().painted.push_back(window);
}
void RecordMenu(unsigned index) { Log().calls.push_back("menu " + std::to_string(index)); }
void RecordEject(char letter) {
    if (Log().calls.end() ==
        std::find_if(Log().calls.begin(), Log().calls.end(),
                     [](const std::string& call) { return call.rfind("eject", 0) == 0; })) {
        Log().launchesBeforeFirstEject = Launches();
    }
    Log().calls.push_back(std::string("eject ") + letter);
}
int RecordCheck(char letter) {
    Log().calls.push_back(std::string("check ") + letter);
    return Log().mediaAnswer;
}

// --- input ---------------------------------------------------------------

std::vector<WORD> KeysFor(bool ctrl, bool shift) {
    std::vector<WORD> keys;
    if (ctrl) keys.push_back(VK_CONTROL);
    if (shift) keys.push_back(VK_SHIFT);
    return keys;
}

// Presses and releases a button on the window's centre, once or twice in quick
// succession (a double click).
void Click(HWND window, int clicks, bool right = false) {
    ClickAt(CentreOf(window), clicks, right);
    PumpMessages();
}

// Drags the window by the offset from its centre; false when the move loop
// had to be rescued.
bool Drag(HWND window, POINT by) {
    const POINT from = CentreOf(window);
    return DragWithInput(window, from, POINT{from.x + by.x, from.y + by.y});
}

// --- fixture -------------------------------------------------------------

class IconWindowTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        WriteStyle("bevelWidth: 0\nborderWidth: 0\n");
        StartPlugin(nullptr);
        Log() = CallLog{};
        g_iconWindowCalls = {RecordPaint, RecordPresent, RecordMenu, RecordEject, RecordCheck};
    }

    void TearDown() override {
        g_iconWindowCalls = kDefaultIconWindowCalls;
        PluginTest::TearDown();
    }

    void StartPlugin(HWND slit) {
        ASSERT_EQ(Start(slit), 0);
        // Saves go to the test's folder, never beside the test program.
        CopyText(g_settings.settingsPath, folder.File("quillet.rc").c_str());
        g_settings.dblClick = 1;
        g_settings.snapIcons = 0;
        g_settings.snapDistance = 8;
    }

    // Restarts the plugin with a slit, so that icons with inSlit are docked.
    void RestartWithSlit() {
        Stop();
        slit = MakeSlitWindow();
        StartPlugin(slit);
    }

    HWND AddIcon(int x, int y, const char* cmd = "C:\\Tools\\app.exe", bool inSlit = false) {
        IconEntry entry{};
        entry.x = x;
        entry.y = y;
        entry.size = kIconEdge;
        entry.inSlit = inSlit;
        CopyText(entry.cmd, cmd);
        CopyText(entry.arguments, "--from-icon");
        EXPECT_TRUE(CreateIconWindow(entry));
        PumpMessages();
        return g_icons.back().hwnd;
    }

    const IconEntry& EntryOf(HWND window) { return g_icons[FindIconIndex(window)]; }

    HWND slit = nullptr;
};

// --- hit testing ---------------------------------------------------------

TEST_F(IconWindowTest, EveryPointIsCaption) {
    HWND window = AddIcon(100, 120);
    const POINT points[] = {{100, 120}, {139, 159}, {120, 140}, {139, 120}, {0, 0}, {-5, 900}};
    for (const POINT& point : points) {
        SCOPED_TRACE(std::to_string(point.x) + "," + std::to_string(point.y));
        EXPECT_EQ(SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)), 2);
    }
}

// --- launching by clicks -------------------------------------------------

TEST_F(IconWindowTest, ClicksLaunchByTheDoubleClickSetting) {
    struct Case {
        const char* name;
        bool dblClick;
        int clicks;
        size_t launches;
    } cases[] = {
        {"single click, launch on every release", false, 1, 1},
        {"double click, launch on every release", false, 2, 2},
        {"single click, double-click mode", true, 1, 0},
        {"double click, double-click mode", true, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host().executes.clear();
        g_settings.dblClick = c.dblClick;
        // A window of its own per row, so clicks of rows never pair up.
        HWND window = AddIcon(200, 200);
        Click(window, c.clicks);
        ASSERT_EQ(Host().executes.size(), c.launches);
        for (const FakeExecute& launch : Host().executes) {
            EXPECT_EQ(launch.owner, nullptr);
            EXPECT_EQ(launch.operation, "");
            EXPECT_EQ(launch.file, "C:\\Tools\\app.exe");
            EXPECT_EQ(launch.arguments, "--from-icon");
            EXPECT_EQ(launch.directory, "C:\\Tools");
            EXPECT_EQ(launch.show, 1);
            EXPECT_TRUE(launch.quiet);
        }
        EXPECT_TRUE(Log().calls.empty());
        DeleteIcon(0);
    }
}

TEST_F(IconWindowTest, LaunchTakesTheStoredDirectoryOrBroadcasts) {
    struct Case {
        const char* cmd;
        const char* workingdir;
        const char* directory;  // null: a broadcast of cmd, no execute
    } cases[] = {
        {"C:\\Tools\\app.exe", "", "C:\\Tools"},
        {"D:\\", "", "D:"},
        {"notepad.exe", "", ""},
        {"C:\\Tools\\app.exe", "E:\\Work\\", "E:\\Work\\"},
        {"@Quillet Toggle 0 Snap", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        Host().executes.clear();
        Host().broadcasts.clear();
        HWND window = AddIcon(50, 50, c.cmd);
        CopyText(g_icons[0].workingdir, c.workingdir);
        LaunchIcon(0);
        LaunchIcon(1);  // no such icon: nothing
        if (c.directory) {
            ASSERT_EQ(Host().executes.size(), 1u);
            EXPECT_EQ(Host().executes[0].file, c.cmd);
            EXPECT_EQ(Host().executes[0].directory, c.directory);
            EXPECT_TRUE(Host().broadcasts.empty());
        } else {
            EXPECT_TRUE(Host().executes.empty());
            EXPECT_EQ(Host().broadcasts, std::vector<std::string>{c.cmd});
        }
        DeleteIcon(FindIconIndex(window));
    }
}

// --- moving --------------------------------------------------------------

TEST_F(IconWindowTest, OnlyACtrlDragMovesAnUndockedIcon) {
    struct Case {
        const char* name;
        bool ctrl;
        bool docked;
        bool moves;
    } cases[] = {
        {"plain press and drag", false, false, false},
        {"Ctrl and drag", true, false, true},
        {"docked, Ctrl and drag", true, true, false},
        {"docked, plain drag", false, true, false},
    };
    RestartWithSlit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND window = AddIcon(300, 300, "C:\\Tools\\app.exe", c.docked);
        {
            HeldKeys keys(KeysFor(c.ctrl, false));
            ASSERT_TRUE(Drag(window, POINT{60, 40}));
        }
        const RECT rect = WindowRect(window);
        const POINT expected = c.moves ? POINT{360, 340} : POINT{300, 300};
        EXPECT_EQ(rect.left, expected.x);
        EXPECT_EQ(rect.top, expected.y);
        EXPECT_EQ(EntryOf(window).x, expected.x);
        EXPECT_EQ(EntryOf(window).y, expected.y);
        EXPECT_TRUE(Host().executes.empty());  // double-click mode: a release alone launches nothing
        DeleteIcon(FindIconIndex(window));
    }
}

TEST_F(IconWindowTest, CtrlDragLandsFlushAgainstAnotherIconAndIsSaved) {
    g_settings.snapIcons = 1;
    AddIcon(400, 300);                  // the neighbour, 400..440 across
    HWND moving = AddIcon(100, 310);
    {
        HeldKeys keys({VK_CONTROL});
        // Dropped with its left edge at 445, 5 pixels right of the neighbour.
        ASSERT_TRUE(Drag(moving, POINT{345, 0}));
    }
    EXPECT_EQ(WindowRect(moving).left, 440);
    EXPECT_EQ(WindowRect(moving).top, 310);
    EXPECT_EQ(EntryOf(moving).x, 440);

    const std::string path = g_settings.settingsPath;
    Stop();
    const std::string saved = ReadTextFile(path);
    EXPECT_NE(saved.find("quillet.icon2.x: 440\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("quillet.icon2.y: 310\r\n"), std::string::npos) << saved;
}

// --- snapping while the position changes -----------------------------------

TEST_F(IconWindowTest, PositionChangesSnapToIconsThenToEdges) {
    struct Case {
        const char* name;
        bool snapIcons, snapWindow, hideMoving, hideNeighbour, dockMoving;
        POINT neighbour, proposed, expected;
        int edgeCalls;
    } cases[] = {
        {"icon snapping", true, false, false, false, false, {400, 300}, {445, 310}, {440, 310}, 0},
        {"icon snapping, right edge onto left edge", true, false, false, false, false, {400, 300},
         {355, 310}, {360, 310}, 0},
        {"icon snapping, top onto bottom edge", true, false, false, false, false, {400, 300},
         {410, 345}, {410, 340}, 0},
        {"icon snapping off", false, false, false, false, false, {400, 300}, {445, 310},
         {445, 310}, 0},
        {"hidden neighbour is no target", true, false, false, true, false, {400, 300}, {445, 310},
         {445, 310}, 0},
        // Snapped, these would land at 440, 0: onto the neighbour, then the top edge.
        {"hidden moving icon is not snapped", true, true, true, false, false, {400, 0},
         {445, 5}, {445, 5}, 0},
        {"docked moving icon is not snapped", true, true, false, false, true, {400, 0},
         {445, 5}, {445, 5}, 0},
        {"visible, undocked: both snaps", true, true, false, false, false, {400, 0}, {445, 5},
         {440, 0}, 1},
        {"edge snapping alone", false, true, false, false, false, {400, 300}, {7, 500}, {0, 500},
         1},
        // The icon snap brings the right edge onto the neighbour's left edge
        // at 45, the left edge to 5, within the edge distance of 10, so the
        // edge snap that follows takes it to 0. In the other order the left
        // edge at 12 would stay for the edge snap and end at 5.
        {"edge snapping after icon snapping", true, true, false, false, false, {45, 500},
         {12, 510}, {0, 510}, 1},
    };
    RestartWithSlit();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host().snapToEdgeCalls = 0;
        g_settings.snapIcons = c.snapIcons;
        HWND neighbour = AddIcon(c.neighbour.x, c.neighbour.y);
        HWND moving = AddIcon(100, 600, "C:\\Tools\\app.exe", c.dockMoving);
        g_icons[FindIconIndex(moving)].snapWindow = c.snapWindow;
        if (c.hideNeighbour) ShowWindow(neighbour, SW_HIDE);
        if (c.hideMoving) ShowWindow(moving, SW_HIDE);
        Host().snapToEdgeCalls = 0;

        {
            UserMoveScope userMove(moving);  // as the move loop of a Ctrl+drag
            SetWindowPos(moving, nullptr, c.proposed.x, c.proposed.y, kIconEdge, kIconEdge,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
        const RECT rect = WindowRect(moving);
        EXPECT_EQ(rect.left, c.expected.x);
        EXPECT_EQ(rect.top, c.expected.y);
        // A docked icon's moves are the slit's: its stored place stays.
        const POINT stored = c.dockMoving ? POINT{100, 600} : c.expected;
        EXPECT_EQ(EntryOf(moving).x, stored.x);
        EXPECT_EQ(EntryOf(moving).y, stored.y);
        EXPECT_EQ(Host().snapToEdgeCalls, c.edgeCalls);
        if (c.edgeCalls) {
            EXPECT_EQ(Host().lastSnapDistance, 10);
            EXPECT_EQ(Host().lastSnapFlags, 1u);
        }
        DestroyIcons();
    }
}

// Within one user move the other icons are looked at once; whatever changes
// them meanwhile (a command moving, sizing, hiding, adding or removing one)
// is seen by the next step as a move without the change would see it anew.
TEST_F(IconWindowTest, SnappingDuringAMoveFollowsIconsChangedMeanwhile) {
    struct Case {
        const char* name;
        void (*change)(HWND neighbour);
        POINT proposed, expected;
    } cases[] = {
        {"nothing changed: still snaps at the old place", [](HWND) {}, {445, 310}, {440, 310}},
        {"neighbour moved: its old place no longer snaps",
         [](HWND neighbour) {
             PluginPlacementScope placed(neighbour, true);
             SetWindowPos(neighbour, nullptr, 600, 300, 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         {445, 310}, {445, 310}},
        {"neighbour moved: its new place snaps",
         [](HWND neighbour) {
             PluginPlacementScope placed(neighbour, true);
             SetWindowPos(neighbour, nullptr, 600, 300, 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         {645, 310}, {640, 310}},
        {"neighbour grown: its new right edge snaps",
         [](HWND neighbour) {
             const int index = FindIconIndex(neighbour);
             IconEntry grown = g_icons[static_cast<size_t>(index)];
             grown.size = 60;
             ASSERT_TRUE(UpdateIconInPlace(static_cast<unsigned>(index), grown));
         },
         {465, 310}, {460, 310}},
        {"neighbour hidden", [](HWND neighbour) { ShowWindow(neighbour, SW_HIDE); }, {445, 310},
         {445, 310}},
        {"neighbour removed",
         [](HWND neighbour) { DeleteIcon(static_cast<unsigned>(FindIconIndex(neighbour))); },
         {445, 310}, {445, 310}},
        {"icon added beside the path",
         [](HWND) {
             IconEntry entry{};
             entry.x = 700;
             entry.y = 100;
             entry.size = kIconEdge;
             CopyText(entry.cmd, "C:\\Tools\\other.exe");
             ASSERT_TRUE(CreateIconWindow(entry));
         },
         {745, 110}, {740, 110}},
    };
    g_settings.snapIcons = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND neighbour = AddIcon(400, 300);
        HWND moving = AddIcon(100, 600);
        g_icons[FindIconIndex(moving)].snapWindow = 0;
        {
            UserMoveScope userMove(moving);
            // The first step makes what the move snaps by.
            SetWindowPos(moving, nullptr, 445, 320, kIconEdge, kIconEdge,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            ASSERT_EQ(WindowRect(moving).left, 440);
            c.change(neighbour);
            PumpMessages();
            SetWindowPos(moving, nullptr, c.proposed.x, c.proposed.y, kIconEdge, kIconEdge,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            EXPECT_EQ(WindowRect(moving).left, c.expected.x);
            EXPECT_EQ(WindowRect(moving).top, c.expected.y);
        }
        DestroyIcons();
    }
}

// A docked icon is placed by its slit, which moves it without a word to the
// icon: a move snaps to where it is shown at each step.
TEST_F(IconWindowTest, SnappingDuringAMoveFollowsADockedIconItsSlitMoved) {
    RestartWithSlit();
    g_settings.snapIcons = 1;
    HWND docked = AddIcon(0, 0, "C:\\Tools\\app.exe", true);
    HWND moving = AddIcon(100, 600);
    g_icons[FindIconIndex(moving)].snapWindow = 0;
    SetWindowLongA(docked, GWL_STYLE, (GetWindowLongA(docked, GWL_STYLE) & ~WS_POPUP) | WS_CHILD);
    SetParent(docked, slit);
    SetWindowPos(slit, nullptr, 300, 200, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(docked, nullptr, 10, 10, kIconEdge, kIconEdge, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(slit, SW_SHOWNOACTIVATE);
    PumpMessages();
    ASSERT_EQ(WindowRect(docked).left, 310);
    ASSERT_EQ(WindowRect(docked).right, 350);
    {
        UserMoveScope userMove(moving);
        SetWindowPos(moving, nullptr, 355, 220, kIconEdge, kIconEdge, SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_EQ(WindowRect(moving).left, 350);
        SetWindowPos(slit, nullptr, 500, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpMessages();
        ASSERT_EQ(WindowRect(docked).right, 550);
        SetWindowPos(moving, nullptr, 355, 220, kIconEdge, kIconEdge, SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(WindowRect(moving).left, 355);
        SetWindowPos(moving, nullptr, 555, 220, kIconEdge, kIconEdge, SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(WindowRect(moving).left, 550);
    }
}

// --- right button and the Shift rule ---------------------------------------

TEST_F(IconWindowTest, RightReleaseOpensTheMenuWithCtrlThenShiftEjects) {
    struct Case {
        const char* name;
        bool ctrl, shift;
        std::vector<std::string> calls;
    } cases[] = {
        {"plain right click", false, false, {}},
        {"Ctrl", true, false, {"menu 1"}},
        {"Ctrl and Shift: the menu, then the eject", true, true, {"menu 1", "eject E"}},
        {"Shift alone", false, true, {"eject E"}},
    };
    AddIcon(100, 100, "F:\\");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log().calls.clear();
        HWND window = AddIcon(300, 300, "E:\\");
        {
            HeldKeys keys(KeysFor(c.ctrl, c.shift));
            Click(window, 1, true);
        }
        EXPECT_EQ(Log().calls, c.calls);
        EXPECT_EQ(Launches(), 0u);
        DeleteIcon(FindIconIndex(window));
    }
}

TEST_F(IconWindowTest, ShiftEjectsAfterTheLaunchOfTheSameRelease) {
    struct Case {
        const char* name;
        bool dblClick;
        int clicks;
        size_t launches;
        size_t ejects;  // one per release; the double click itself ejects nothing
        size_t launchesBeforeFirstEject;
    } cases[] = {
        {"single-click mode, click", false, 1, 1, 1, 1},
        {"double-click mode, click", true, 1, 0, 1, 0},
        // The first release ejects; the second press launches; its release ejects.
        {"double-click mode, double click", true, 2, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log() = CallLog{};
        Host().executes.clear();
        g_settings.dblClick = c.dblClick;
        HWND window = AddIcon(300, 300, "E:\\");
        {
            HeldKeys keys({VK_SHIFT});
            Click(window, c.clicks);
        }
        EXPECT_EQ(Host().executes.size(), c.launches);
        EXPECT_EQ(Log().calls, std::vector<std::string>(c.ejects, "eject E"));
        EXPECT_EQ(Log().launchesBeforeFirstEject, c.launchesBeforeFirstEject);
        DeleteIcon(FindIconIndex(window));
    }
}

// --- re-entry through a broadcast launch ----------------------------------

// A second receiver of the shell's broadcasts, as another plugin would be.
struct BroadcastReceiver {
    std::vector<std::string> texts;
    HWND deleteWindow = nullptr;  // the icon whose entry goes before the text is read
};
BroadcastReceiver& Receiver() {
    static BroadcastReceiver receiver;
    return receiver;
}

LRESULT CALLBACK ReceiverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == HOST_BROADCAST) {
        const int index = FindIconIndex(Receiver().deleteWindow);
        if (index >= 0) DeleteIcon(static_cast<unsigned>(index));
        Receiver().texts.push_back(reinterpret_cast<const char*>(lParam));
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeReceiver() {
    HWND receiver = CreateTestWindow("QuilletTestReceiver", ReceiverProc);
    Host().registeredWindows.push_back(receiver);
    return receiver;
}

TEST_F(IconWindowTest, ABroadcastLaunchThatChangesTheSetIsFollowedSafely) {
    struct Case {
        const char* name;
        int deleted;  // index of the icon the broadcast deletes
        std::vector<std::string> calls;
    } cases[] = {
        // The clicked icon is gone: no eject at all.
        {"the clicked icon goes", 1, {}},
        // The icon moved down one index; it is found again by its window.
        {"an earlier icon goes", 0, {"eject @"}},
    };
    g_settings.dblClick = 0;
    HWND receiver = MakeReceiver();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log() = CallLog{};
        Receiver() = BroadcastReceiver{};
        DestroyIcons();
        AddIcon(100, 100, "F:\\other.exe");
        HWND clicked = AddIcon(300, 300, "@Quillet Test");
        AddIcon(500, 500, "G:\\last.exe");
        Receiver().deleteWindow = g_icons[c.deleted].hwnd;
        {
            HeldKeys keys({VK_SHIFT});
            Click(clicked, 1);
        }
        EXPECT_EQ(Log().calls, c.calls);
        // The text reaches the receiver whole even though the set changed
        // under it.
        EXPECT_EQ(Receiver().texts, std::vector<std::string>{"@Quillet Test"});
        EXPECT_EQ(g_icons.size(), 2u);
    }
    Host().registeredWindows.pop_back();
    DestroyWindow(receiver);
}

// --- media poll ------------------------------------------------------------

// The drive check runs on a thread of its own and posts its answer: takes
// that one message (and no paint) once it came, within a budget.
bool TakeMediaAnswer(HWND window) {
    const DWORD start = GetTickCount();
    MSG message;
    while (!PeekMessageA(&message, window, kMediaAnswerMessage, kMediaAnswerMessage, PM_REMOVE)) {
        if (GetTickCount() - start > 8000) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_POSTMESSAGE);
    }
    DispatchMessageA(&message);
    return true;
}

TEST_F(IconWindowTest, MediaPollRepaintsOnlyWhenTheAnswerChanges) {
    HWND window = AddIcon(100, 100, "E:\\");
    struct Tick {
        int answer;
        bool repaints;
    } ticks[] = {{0, false}, {0, false}, {1, true}, {1, false}, {0, true}, {1, true}};
    int number = 0;
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(++number);
        Log().painted.clear();
        Log().calls.clear();
        Log().mediaAnswer = tick.answer;
        // The poll does not look at the identifier.
        SendMessageA(window, WM_TIMER, number % 2 ? kMediaPollTimer : 7, 0);
        ASSERT_TRUE(TakeMediaAnswer(window));
        RECT update;
        EXPECT_EQ(GetUpdateRect(window, &update, FALSE) != 0, tick.repaints);
        PumpMessages();
        EXPECT_EQ(Log().calls, std::vector<std::string>{"check E"});
        EXPECT_EQ(Log().painted, tick.repaints ? std::vector<HWND>{window} : std::vector<HWND>{});
        EXPECT_EQ(EntryOf(window).mediaPresent, tick.answer);
    }
}

TEST_F(IconWindowTest, ManagedDriveIconPollsEverySecond) {
    IconEntry entry{};
    entry.size = kIconEdge;
    entry.manageCdrom = 1;
    CopyText(entry.cmd, "E:\\");
    ASSERT_TRUE(CreateIconWindow(entry));
    Log().mediaAnswer = 1;
    // The answer is posted once the check is done: the log is read after it.
    EXPECT_TRUE(PumpUntil([] { return g_icons[0].mediaPresent == 1; }, 2500));
    EXPECT_EQ(Log().calls, std::vector<std::string>{"check E"});
}

// The check runs off the window's thread, so that a drive that takes long to
// answer (a disc spinning up) never holds the shell up; a slow drive gets one
// request waiting behind the check under way, not one per tick.
std::atomic<int> g_slowChecks{0};
std::atomic<DWORD> g_slowCheckThread{0};
HANDLE g_driveAnswers = nullptr;  // set: the slow drive answers
int SlowCheck(char) {
    ++g_slowChecks;
    g_slowCheckThread = GetCurrentThreadId();
    WaitForSingleObject(g_driveAnswers, 8000);
    return 1;
}

TEST_F(IconWindowTest, ASlowDriveNeverHoldsTheWindowsThread) {
    HWND window = AddIcon(100, 100, "E:\\");
    g_driveAnswers = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(g_driveAnswers, nullptr);
    g_slowChecks = 0;
    g_iconWindowCalls.checkDriveMedia = SlowCheck;
    SendMessageA(window, WM_TIMER, kMediaPollTimer, 0);
    ASSERT_TRUE(PumpUntil([] { return g_slowChecks >= 1; }));
    EXPECT_NE(g_slowCheckThread, GetCurrentThreadId());
    // Ticks while the drive is still silent return at once and ask once more.
    for (int tick = 0; tick < 4; ++tick) SendMessageA(window, WM_TIMER, kMediaPollTimer, 0);
    EXPECT_EQ(g_slowChecks, 1);
    EXPECT_EQ(EntryOf(window).mediaPresent, 0);
    SetEvent(g_driveAnswers);
    ASSERT_TRUE(PumpUntil([&] { return EntryOf(window).mediaPresent == 1; }));
    // The four ticks during the check came down to one more check.
    EXPECT_TRUE(PumpUntil([] { return g_slowChecks >= 2; }));
    Stop();  // ends the checks' thread after the check under way
    EXPECT_EQ(g_slowChecks, 2);
    CloseHandle(g_driveAnswers);
    g_driveAnswers = nullptr;
}

// An answer for a letter the icon no longer names is dropped.
TEST_F(IconWindowTest, AnAnswerForAnotherDriveIsDropped) {
    HWND window = AddIcon(100, 100, "E:\\");
    Log().mediaAnswer = 1;
    SendMessageA(window, WM_TIMER, kMediaPollTimer, 0);
    CopyText(g_icons[0].cmd, "F:\\");
    ASSERT_TRUE(TakeMediaAnswer(window));
    EXPECT_EQ(EntryOf(window).mediaPresent, 0);
    SendMessageA(window, WM_TIMER, kMediaPollTimer, 0);
    ASSERT_TRUE(TakeMediaAnswer(window));
    EXPECT_EQ(EntryOf(window).mediaPresent, 1);
    EXPECT_EQ(Log().calls, (std::vector<std::string>{"check E", "check F"}));
}

// --- a window without an entry ---------------------------------------------

TEST_F(IconWindowTest, AWindowWithoutAnEntryTouchesNoEntry) {
    g_settings.dblClick = 0;
    HWND icon = AddIcon(100, 100, "E:\\");
    HWND stray = CreateWindowExA(WS_EX_TOOLWINDOW, "Quillet", nullptr, WS_POPUP, 300, 300,
                                 kIconEdge, kIconEdge, nullptr, nullptr, g_plugin.instance,
                                 nullptr);
    ASSERT_NE(stray, nullptr);
    ShowWindow(stray, SW_SHOWNOACTIVATE);
    SetWindowPos(stray, nullptr, 500, 520, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(stray, WM_TIMER, kMediaPollTimer, 0);
    SendMessageA(stray, WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(320, 320));
    SendMessageA(stray, WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(320, 320));
    InvalidateRect(stray, nullptr, TRUE);
    PumpMessages();

    EXPECT_EQ(WindowRect(stray).left, 500);
    EXPECT_EQ(EntryOf(icon).x, 100);
    EXPECT_EQ(EntryOf(icon).y, 100);
    EXPECT_TRUE(Log().calls.empty());
    EXPECT_EQ(std::count(Log().painted.begin(), Log().painted.end(), stray), 0);
    EXPECT_EQ(Launches(), 0u);
    // The default procedure answers: inside a plain popup is client area.
    EXPECT_EQ(SendMessageA(stray, WM_NCHITTEST, 0, MAKELPARAM(510, 530)), HTCLIENT);
    DestroyWindow(stray);
}

}  // namespace
