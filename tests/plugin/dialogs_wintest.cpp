// The dialogs that commands open, driven for real: a timer running inside the
// dialog's own message loop finds the open dialog, fills it in or cancels it,
// and the test checks what the command stored.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "plugin/plugin_info.h"
#include "support/command_fixture.h"

namespace {

// Control identifiers of the common dialogs.
constexpr int kFileTypeCombo = 0x470;     // cmb1
constexpr int kFileNameCombo = 0x47c;     // cmb13
constexpr int kFileNameEdit = 0x480;      // edt1
constexpr int kColorRedEdit = 706;
constexpr int kColorGreenEdit = 707;
constexpr int kColorBlueEdit = 708;
constexpr int kColorAddCustom = 712;
// The text label of a message box has the identifier -1, which is 0xFFFF in sixteen bits.
constexpr int kMessageText = 0xFFFF;
constexpr UINT kBrowseSetSelection = WM_USER + 102;  // BFFM_SETSELECTIONA

// Called for one window after another; FALSE ends the enumeration at the first match. The buffer
// holds 15 characters, and a longer class name is cut, which cannot turn it into "#32770".
BOOL CALLBACK TakeOpenDialog(HWND window, LPARAM result) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    // A nested box (an error message) disables its parent.
    if (std::string(name) == "#32770" && IsWindowVisible(window) && IsWindowEnabled(window)) {
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
    }
    return TRUE;
}

// Looks only at windows of the calling thread, which is where the commands open their dialogs, and
// returns null while none is open and enabled.
HWND FindOpenDialog() {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), TakeOpenDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The text of the selected item of the dialog's tree view.
std::string SelectedTreeItem(HWND dialog) {
    HWND tree = FindWindowExA(dialog, nullptr, "SysTreeView32", nullptr);
    if (!tree) return "";
    // The caret item is the selected one. With no selection the handle is 0 and the caller gets an
    // empty string, which simply counts as "not there yet".
    const LPARAM item = SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
    if (!item) return "";
    char text[MAX_PATH] = {};
    TVITEMA query = {};
    query.mask = TVIF_TEXT;
    query.hItem = reinterpret_cast<HTREEITEM>(item);
    query.pszText = text;
    query.cchTextMax = sizeof text;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
    return text;
}

std::string ControlText(HWND dialog, int id) {
    char text[1024] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The click is posted, not sent, so the action that calls this can finish before the dialog
// handles the button and closes.
void Press(HWND dialog, int id) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Runs an action once on the next dialog that opens, from a timer that fires
// inside the dialog's loop. A dialog still open long after the action (one
// the action could not close) is cancelled and reported as stuck.
class DialogDriver {
public:
    // The driver has to exist before the command is sent, because the command does not return
    // until its dialog has closed. The timer belongs to no window, so whichever message loop runs
    // on this thread, the dialog's own included, dispatches Tick. One driver may live at a time,
    // since active_ holds a single pointer.
    explicit DialogDriver(std::function<void(HWND)> action) : action_(std::move(action)) {
        active_ = this;
        timer_ = SetTimer(nullptr, 0, 100, Tick);
    }
    // The timer goes first, then the pointer is cleared; a tick that is still delivered afterwards
    // finds null and returns.
    ~DialogDriver() {
        KillTimer(nullptr, timer_);
        active_ = nullptr;
    }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    bool acted() const { return acted_; }
    bool stuck() const { return stuck_; }

private:
    // Ticks are counted only while a dialog is open. At 100 ms a tick, the action runs on the
    // third one, about 300 ms after the dialog was first seen. If a dialog is still found on the
    // 31st tick after the action, about three seconds later, it is reported as stuck and
    // cancelled.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        DialogDriver* driver = active_;
        if (!driver) return;
        HWND dialog = FindOpenDialog();
        if (!dialog) return;
        ++driver->ticks_;
        if (!driver->acted_) {
            if (driver->ticks_ < 3) return;  // let the dialog finish settling
            // Set before the action runs, because an action may pump messages itself and so let
            // the timer fire again; the nested tick must not start the action a second time.
            driver->acted_ = true;
            driver->action_(dialog);
            // Restarts the count, so the wait for a stuck dialog is measured from the end of the
            // action.
            driver->ticks_ = 0;
        } else if (driver->ticks_ > 30) {
            driver->stuck_ = true;
            // The count is not reset here, so each further tick cancels again. That also works
            // through a nested box first and then the dialog beneath it.
            Press(dialog, IDCANCEL);
        }
    }

    // A timer callback gets no pointer of the caller's, so the current driver is reached through
    // this static.
    static DialogDriver* active_;
    std::function<void(HWND)> action_;
    UINT_PTR timer_ = 0;
    int ticks_ = 0;
    bool acted_ = false;
    bool stuck_ = false;
};
DialogDriver* DialogDriver::active_ = nullptr;

class Dialogs : public CommandTest {
protected:
    void TearDown() override {
        // The file dialog may have made the test folder the current directory.
        SetCurrentDirectoryA(ProgramDirectory().c_str());
        // The base teardown comes after the change of directory, because Windows does not remove a
        // folder that is the current directory of a process.
        CommandTest::TearDown();
    }

    // Moves the dialog off the icons and marks them painted, so that whatever
    // is invalid once the command returns was invalidated by the command.
    static void ClearTheIcons(HWND dialog) {
        // The move comes before the validation, since uncovering the icons can itself invalidate
        // them.
        SetWindowPos(dialog, nullptr, 400, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ValidateIcons();
    }

    // Sends the command while the driver works the dialog it opens.
    void RunDialog(const std::string& command, std::function<void(HWND)> action) {
        // The action runs inside Broadcast, so it may capture the caller's locals by reference,
        // and whatever it stored can be checked as soon as this returns.
        DialogDriver driver(std::move(action));
        Broadcast(command);
        EXPECT_TRUE(driver.acted()) << "no dialog opened";
        EXPECT_FALSE(driver.stuck()) << "the dialog did not close";
    }

    // Fits the action parameter of RunDialog as it stands, for tests that only need the dialog
    // dismissed.
    static void Cancel(HWND dialog) {
        ClearTheIcons(dialog);
        Press(dialog, IDCANCEL);
    }

    // The name field is a combo box in some forms of the file dialog and a plain edit in others,
    // so the edit is tried when the combo is not there. The icons are cleared last before the
    // button, so a later invalid area comes from the command.
    static void TypeFileName(HWND dialog, const std::string& name) {
        HWND field = GetDlgItem(dialog, kFileNameCombo);
        if (!field) field = GetDlgItem(dialog, kFileNameEdit);
        SetWindowTextA(field, name.c_str());
        ClearTheIcons(dialog);
        Press(dialog, IDOK);
    }

    // The labels of the dialog's file type list.
    static std::vector<std::string> FileTypes(HWND dialog) {
        std::vector<std::string> labels;
        HWND combo = GetDlgItem(dialog, kFileTypeCombo);
        const int count = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char label[256] = {};
            SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(label));
            labels.push_back(label);
        }
        return labels;
    }

    // Starts with three icons whose working directory is the test folder.
    void StartInFolder() {
        StartWithIcons(3);
        // The folder path ends in a backslash, and the expected working directories below keep it.
        for (IconEntry& icon : g_icons) CopyText(icon.workingdir, folder.path.c_str());
    }
};

TEST_F(Dialogs, CommandFileSetsCommandCaptionAndFolder) {
    // A second folder shows that the working directory is taken from the chosen file and not left
    // at the value it had before.
    TempFolder other;
    WriteTextFile(folder.File("app.exe"), "x");
    WriteTextFile(folder.File("run.js"), "x");
    WriteTextFile(folder.File("ab"), "x");
    WriteTextFile(folder.File("my app .exe"), "x");
    WriteTextFile(other.File("tool.cmd"), "x");
    StartInFolder();
    struct Case {
        std::string typed;
        std::string cmd, caption, workingdir;
        bool acceptsDrops;
    } cases[] = {
        {"app.exe", folder.File("app.exe"), "app", folder.path, true},
        {"run.js", folder.File("run.js"), "ru", folder.path, false},
        {"ab", folder.File("ab"), "ab", folder.path, false},  // too short to lose four
        {"my app .exe", folder.File("my app .exe"), "my app", folder.path, true},  // no blank at the end
        {other.File("tool.cmd"), other.File("tool.cmd"), "tool", other.path, true},
        {"@Quillet About", "@Quillet About", "@Quillet About", folder.path, false},
    };
    // The caption is the file name less its last four characters, whatever the extension:
    // "app.exe" gives "app", but "run.js" gives "ru". "my app .exe" leaves "my app " and then
    // loses the blank. A text starting with "@Quillet" is stored whole as command and caption,
    // with no folder put in front.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        IconEntry& before = g_icons[1];
        // The fields are put back on each pass, so a value left by the previous row cannot pass
        // for a result of this one.
        CopyText(before.workingdir, folder.path.c_str());
        CopyText(before.cmd, "C:\\old.exe");
        CopyText(before.caption, "old");
        HWND owner = nullptr;
        std::vector<std::string> types;
        RunDialog("@Quillet Set 1 Cmd", [&](HWND dialog) {
            // Owner and file types have to be read while the dialog is open; after the command its
            // window is gone.
            owner = GetWindow(dialog, GW_OWNER);
            types = FileTypes(dialog);
            TypeFileName(dialog, c.typed);
        });
        EXPECT_EQ(owner, g_icons[1].hwnd);
        EXPECT_EQ(types, std::vector<std::string>{"Executables"});
        EXPECT_EQ(g_icons[1].cmd, c.cmd);
        EXPECT_EQ(g_icons[1].caption, c.caption);
        EXPECT_EQ(g_icons[1].workingdir, c.workingdir);
        EXPECT_STREQ(g_icons[1].arguments, "--number 1");
        EXPECT_TRUE(Invalidated(g_icons[1].hwnd));
        EXPECT_FALSE(Invalidated(g_icons[0].hwnd));
        // Whether the icon takes dropped files follows its new command.
        EXPECT_EQ(ExStyle(g_icons[1].hwnd),
                  static_cast<LONG>(WS_EX_LAYERED | WS_EX_TOOLWINDOW |
                                    (c.acceptsDrops ? WS_EX_ACCEPTFILES : 0)));
    }
}

TEST_F(Dialogs, CommandFileCancelledOrMissingStoresNothingAndRepaints) {
    StartInFolder();
    // A copy, not a reference, so it still holds the old values when the entry is compared after
    // the command.
    const IconEntry before = g_icons[2];
    RunDialog("@Quillet Set 2 Cmd", Cancel);
    ExpectSameEntry(g_icons[2], before);
    EXPECT_TRUE(Invalidated(g_icons[2].hwnd));

    // A name that matches no file must end like a cancel: the dialog closes, the entry stays as it
    // was and the icon is still repainted. The verb is in lower case this time.
    RunDialog("@Quillet Set 2 cmd", [](HWND dialog) { TypeFileName(dialog, "missing.exe"); });
    ExpectSameEntry(g_icons[2], before);
    EXPECT_TRUE(Invalidated(g_icons[2].hwnd));
}

TEST_F(Dialogs, PictureFileFillsTheFieldTheVerbNames) {
    WriteTextFile(folder.File("p.png"), "x");
    WriteTextFile(folder.File("empty.ico"), "x");
    StartInFolder();
    std::vector<std::string> types;
    RunDialog("@Quillet Set 0 Ico", [&](HWND dialog) {
        types = FileTypes(dialog);
        TypeFileName(dialog, "p.png");
    });
    EXPECT_EQ(types, (std::vector<std::string>{"Extractable Icons", "Image files"}));
    EXPECT_EQ(g_icons[0].ico, folder.File("p.png"));
    EXPECT_STREQ(g_icons[0].secondIcon, "C:\\Pictures\\empty.png");
    EXPECT_TRUE(Invalidated(g_icons[0].hwnd));

    // The second verb opens the same kind of dialog but stores into the other field; the picture
    // set just before must survive it.
    RunDialog("@Quillet CDROM_secondicon 0", [](HWND dialog) { TypeFileName(dialog, "empty.ico"); });
    EXPECT_EQ(g_icons[0].secondIcon, folder.File("empty.ico"));
    EXPECT_EQ(g_icons[0].ico, folder.File("p.png"));

    const IconEntry before = g_icons[0];
    for (const char* command : {"@Quillet Set 0 Ico", "@Quillet CDROM_secondicon 0"}) {
        SCOPED_TRACE(command);
        RunDialog(command, Cancel);
        ExpectSameEntry(g_icons[0], before);
        EXPECT_TRUE(Invalidated(g_icons[0].hwnd));
    }
}

TEST_F(Dialogs, FolderBrowserSetsTheCommandToTheFolder) {
    StartInFolder();
    // Drops the closing backslash, so that the last part of the path can be cut out and compared
    // with the label in the tree: "C:\Temp\abc\" becomes "C:\Temp\abc" and the name "abc".
    const std::string chosen = folder.path.substr(0, folder.path.size() - 1);
    const std::string name = chosen.substr(chosen.find_last_of('\\') + 1);
    RunDialog("@Quillet Set 1 Path", [&](HWND dialog) {
        // The tree fills in over several messages; select until it shows the folder.
        for (int attempt = 0; attempt < 30 && SelectedTreeItem(dialog) != name; ++attempt) {
            // TRUE tells the browser that the last parameter is a path string and not an item
            // identifier list.
            SendMessageA(dialog, kBrowseSetSelection, TRUE, reinterpret_cast<LPARAM>(chosen.c_str()));
            PumpMessages();
            Sleep(100);
        }
        ClearTheIcons(dialog);
        Press(dialog, IDOK);
    });
    // The temporary path may contain short 8.3 names while the browser answers with long ones, so
    // the expected path is expanded first and compared without regard to case.
    char expected[MAX_PATH] = {};
    GetLongPathNameA(chosen.c_str(), expected, sizeof expected);
    EXPECT_TRUE(EqualsIgnoreCase(g_icons[1].cmd, expected)) << g_icons[1].cmd;
    EXPECT_TRUE(Invalidated(g_icons[1].hwnd));
    // A folder opens; it takes no dropped files as the program before it did.
    EXPECT_EQ(ExStyle(g_icons[1].hwnd), static_cast<LONG>(WS_EX_LAYERED | WS_EX_TOOLWINDOW));

    const IconEntry before = g_icons[1];
    RunDialog("@Quillet Set 1 Path", Cancel);
    ExpectSameEntry(g_icons[1], before);
    EXPECT_TRUE(Invalidated(g_icons[1].hwnd));
}

// Reads the dialog's starting colour, types another and confirms it.
struct ColorPick {
    COLORREF shown = 0;
    bool addToCustom = false;
    // The fields are read before they are overwritten, so shown keeps the colour the dialog opened
    // with. std::stoi throws on an empty text, so this works only on a colour dialog whose number
    // fields are filled.
    void operator()(HWND dialog, int red, int green, int blue) {
        shown = RGB(std::stoi(ControlText(dialog, kColorRedEdit)),
                    std::stoi(ControlText(dialog, kColorGreenEdit)),
                    std::stoi(ControlText(dialog, kColorBlueEdit)));
        SetDlgItemInt(dialog, kColorRedEdit, red, FALSE);
        SetDlgItemInt(dialog, kColorGreenEdit, green, FALSE);
        SetDlgItemInt(dialog, kColorBlueEdit, blue, FALSE);
        // Sent and not posted: the custom colour must be stored before the caller presses OK.
        if (addToCustom) SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kColorAddCustom, BN_CLICKED), 0);
    }
};

TEST_F(Dialogs, CaptionColourKeepsItsSourceAndRectangleColourTakesItsOwn) {
    StartWithIcons(2);
    // Two different nonzero sources make the difference visible: the caption's stays 1 after a
    // pick, while the rectangle's goes from 2 to 0.
    g_icons[1].typeCapColor = 1;
    g_icons[1].typeRectColor = 2;
    ColorPick pick;
    pick.addToCustom = true;
    RunDialog("@Quillet CapColor 1", [&](HWND dialog) {
        pick(dialog, 10, 20, 30);
        ClearTheIcons(dialog);
        Press(dialog, IDOK);
    });
    // A COLORREF holds red in its lowest byte, so 0x112233 appears in the dialog as red 51, green
    // 34 and blue 17, and RGB puts these together to the same value.
    EXPECT_EQ(pick.shown, static_cast<COLORREF>(0x112233));  // the caption colour
    EXPECT_EQ(g_icons[1].captionColor, static_cast<ShellColor>(RGB(10, 20, 30)));
    EXPECT_EQ(g_icons[1].typeCapColor, 1);
    EXPECT_TRUE(Invalidated(g_icons[1].hwnd));
    // The custom colours live on for the next dialog of the same kind only.
    EXPECT_EQ(g_plugin.captionCustomColors[0], RGB(10, 20, 30));
    EXPECT_EQ(g_plugin.rectCustomColors[0], 0u);

    // Nothing is added this time, so the last check would catch the caption's custom colours
    // leaking into the rectangle's list.
    pick.addToCustom = false;
    RunDialog("@Quillet RectColor 1", [&](HWND dialog) {
        pick(dialog, 200, 100, 50);
        ClearTheIcons(dialog);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(pick.shown, static_cast<COLORREF>(0x445566));  // the rectangle colour
    EXPECT_EQ(g_icons[1].rectColor, static_cast<ShellColor>(RGB(200, 100, 50)));
    EXPECT_EQ(g_icons[1].typeRectColor, 0);
    EXPECT_EQ(g_icons[1].captionColor, static_cast<ShellColor>(RGB(10, 20, 30)));
    EXPECT_EQ(g_plugin.rectCustomColors[0], 0u);
}

TEST_F(Dialogs, ACancelledColourStoresNothingAndRepaints) {
    StartWithIcons(2);
    for (const char* command : {"@Quillet CapColor 0", "@Quillet RectColor 0"}) {
        SCOPED_TRACE(command);
        const IconEntry before = g_icons[0];
        RunDialog(command, [](HWND dialog) {
            // A value is changed before the cancel, so the test fails if the command reads the
            // dialog's colour without asking how it was closed.
            SetDlgItemInt(dialog, kColorRedEdit, 99, FALSE);
            Cancel(dialog);
        });
        ExpectSameEntry(g_icons[0], before);
        EXPECT_TRUE(Invalidated(g_icons[0].hwnd));
        EXPECT_FALSE(Invalidated(g_icons[1].hwnd));
    }
}

// While a dialog is open the set may change; the result goes only to the icon
// the dialog was opened for, and only while the index still names it.
TEST_F(Dialogs, AResultIsDroppedWhenTheIndexNoLongerNamesTheIcon) {
    // In the first case icon 1 moves to index 0 and index 1 now names the former icon 2, which
    // must not receive the colour. In the second, index 2 names nothing any more. In the third,
    // index and window still belong together, so the colour is applied.
    StartWithIcons(3);
    struct Case {
        const char* name;
        const char* command;
        void (*meanwhile)();
        bool applied;
    } cases[] = {
        {"an earlier icon deleted", "@Quillet CapColor 1", [] { Broadcast("@Quillet DelIcon 0"); }, false},
        {"the icon itself deleted", "@Quillet CapColor 2", [] { Broadcast("@Quillet DelIcon 2"); }, false},
        {"the set grown and moved", "@Quillet CapColor 1",
         [] {
             IconEntry more = SampleEntry(9);
             more.captionColor = 0x010101;
             // Growing from 3 to 43 icons can move the storage of the set, so a reference to the
             // entry taken before the dialog opened would no longer be valid.
             for (int i = 0; i < 40; ++i) CreateIconWindow(more);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (g_icons.size() > 3) DeleteIcon(static_cast<unsigned>(g_icons.size() - 1));
        while (g_icons.size() < 3) ASSERT_TRUE(CreateIconWindow(SampleEntry(static_cast<int>(g_icons.size()))));
        // One common colour for the whole set, different from the RGB(1, 2, 3) that is picked,
        // makes a result stored in the wrong icon stand out.
        for (IconEntry& icon : g_icons) icon.captionColor = 0x010101;
        // The last character of the command is the icon's index, so "CapColor 2" gives 2; this
        // holds for single digits only.
        const int index = c.command[std::strlen(c.command) - 1] - '0';
        // The window handle identifies the icon even after deletions have shifted the indexes.
        HWND target = g_icons[index].hwnd;

        RunDialog(c.command, [&](HWND dialog) {
            c.meanwhile();
            ColorPick pick;
            pick(dialog, 1, 2, 3);
            Press(dialog, IDOK);
        });
        const int now = FindIconIndex(target);
        if (c.applied) {
            ASSERT_EQ(now, index);
            EXPECT_EQ(g_icons[now].captionColor, static_cast<ShellColor>(RGB(1, 2, 3)));
        }
        for (const IconEntry& icon : g_icons) {
            // The target is passed over only where the colour was due; in the other cases it too
            // must have kept the old one if it still exists.
            if (c.applied && icon.hwnd == target) continue;
            EXPECT_EQ(icon.captionColor, 0x010101u);
        }
    }
}

TEST_F(Dialogs, AboutBoxShowsSevenLinesWithOneButton) {
    ASSERT_EQ(Start(), 0);  // works without icons
    std::string title, text;
    HWND owner = nullptr;
    // Starts as true, so the check below fails if the action never ran.
    bool cancelShown = true;
    RunDialog("@Quillet About", [&](HWND box) {
        char buffer[256] = {};
        GetWindowTextA(box, buffer, sizeof buffer);
        title = buffer;
        text = ControlText(box, kMessageText);
        owner = GetWindow(box, GW_OWNER);
        HWND cancel = GetDlgItem(box, IDCANCEL);
        // A box without a cancel button gives a null handle here, which counts as not shown.
        cancelShown = cancel && IsWindowVisible(cancel);
        Press(box, IDOK);
    });
    EXPECT_EQ(title, "About Quillet");
    EXPECT_EQ(owner, Host().window);
    EXPECT_FALSE(cancelShown);

    std::vector<std::string> lines;
    // Each round stores the text up to the next line break, and empty lines are kept: "a\r\n\r\nb"
    // gives "a", "" and "b". At the last line end is npos, and substr limits the oversized count
    // to what is left.
    for (size_t start = 0;;) {
        const size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    ASSERT_EQ(lines.size(), 7u) << text;
    EXPECT_EQ(lines[0], "Quillet 2.1a");
    EXPECT_EQ(lines[1], "");
    EXPECT_NE(lines[2].find(kPluginAuthors), std::string::npos);
    // Only the first four characters of the release date are looked for.
    EXPECT_NE(lines[2].find(std::string(kPluginReleaseDate, 4)), std::string::npos);  // the year
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], kPluginEmail);
    EXPECT_EQ(lines[5], kPluginWebLink);
    EXPECT_EQ(lines[6], kPluginMeetingPlace);
}

}  // namespace
