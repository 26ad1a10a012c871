/*
 * Builds, checks and frees the menu trees, and turns a picked item and its answer into the command
 * to broadcast. The Add functions fill a PopupItem and pass it to Append, which gives it a lasting
 * address in the menu. Submenus hang from raw pointers, so DeletePopupMenu has to walk them
 * itself, and it relies on AddSubmenu to keep loops and repeats out of the tree.
 */
#include "popup_menu.h"

#include <climits>

namespace korvane {

namespace {

int g_liveMenus = 0;

std::string TextOf(const char* text) { return text ? text : ""; }

// With a null menu the item is dropped and null returned, so the functions that add plain items
// need no check of their own.
PopupItem* Append(PopupMenu* menu, PopupItem item) {
    if (!menu) return nullptr;
    menu->items.push_back(std::make_unique<PopupItem>(std::move(item)));
    return menu->items.back().get();
}

// A menu counts as holding itself, which is how AddSubmenu also refuses a menu as its own child.
bool TreeHolds(const PopupMenu* tree, const PopupMenu* wanted) {
    if (!tree) return false;
    if (tree == wanted) return true;
    for (const auto& item : tree->items) {
        if (item->kind == PopupItem::Kind::kSubmenu && TreeHolds(item->submenu, wanted)) return true;
    }
    return false;
}

}  // namespace

PopupMenu* NewPopupMenu(const char* title) {
    PopupMenu* menu = new PopupMenu;
    menu->title = TextOf(title);
    ++g_liveMenus;
    return menu;
}

PopupItem* AddCommandItem(PopupMenu* menu, const char* label, const char* command, bool checked) {
    PopupItem item;
    item.kind = PopupItem::Kind::kCommand;
    item.label = TextOf(label);
    item.command = TextOf(command);
    item.checked = checked;
    return Append(menu, std::move(item));
}

PopupItem* AddIntegerItem(PopupMenu* menu, const char* label, const char* command, int value,
                          int minimum, int maximum) {
    PopupItem item;
    item.kind = PopupItem::Kind::kInteger;
    item.label = TextOf(label);
    item.command = TextOf(command);
    item.value = value;
    item.minimum = minimum;
    item.maximum = maximum;
    return Append(menu, std::move(item));
}

PopupItem* AddTextItem(PopupMenu* menu, const char* label, const char* command, const char* text) {
    PopupItem item;
    item.kind = PopupItem::Kind::kText;
    item.label = TextOf(label);
    item.command = TextOf(command);
    item.text = TextOf(text);
    return Append(menu, std::move(item));
}

PopupItem* AddSubmenu(PopupMenu* parent, PopupMenu* child, const char* title) {
    // If the child held the parent, DeletePopupMenu would recurse without end; if the parent
    // already held the child, the child would be freed twice.
    if (!parent || !child || TreeHolds(child, parent) || TreeHolds(parent, child)) return nullptr;
    PopupItem item;
    item.kind = PopupItem::Kind::kSubmenu;
    item.label = TextOf(title);
    item.submenu = child;
    return Append(parent, std::move(item));
}

PopupItem* AddNothingItem(PopupMenu* menu, const char* label) {
    PopupItem item;
    item.label = TextOf(label);
    // A null label has become empty in TextOf, so it gives a separator too.
    item.kind = item.label.empty() ? PopupItem::Kind::kSeparator : PopupItem::Kind::kNothing;
    return Append(menu, std::move(item));
}

void DeletePopupMenu(PopupMenu* menu) {
    if (!menu) return;
    for (auto& item : menu->items) {
        if (item->kind == PopupItem::Kind::kSubmenu) DeletePopupMenu(item->submenu);
    }
    delete menu;
    --g_liveMenus;
}

int LivePopupMenus() { return g_liveMenus; }

// For the command "Width" and the answer "12" an integer item gives "Width 12".
std::string PickedCommand(const PopupItem& item, const std::string& answer) {
    if (item.kind == PopupItem::Kind::kInteger || item.kind == PopupItem::Kind::kText) {
        return item.command + " " + answer;
    }
    return item.command;
}

bool ParseIntegerAnswer(const std::string& answer, int minimum, int maximum, int* value) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < answer.size() && (answer[i] == ' ' || answer[i] == '\t')) ++i;
    };
    skipBlanks();
    bool negative = false;
    if (i < answer.size() && (answer[i] == '+' || answer[i] == '-')) negative = answer[i++] == '-';
    std::size_t digitsStart = i;
    long long number = 0;
    while (i < answer.size() && answer[i] >= '0' && answer[i] <= '9') {
        number = number * 10 + (answer[i++] - '0');
        // One past INT_MAX is let through so that -2147483648 can be read; without the minus it
        // fails the range check below. Testing after each digit also keeps the long long from
        // overflowing.
        if (number > static_cast<long long>(INT_MAX) + 1) return false;
    }
    // Blanks alone or a lone sign leave no digits.
    if (i == digitsStart) return false;
    skipBlanks();
    if (i != answer.size()) return false;
    if (negative) number = -number;
    if (number < minimum || number > maximum) return false;
    *value = static_cast<int>(number);
    return true;
}

}  // namespace korvane
