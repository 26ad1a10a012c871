/*
 * Builds menu trees in memory, without showing them, and checks their structure, their freeing and
 * the command text a pick produces. Attaching a submenu hands it to its parent, so a test deletes
 * just the root; LivePopupMenus, a count shared by the whole process, shows whether the tree went
 * with it. The last test covers the parser that decides whether a typed number is accepted.
 */
#include "popup_menu.h"

#include <gtest/gtest.h>

namespace {

using korvane::PopupItem;
using korvane::PopupMenu;

// Builds what the icon menu builds: a titled root with items of every kind and
// a submenu, so that freeing the root must free the whole tree.
PopupMenu* BuildIconLikeMenu() {
    PopupMenu* root = korvane::NewPopupMenu("Icon 1");
    korvane::AddCommandItem(root, "Always on Top", "@Quillet Toggle 0 OnTop", true);
    PopupMenu* caption = korvane::NewPopupMenu("Caption");
    korvane::AddTextItem(caption, "Text", "@Quillet Set 0 Caption", "old text");
    korvane::AddIntegerItem(caption, "Size", "@Quillet CapSize 0", 15, 6, 72);
    PopupMenu* nested = korvane::NewPopupMenu("More");
    korvane::AddCommandItem(nested, "Deep", "@Quillet Deep 0", false);
    korvane::AddSubmenu(caption, nested, "More");
    korvane::AddSubmenu(root, caption, "Caption");
    // The label decides the kind: an empty one gives a separator, words give an item of kind
    // kNothing.
    korvane::AddNothingItem(root, "");
    korvane::AddNothingItem(root, "just words");
    return root;
}

TEST(PopupMenu, RecordsTheTreeAsBuilt) {
    PopupMenu* root = BuildIconLikeMenu();
    EXPECT_EQ(root->title, "Icon 1");
    // This stops the test on a wrong count, because the indexing below would otherwise read past
    // the end of the vector.
    ASSERT_EQ(root->items.size(), 4u);
    EXPECT_EQ(root->items[0]->kind, PopupItem::Kind::kCommand);
    EXPECT_TRUE(root->items[0]->checked);
    EXPECT_EQ(root->items[1]->kind, PopupItem::Kind::kSubmenu);
    EXPECT_EQ(root->items[1]->label, "Caption");
    const PopupMenu* caption = root->items[1]->submenu;
    ASSERT_EQ(caption->items.size(), 3u);
    EXPECT_EQ(caption->items[1]->minimum, 6);
    EXPECT_EQ(caption->items[1]->maximum, 72);
    EXPECT_EQ(root->items[2]->kind, PopupItem::Kind::kSeparator);
    EXPECT_EQ(root->items[3]->kind, PopupItem::Kind::kNothing);
    korvane::DeletePopupMenu(root);
}

TEST(PopupMenu, FreeingTheRootFreesEverySubmenu) {
    int before = korvane::LivePopupMenus();
    PopupMenu* root = BuildIconLikeMenu();
    // The three are the root, "Caption" and "More"; items are not counted. The comparison is with
    // an earlier reading, since the counter is not reset between tests.
    EXPECT_EQ(korvane::LivePopupMenus(), before + 3);
    korvane::DeletePopupMenu(root);
    EXPECT_EQ(korvane::LivePopupMenus(), before);
    korvane::DeletePopupMenu(nullptr);
}

TEST(PopupMenu, ItemsStayPutWhileMoreAreAdded) {
    PopupMenu* menu = korvane::NewPopupMenu("");
    // The pointer is kept across a hundred additions. If the items lay by value in a growing
    // vector, a reallocation would leave it dangling.
    PopupItem* first = korvane::AddCommandItem(menu, "first", "@a", false);
    for (int i = 0; i < 100; ++i) korvane::AddCommandItem(menu, "more", "@b", false);
    EXPECT_EQ(first->label, "first");
    korvane::DeletePopupMenu(menu);
}

TEST(PopupMenu, RefusesNullMenusAndLoops) {
    EXPECT_EQ(korvane::AddCommandItem(nullptr, "a", "b", false), nullptr);
    PopupMenu* parent = korvane::NewPopupMenu("parent");
    PopupMenu* child = korvane::NewPopupMenu("child");
    ASSERT_NE(korvane::AddSubmenu(parent, child, "child"), nullptr);
    // The child already hangs under the parent, so accepting this would close a ring that a
    // recursive delete could not finish. A second attachment of the same child, tried next, would
    // have it freed twice.
    EXPECT_EQ(korvane::AddSubmenu(child, parent, "loop"), nullptr);
    EXPECT_EQ(korvane::AddSubmenu(parent, child, "twice"), nullptr);
    EXPECT_EQ(korvane::AddSubmenu(parent, parent, "itself"), nullptr);
    EXPECT_EQ(korvane::AddSubmenu(parent, nullptr, "none"), nullptr);
    // Read after the refused calls, when both menus are still alive, so deleting the parent must
    // lower the count by exactly two.
    int before = korvane::LivePopupMenus();
    korvane::DeletePopupMenu(parent);
    EXPECT_EQ(korvane::LivePopupMenus(), before - 2);  // each freed once
}

TEST(PopupMenu, PickedCommandAppendsTheAnswerToQuestions) {
    PopupMenu* menu = korvane::NewPopupMenu("m");
    PopupItem* plain = korvane::AddCommandItem(menu, "Snap", "@Quillet Toggle 3 Snap", false);
    PopupItem* number = korvane::AddIntegerItem(menu, "Size", "@Quillet Size 3", 32, 16, 256);
    PopupItem* text = korvane::AddTextItem(menu, "Caption", "@Quillet Set 3 Caption", "");
    EXPECT_EQ(korvane::PickedCommand(*plain, ""), "@Quillet Toggle 3 Snap");
    EXPECT_EQ(korvane::PickedCommand(*number, "48"), "@Quillet Size 3 48");
    EXPECT_EQ(korvane::PickedCommand(*text, "two words"), "@Quillet Set 3 Caption two words");
    // An empty answer still gets the joining blank, so the command ends in a space.
    EXPECT_EQ(korvane::PickedCommand(*text, ""), "@Quillet Set 3 Caption ");
    korvane::DeletePopupMenu(menu);
}

TEST(ParseIntegerAnswer, AcceptsOnlyWholeNumbersInRange) {
    // With the range 16 to 256, both ends are accepted and 15 and 257 are not. Blanks around the
    // number and a plus sign are allowed, but trailing letters, hex and inner blanks are refused.
    // The twenty-digit value must be refused, not wrapped into the range.
    struct Case {
        const char* answer;
        bool accepted;
        int value;
    } cases[] = {
        {"48", true, 48},   {" 48 ", true, 48}, {"+48", true, 48}, {"16", true, 16},
        {"256", true, 256}, {"15", false, 0},   {"257", false, 0}, {"-48", false, 0},
        {"", false, 0},     {"  ", false, 0},   {"4 8", false, 0}, {"48px", false, 0},
        {"0x30", false, 0}, {"+", false, 0},    {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        int value = 0;
        EXPECT_EQ(korvane::ParseIntegerAnswer(c.answer, 16, 256, &value), c.accepted);
        if (c.accepted) EXPECT_EQ(value, c.value);
    }
    int value = 0;
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int
    // before the minus is applied.
    EXPECT_TRUE(korvane::ParseIntegerAnswer("-2147483648", -2147483647 - 1, 0, &value));
    EXPECT_EQ(value, -2147483647 - 1);
}

}  // namespace
