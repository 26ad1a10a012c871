// The icon menu as the shell receives it: the emitted tree against the built
// one, the life of the root menu between openings, and drive types from the
// system.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "menu/icon_menu_win.h"
#include "menu/menu_render.h"
#include "menu/menu_tree.h"
#include "plugin/plugin_exports.h"
#include "state/plugin_state.h"
#include "support/fake_host.h"
#include "support/wine_drive.h"

namespace {

// The recorded host menu as a tree of the same kind the builder makes. A
// submenu made under one title and attached under another shows both.
MenuNode FromHostMenu(const Menu& menu) {
    // Works down through the submenus by calling itself. Each kind copies only the fields it
    // carries and leaves the rest at their defaults, as a node from the builder would have them.
    MenuNode tree;
    tree.kind = MenuNode::Kind::kSubmenu;
    tree.label = menu.title;
    for (const FakeMenuItem& item : menu.items) {
        MenuNode node;
        node.label = item.label;
        node.command = item.command;
        switch (item.kind) {
            case FakeMenuItem::kItem:
                node.kind = MenuNode::Kind::kItem;
                node.checked = item.checked;
                break;
            case FakeMenuItem::kInt:
                node.kind = MenuNode::Kind::kInteger;
                node.value = item.value;
                node.minimum = item.minimum;
                node.maximum = item.maximum;
                break;
            case FakeMenuItem::kString:
                node.kind = MenuNode::Kind::kText;
                node.text = item.text;
                break;
            case FakeMenuItem::kSubmenu:
                // Replaces the whole node, including the label set above, so the label is now the
                // title the submenu was made under. An item without a child gets an empty node.
                node = item.child ? FromHostMenu(*item.child) : MenuNode{};
                node.kind = MenuNode::Kind::kSubmenu;
                // A submenu made as "Size" but attached as "Icon" becomes "Icon | made as Size",
                // which matches no expected label and shows both names in the failure.
                if (node.label != item.label) node.label = item.label + " | made as " + node.label;
                break;
            case FakeMenuItem::kSeparator:
                node.kind = MenuNode::Kind::kSeparator;
                break;
        }
        tree.children.push_back(node);
    }
    return tree;
}

// Lists a menu before its submenus and goes through each submenu before the next one beside it.
// This is the order in which the menus are expected to be made.
void CollectTitles(const MenuNode& menu, std::vector<std::string>& titles) {
    titles.push_back(menu.label);
    for (const MenuNode& node : menu.children) {
        if (node.kind == MenuNode::Kind::kSubmenu) CollectTitles(node, titles);
    }
}

class IconMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFakeHost();
        ResetPluginRecords();
        // The menu code remembers its last root, and resetting the host has deleted that menu. If
        // it were not forgotten, the next opening would hand a dead pointer to the host for
        // deletion.
        ForgetIconMenu();
        // Comes after ResetPluginRecords, so that the reset cannot undo it.
        g_plugin.layeredSupported = true;
        // A real window, so that the handle is valid, but without WS_VISIBLE it stays off the
        // screen.
        slit = CreateWindowExA(0, "STATIC", "slit", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    void TearDown() override {
        ResetFakeHost();  // deletes every menu left
        ForgetIconMenu();
        ResetPluginRecords();
        DestroyWindow(slit);
    }

    // The fields that are set hold mostly different values, so that a menu entry showing the wrong
    // field stands out. Whatever is not set here, such as inSlit and manageCdrom, is 0.
    static IconEntry Icon(const char* caption, const char* cmd, int size) {
        IconEntry entry{};
        CopyText(entry.caption, caption);
        CopyText(entry.cmd, cmd);
        CopyText(entry.arguments, "/x");
        CopyText(entry.captionFont, "Tahoma");
        entry.size = size;
        entry.captionSize = 10;
        entry.captionWeight = 50;
        entry.captionDisplay = 2;
        entry.typeCapColor = 4;
        entry.typeRectColor = 0;
        entry.saturation = 255;
        entry.hue = 12;
        entry.rotateFlip = 3;
        entry.snapWindow = 1;
        return entry;
    }

    HWND slit = nullptr;
};

TEST_F(IconMenuTest, EmittedMenuIsTheBuiltTree) {
    // The expected tree is built from each case's own values, not from the
    // globals the menu code reads, so that a global read in the wrong place
    // shows up; snapping and transparency differ where the menu shows both.
    struct {
        const char* name;
        bool slit;
        bool layered;
        bool snapIcons;
        bool transparency;
        unsigned char inSlit;
        int size;
    } const cases[] = {
        {"desktop icon with a slit, snapping icons", true, true, true, false, 0, 48},
        {"desktop icon with a slit, transparent", true, true, false, true, 0, 48},
        {"docked icon", true, true, false, true, 1, 48},
        {"no slit, no layered windows, small icon", false, false, true, false, 1, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty host and no remembered root, which the checks for one
        // shown menu and no deleted ones rely on.
        ResetFakeHost();
        ForgetIconMenu();
        g_plugin.slitWindow = c.slit ? slit : nullptr;
        g_plugin.layeredSupported = c.layered;
        g_settings.snapIcons = c.snapIcons ? 1 : 0;
        g_settings.transparencyEnabled = c.transparency ? 1 : 0;
        g_settings.transparencyLevel = 75;
        IconEntry shown = Icon("Editor", "C:\\windows\\notepad.exe", c.size);
        shown.inSlit = c.inSlit;
        g_icons.clear();
        // Index 0 holds a different icon, with another caption, command and size, so that a menu
        // built for the wrong index would not match.
        g_icons.push_back(Icon("", "notepad.exe", 32));
        g_icons.push_back(shown);

        ShowIconMenu(1);

        ASSERT_EQ(Host().shownMenus.size(), 1u);
        Menu* root = Host().shownMenus[0];
        EXPECT_EQ(CurrentIconMenu(), root);
        EXPECT_TRUE(Host().deletedMenus.empty());  // nothing to delete the first time
        MenuInputs inputs;
        inputs.index = 1;
        inputs.slitPresent = c.slit;
        inputs.layeredSupported = c.layered;
        inputs.snapIcons = c.snapIcons;
        inputs.transparencyEnabled = c.transparency;
        inputs.transparencyLevel = 75;
        // With a fixed drive the builder adds no Optical Drive submenu; the command shown here is
        // a program's path and not a drive's root in any case.
        inputs.driveType = DRIVE_FIXED;
        const MenuNode expected = BuildIconMenuTree(shown, inputs);
        // Both trees are compared as text, so that a failure prints the two menus for reading.
        EXPECT_EQ(RenderMenu(FromHostMenu(*root)), RenderMenu(expected));

        // Every menu was made once, root first, each submenu in the order it stands.
        std::vector<std::string> titles;
        CollectTitles(expected, titles);
        std::vector<std::string> made;
        for (Menu* menu : Host().liveMenus) made.push_back(menu->title);
        EXPECT_EQ(made, titles);
    }
}

TEST_F(IconMenuTest, SecondOpeningHandsTheFirstRootToDelMenu) {
    g_icons.push_back(Icon("One", "a.exe", 32));
    g_icons.push_back(Icon("Two", "b.exe", 32));

    ShowIconMenu(0);
    ASSERT_EQ(Host().shownMenus.size(), 1u);
    Menu* first = Host().shownMenus[0];
    // A copy, because the host's own list changes with the next opening.
    const std::vector<Menu*> firstBuild = Host().liveMenus;

    ShowIconMenu(1);
    ASSERT_EQ(Host().shownMenus.size(), 2u);
    Menu* second = Host().shownMenus[1];
    // Only the root is handed over. Its submenus must not be deleted one by one, since they go
    // with it.
    EXPECT_EQ(Host().deletedMenus, std::vector<Menu*>{first});
    EXPECT_EQ(CurrentIconMenu(), second);
    // The title shows the icon's number counted from 1, so index 1 gives "(2)".
    EXPECT_EQ(second->title, "Two (2)");
    // Only the second build is alive: deleting the root took its submenus along.
    EXPECT_EQ(Host().liveMenus.size(), firstBuild.size());
    EXPECT_EQ(Host().liveMenus.front(), second);

    // Opening the menu for the same icon again still builds a new one and gives up the one before
    // it.
    ShowIconMenu(1);
    EXPECT_EQ(Host().deletedMenus, (std::vector<Menu*>{first, second}));
}

TEST_F(IconMenuTest, IndexOutsideTheSetMakesNoMenu) {
    g_icons.push_back(Icon("One", "a.exe", 32));
    ShowIconMenu(0);
    Menu* first = CurrentIconMenu();
    // Index 1 is just past the single icon. The index has to be checked before the old menu is
    // given up: nothing is shown or deleted, and the first menu stays current.
    ShowIconMenu(1);
    EXPECT_EQ(Host().shownMenus.size(), 1u);
    EXPECT_TRUE(Host().deletedMenus.empty());
    EXPECT_EQ(CurrentIconMenu(), first);
}

TEST_F(IconMenuTest, OpticalDriveSubmenuByTheSystemsDriveType) {
    WineDrive cdrom('E', DRIVE_CDROM);
    WineDrive removable('F', DRIVE_REMOVABLE);
    // If the system does not report the declared drives as asked, the cases below would prove
    // nothing, so the test ends here.
    ASSERT_TRUE(cdrom.declared());
    ASSERT_TRUE(removable.declared());
    ASSERT_EQ(GetDriveTypeA("E:\\"), static_cast<UINT>(DRIVE_CDROM));
    ASSERT_EQ(GetDriveTypeA("F:\\"), static_cast<UINT>(DRIVE_REMOVABLE));
    // Which letters are fixed or unused depends on the machine, so they are looked up; 0 means
    // that none was found.
    const char fixed = DriveLetterOfType(DRIVE_FIXED);
    const char absent = DriveLetterOfType(DRIVE_NO_ROOT_DIR);
    ASSERT_NE(fixed, 0);
    ASSERT_NE(absent, 0);
    const std::string fixedRoot = std::string(1, fixed) + ":\\";
    const std::string absentRoot = std::string(1, absent) + ":\\";

    // A command that is just the root of an optical or removable drive, in either letter case,
    // gets the submenu: one item while unmanaged, three once managed. A program's path on the same
    // drive gets none, nor does the root of a fixed or absent drive, even with manageCdrom set.
    struct {
        std::string cmd;
        unsigned char manageCdrom;
        size_t items;  // 0: no Optical Drive submenu
    } const cases[] = {
        {"E:\\", 0, 1}, {"E:\\", 1, 3}, {"F:\\", 0, 1}, {"f:\\", 1, 3},
        {"E:\\setup.exe", 1, 0}, {fixedRoot, 1, 0}, {absentRoot, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmd + (c.manageCdrom ? " managed" : ""));
        g_icons.clear();
        g_icons.push_back(Icon("Drive", c.cmd.c_str(), 32));
        g_icons[0].manageCdrom = c.manageCdrom;
        ShowIconMenu(0);
        // The host is not reset between the cases, so the menus shown add up and the newest is the
        // last. The tree is kept in a local because the submenu found next is a pointer into it.
        const MenuNode shown = FromHostMenu(*Host().shownMenus.back());
        const MenuNode* drive = FindSubmenu(shown, "Optical Drive");
        if (c.items == 0) {
            EXPECT_EQ(drive, nullptr);
        } else {
            ASSERT_NE(drive, nullptr);
            EXPECT_EQ(drive->children.size(), c.items);
        }
    }
}

}  // namespace
