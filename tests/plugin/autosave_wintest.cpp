// The settings file while the plugin runs, against the stand-in shell's real
// readers: changes saved a second after a burst, once; hand edits loaded once
// whole and never written over unseen; a vanished file costs no icon.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/fixed_text.h"
#include "common/folder_watch_win.h"
#include "host/host_api.h"
#include "icons/settings_win.h"
#include "menu/icon_menu_win.h"
#include "plugin/autosave_win.h"
#include "rc_store.h"
#include "state/plugin_state.h"
#include "support/plugin_fixture.h"
#include "window/icon_window_win.h"

namespace {

struct Icon {
    const char* caption;
    int x, y;
};

// A file as a user might write it: only the keys that matter here.
std::string FileWith(std::initializer_list<Icon> icons) {
    std::string text = "quillet.dblclick: true\r\n";
    int number = 1;
    for (const Icon& icon : icons) {
        const std::string key = "quillet.icon" + std::to_string(number++) + ".";
        text += key + "cmd: @Quillet About\r\n";
        text += key + "caption: " + icon.caption + "\r\n";
        text += key + "x: " + std::to_string(icon.x) + "\r\n";
        text += key + "y: " + std::to_string(icon.y) + "\r\n";
    }
    return text;
}

bool Has(const std::string& text, const std::string& line) {
    return text.find(line + "\r\n") != std::string::npos;
}

// How long the plugin's timers get to bring about what a test waits for: a
// generous budget for a loaded machine.
constexpr DWORD kTimersBudgetMs = 15000;

// Lets the file be looked at this many more times, each look asked for the
// way the folder watch asks when something in the folder changed.
bool PumpChecks(int checks) {
    for (int look = 0; look < checks; ++look) {
        const int until = SettingsFileCounters().checks + 1;
        PostMessageA(g_plugin.controllerWindow, kSettingsFolderMessage, kFolderChanged, 0);
        if (!PumpUntil([until] { return SettingsFileCounters().checks >= until; }, kTimersBudgetMs)) return false;
    }
    return true;
}

int Saves() { return SettingsFileCounters().saves; }
int Loads() { return SettingsFileCounters().loads; }

void Command(const std::string& text) {
    SendMessageA(g_plugin.controllerWindow, HOST_BROADCAST, 0,
                 reinterpret_cast<LPARAM>(text.c_str()));
}

// Moves the icon's window as the move loop of a Ctrl+drag does, in steps.
void UserDrag(unsigned index, int toX, int toY, int steps) {
    const HWND window = g_icons[index].hwnd;
    RECT from{};
    GetWindowRect(window, &from);
    UserMoveScope userMove(window);
    for (int step = 1; step <= steps; ++step) {
        SetWindowPos(window, nullptr, from.left + (toX - from.left) * step / steps,
                     from.top + (toY - from.top) * step / steps, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

class AutosaveTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        WriteStyle("bevelWidth: 0\nborderWidth: 0\n");
        path = Host().korvanePath + "quIllet.rc";
    }

    void StartWith(const std::string& text) {
        WriteTextFile(path, text);
        ASSERT_EQ(Start(), 0);
        ASSERT_STREQ(g_settings.settingsPath, path.c_str());
    }

    std::string OnDisk() const { return ReadTextFile(path); }

    std::string path;
};

TEST_F(AutosaveTest, ABurstOfChangesIsOneSaveAfterTheLastOfThem) {
    struct Case {
        const char* name;
        std::function<void()> burst;
        const char* savedLine;
    } cases[] = {
        {"200 commands",
         [] {
             for (int i = 1; i <= 200; ++i) Command("@Quillet Cap 0 c" + std::to_string(i));
         },
         "quillet.icon1.caption: c200"},
        {"a 100-step Ctrl+drag", [] { UserDrag(0, 400, 300, 100); }, "quillet.icon1.x: 400"},
        {"a size, a drop and a new icon",
         [] {
             Command("@Quillet Size 0 48");
             Command("@Quillet AddIcon");
         },
         "quillet.icon2.cmd: @Quillet About"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string original = FileWith({{"Old", 100, 100}});
        StartWith(original);
        c.burst();
        EXPECT_EQ(Saves(), 0);
        EXPECT_EQ(OnDisk(), original);
        ASSERT_TRUE(PumpUntil([] { return Saves() >= 1; }, kTimersBudgetMs));
        EXPECT_TRUE(Has(OnDisk(), c.savedLine)) << OnDisk();
        // The backup is the file from before the burst: no save came between.
        EXPECT_EQ(ReadTextFile(path + ".bak"), original);
        PumpChecks(2);
        EXPECT_EQ(Saves(), 1);
        Stop();
        DeleteFileA((path + ".bak").c_str());
    }
}

TEST_F(AutosaveTest, NothingIsWrittenWhileNothingChanges) {
    const std::string original = FileWith({{"Same", 100, 100}, {"Other", 300, 100}});
    StartWith(original);
    Command("@Quillet Cap 0 Same");          // the value it has
    Command("@Quillet Toggle 0 Nothing");    // a word that matches no target
    SetWindowPos(g_icons[1].hwnd, nullptr, 5, 5, 0, 0,  // moved by another program
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(g_plugin.controllerWindow, HOST_RECONFIGURE, 0, 0);
    ASSERT_TRUE(PumpChecks(3));
    EXPECT_EQ(Saves(), 0);
    EXPECT_EQ(OnDisk(), original);
    EXPECT_FALSE(FileExistsOnDisk(path + ".bak"));
    EXPECT_EQ(g_icons[1].x, 300);
}

TEST_F(AutosaveTest, AHandEditIsLoadedAndALaterMoveIsSavedOnTopOfIt) {
    StartWith(FileWith({{"One", 100, 100}}));
    WriteTextFile(path, FileWith({{"Edited", 100, 100}, {"Added", 300, 200}}));
    ASSERT_TRUE(PumpUntil([] { return Loads() >= 1; }, kTimersBudgetMs));
    ASSERT_EQ(g_icons.size(), 2u);
    EXPECT_STREQ(g_icons[0].caption, "Edited");
    EXPECT_EQ(Saves(), 0);

    UserDrag(0, 150, 160, 4);
    ASSERT_TRUE(PumpUntil([] { return Saves() >= 1; }, kTimersBudgetMs));
    const std::string saved = OnDisk();
    EXPECT_TRUE(Has(saved, "quillet.icon1.caption: Edited")) << saved;
    EXPECT_TRUE(Has(saved, "quillet.icon1.x: 150")) << saved;
    EXPECT_TRUE(Has(saved, "quillet.icon2.caption: Added")) << saved;
    EXPECT_EQ(Loads(), 1);  // its own save is no edit
}

// The steps of a drag do not hold back a save asked for before it: that save
// comes due during the drag, waits, and is made after the drop with both.
TEST_F(AutosaveTest, ASaveThatComesDueDuringADragWaitsForTheDrop) {
    const std::string original = FileWith({{"Old", 100, 100}});
    StartWith(original);
    Command("@Quillet Cap 0 Before");
    const HWND window = g_icons[0].hwnd;
    {
        UserMoveScope userMove(window);
        for (int step = 1; step <= 10; ++step) {
            SetWindowPos(window, nullptr, 100 + step * 10, 100 + step * 5, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            if (step == 5) SendMessageA(g_plugin.controllerWindow, WM_TIMER, kAutosaveTimer, 0);
        }
        SendMessageA(g_plugin.controllerWindow, WM_TIMER, kAutosaveTimer, 0);
        EXPECT_EQ(Saves(), 0);
        EXPECT_EQ(OnDisk(), original);
    }
    ASSERT_TRUE(PumpUntil([] { return Saves() >= 1; }, kTimersBudgetMs));
    const std::string saved = OnDisk();
    EXPECT_TRUE(Has(saved, "quillet.icon1.caption: Before")) << saved;
    EXPECT_TRUE(Has(saved, "quillet.icon1.x: 200")) << saved;
    EXPECT_TRUE(Has(saved, "quillet.icon1.y: 150")) << saved;
    EXPECT_EQ(Saves(), 1);
}

TEST_F(AutosaveTest, AnEditorsWriteInTwoStepsIsReadOnlyOnceWhole) {
    StartWith(FileWith({{"One", 100, 100}}));
    WriteTextFile(path, FileWith({{"Half", 100, 100}}));  // the first step
    ASSERT_TRUE(PumpChecks(1));
    Sleep(300);
    const std::string whole = FileWith({{"Whole", 100, 100}, {"Two", 200, 100}, {"Three", 300, 100}});
    WriteTextFile(path, whole);
    ASSERT_TRUE(PumpUntil([] { return Loads() >= 1; }, kTimersBudgetMs));
    PumpChecks(2);
    EXPECT_EQ(Loads(), 1);
    ASSERT_EQ(g_icons.size(), 3u);
    EXPECT_STREQ(g_icons[0].caption, "Whole");
    EXPECT_EQ(OnDisk(), whole);
}

TEST_F(AutosaveTest, AnUnseenEditWinsOverPendingChangesAndOverTheUnloadSave) {
    // The autosave finds the edit and leaves it for the load.
    StartWith(FileWith({{"One", 100, 100}}));
    Command("@Quillet Cap 0 Mine");
    const std::string edit = FileWith({{"Theirs", 120, 100}});
    WriteTextFile(path, edit);
    ASSERT_TRUE(PumpUntil([] { return Loads() >= 1; }, kTimersBudgetMs));
    EXPECT_STREQ(g_icons[0].caption, "Theirs");
    EXPECT_EQ(OnDisk(), edit);
    Stop();
    // Edited and then quit at once: the unload keeps the edit.
    StartWith(FileWith({{"One", 100, 100}}));
    Command("@Quillet Cap 0 Mine");
    WriteTextFile(path, edit);
    Stop();
    EXPECT_EQ(OnDisk(), edit);
}

// A hand edit changes only what it changes: the windows of the other icons
// stay, the edited one is updated in place, added ones are made and removed
// ones go, in the file's order.
TEST_F(AutosaveTest, AHandEditChangesOnlyTheIconsItChanges) {
    StartWith(FileWith({{"One", 100, 100}, {"Two", 200, 100}, {"Three", 300, 100}}));
    const HWND first = g_icons[0].hwnd, second = g_icons[1].hwnd, third = g_icons[2].hwnd;
    WriteTextFile(path, FileWith({{"One", 100, 100}, {"Edited", 220, 100}, {"Three", 300, 100},
                                  {"Four", 400, 100}}));
    ASSERT_TRUE(PumpUntil([] { return Loads() >= 1; }, kTimersBudgetMs));
    ASSERT_EQ(g_icons.size(), 4u);
    EXPECT_EQ(g_icons[0].hwnd, first);
    EXPECT_EQ(g_icons[1].hwnd, second);
    EXPECT_EQ(g_icons[2].hwnd, third);
    EXPECT_STREQ(g_icons[1].caption, "Edited");
    RECT moved{};
    GetWindowRect(second, &moved);
    EXPECT_EQ(moved.left, 220);
    EXPECT_STREQ(g_icons[3].caption, "Four");

    WriteTextFile(path, FileWith({{"One", 100, 100}}));
    ASSERT_TRUE(PumpUntil([] { return Loads() >= 2; }, kTimersBudgetMs));
    ASSERT_EQ(g_icons.size(), 1u);
    EXPECT_EQ(g_icons[0].hwnd, first);
    EXPECT_FALSE(IsWindow(second));
    EXPECT_FALSE(IsWindow(third));
}

// An editor that saves between the flush of the new file and its move: the
// save stands back, the edit loads, and the change is kept beside it.
std::string g_editDuringSave;
std::string g_editPath;

void EditOnceBeforeTheMove() {
    if (g_editDuringSave.empty()) return;
    WriteTextFile(g_editPath, g_editDuringSave);
    g_editDuringSave.clear();
}

TEST_F(AutosaveTest, AnEditMadeWhileTheSaveWritesIsNeverWrittenOver) {
    StartWith(FileWith({{"One", 100, 100}}));
    const std::string edit = FileWith({{"Theirs", 120, 100}});
    g_editDuringSave = edit;
    g_editPath = path;
    g_beforeSettingsMove = EditOnceBeforeTheMove;
    Command("@Quillet Cap 0 Mine");
    const bool loaded = PumpUntil([] { return Loads() >= 1; }, kTimersBudgetMs);
    g_beforeSettingsMove = nullptr;
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(g_editDuringSave.empty()) << "the save never reached its move";
    EXPECT_EQ(Saves(), 0);
    EXPECT_STREQ(g_icons[0].caption, "Theirs");
    EXPECT_EQ(OnDisk(), edit);
    EXPECT_TRUE(Has(ReadTextFile(path + ".conflict"), "quillet.icon1.caption: Mine"));
    Stop();
}

// An edit that keeps the file's size and time, as a tool that puts the time
// back does: a save that comes due takes the stamp for the file it knows, and
// the bytes it reads before replacing them tell the edit; the edit loads and
// the change is kept beside it.
void RewriteKeepingTheStamp(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME written{};
    ASSERT_TRUE(GetFileTime(file, nullptr, nullptr, &written));
    DWORD count = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr));
    EXPECT_TRUE(SetEndOfFile(file));
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
}

TEST_F(AutosaveTest, AnEditThatKeepsTheStampIsNeverWrittenOver) {
    StartWith(FileWith({{"Ours", 100, 100}}));
    const FileObservation before = StampOfFile(path.c_str());
    const std::string edit = FileWith({{"Edit", 100, 100}});
    ASSERT_EQ(edit.size(), OnDisk().size());
    RewriteKeepingTheStamp(path, edit);
    ASSERT_TRUE(StampOfFile(path.c_str()).stamp == before.stamp) << "the edit did not keep the stamp";
    RcClearCache();  // the shell's readers tell files apart by the stamp too
    Command("@Quillet Cap 0 Mine");
    ASSERT_TRUE(PumpUntil([] { return Loads() >= 1; }, kTimersBudgetMs));
    EXPECT_EQ(Saves(), 0);
    EXPECT_STREQ(g_icons[0].caption, "Edit");
    EXPECT_EQ(OnDisk(), edit);
    EXPECT_TRUE(Has(ReadTextFile(path + ".conflict"), "quillet.icon1.caption: Mine"));
    Stop();
}

// A program that has the file open for writing when a save comes due (a
// log tool, an editor in the middle of its save) keeps the save from holding
// it: the change waits, with no failure told, and is saved once it lets go.
TEST_F(AutosaveTest, AChangeWaitsWhileAnotherProgramWritesTheFileAndIsSavedAfter) {
    StartWith(FileWith({{"Ours", 100, 100}}));
    const int checksBefore = SettingsFileCounters().checks;
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    Command("@Quillet Cap 0 Mine");
    // The save came due, stood back, and the file was looked at again.
    const bool lookedAgain =
        PumpUntil([checksBefore] { return SettingsFileCounters().checks > checksBefore; }, kTimersBudgetMs);
    const int savesWhileHeld = Saves();
    CloseHandle(writer);
    ASSERT_TRUE(lookedAgain);
    EXPECT_EQ(savesWhileHeld, 0);
    ASSERT_TRUE(PumpUntil([] { return Saves() >= 1; }, kTimersBudgetMs));
    EXPECT_TRUE(Has(OnDisk(), "quillet.icon1.caption: Mine"));
    EXPECT_EQ(SettingsFileCounters().failures, 0);
    EXPECT_EQ(Loads(), 0);
    Stop();
}

TEST_F(AutosaveTest, AVanishedOrEmptiedFileRemovesNoIconAndTheNextChangeWritesItAgain) {
    struct Case {
        const char* name;
        bool deleted;  // otherwise emptied
    } cases[] = {{"deleted", true}, {"emptied", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(FileWith({{"One", 100, 100}, {"Two", 200, 100}}));
        if (c.deleted) {
            DeleteFileA(path.c_str());
        } else {
            WriteTextFile(path, "");
        }
        ASSERT_TRUE(PumpChecks(3));
        EXPECT_EQ(g_icons.size(), 2u);
        EXPECT_EQ(Loads(), 0);
        Command("@Quillet Cap 1 Changed");
        ASSERT_TRUE(PumpUntil([] { return Saves() >= 1; }, kTimersBudgetMs));
        const std::string saved = OnDisk();
        EXPECT_TRUE(Has(saved, "quillet.icon1.caption: One")) << saved;
        EXPECT_TRUE(Has(saved, "quillet.icon2.caption: Changed")) << saved;
        Stop();
    }
}

// Whether the last menu the shell was asked to show offers "Undo Last Change"
// in its "Global Settings".
bool ShownMenuOffersUndo() {
    if (Host().shownMenus.empty()) return false;
    const FakeMenuItem* global = FindMenuItem(Host().shownMenus.back(), "Global Settings");
    return global && global->child && FindMenuItem(global->child, "Undo Last Change");
}

// A change still waiting for its save (the second of the autosave has not
// gone by) is saved when an icon's menu opens, so that the menu offers to take
// it back, even as the first change of a file that has no history yet.
TEST_F(AutosaveTest, AnIconMenuSavesAChangeNotSavedYetAndOffersToUndoIt) {
    const std::string original = FileWith({{"Before", 100, 100}});
    StartWith(original);
    ShowIconMenu(0);
    EXPECT_EQ(Saves(), 0);
    EXPECT_FALSE(ShownMenuOffersUndo());

    Command("@Quillet Cap 0 After");
    EXPECT_EQ(Saves(), 0);
    ShowIconMenu(0);
    EXPECT_EQ(Saves(), 1);
    EXPECT_TRUE(Has(OnDisk(), "quillet.icon1.caption: After")) << OnDisk();
    EXPECT_TRUE(ShownMenuOffersUndo());

    ASSERT_TRUE(UndoLastChange());
    EXPECT_STREQ(g_icons[0].caption, "Before");
    EXPECT_EQ(OnDisk(), original);
}

TEST_F(AutosaveTest, RcEditSavesFirstAndRcWriteWritesWhatThePluginHolds) {
    StartWith(FileWith({{"One", 100, 100}}));
    Command("@Quillet Cap 0 Pending");
    Command("@Quillet RC Edit");
    ASSERT_EQ(Host().executes.size(), 1u);
    EXPECT_TRUE(Has(OnDisk(), "quillet.icon1.caption: Pending")) << OnDisk();

    WriteTextFile(path, FileWith({{"Unseen", 100, 100}}));
    Command("@Quillet RC Write");
    EXPECT_TRUE(Has(OnDisk(), "quillet.icon1.caption: Pending")) << OnDisk();
    PumpChecks(3);
    EXPECT_EQ(Loads(), 0);  // its own write is no edit
}

}  // namespace
