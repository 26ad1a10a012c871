// Renders a menu tree as indented text, one node a line, so that whole trees
// are compared as strings and a difference shows as a readable diff:
//   menu "Title"                          the root
//   > "Icon Size"                         a submenu; its nodes two blanks further in
//   [x] "16px" @Quillet Size 2 16         an item, checked or not ([ ])
//   (#) "Hue" @Quillet Hue 2 = 30 in 0..255
//   (T) "Set arguments" @Quillet Arg 2 = "-n"
//   ---                                   a separator (its label follows if not empty)
#pragma once

#include <string>

#include "menu/menu_tree.h"

inline void RenderMenuNodes(const MenuNode& menu, int depth, int levels, std::string& out) {
    using Kind = MenuNode::Kind;
    const std::string indent(2 * depth, ' ');
    for (const MenuNode& node : menu.children) {
        out += indent;
        switch (node.kind) {
            case Kind::kItem:
                out += (node.checked ? "[x] \"" : "[ ] \"") + node.label + "\" " + node.command;
                break;
            case Kind::kInteger:
                out += "(#) \"" + node.label + "\" " + node.command + " = " +
                       std::to_string(node.value) + " in " + std::to_string(node.minimum) + ".." +
                       std::to_string(node.maximum);
                break;
            case Kind::kText:
                out += "(T) \"" + node.label + "\" " + node.command + " = \"" + node.text + "\"";
                break;
            case Kind::kSubmenu:
                out += "> \"" + node.label + "\"";
                break;
            case Kind::kSeparator:
                out += node.label.empty() ? "---" : "--- \"" + node.label + "\"";
                break;
        }
        out += "\n";
        if (node.kind == Kind::kSubmenu && levels != 1) {
            RenderMenuNodes(node, depth + 1, levels - 1, out);
        }
    }
}

// The menu with its title line; levels 1 shows submenus without their items,
// 0 shows everything.
inline std::string RenderMenu(const MenuNode& menu, int levels = 0) {
    std::string out = "menu \"" + menu.label + "\"\n";
    RenderMenuNodes(menu, 1, levels, out);
    return out;
}

// The submenu reached through titles separated by '/', or null; "" is the menu itself.
inline const MenuNode* FindSubmenu(const MenuNode& menu, const std::string& path) {
    if (path.empty()) return &menu;
    const std::size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (const MenuNode& node : menu.children) {
        if (node.kind == MenuNode::Kind::kSubmenu && node.label == first) {
            return slash == std::string::npos ? &node : FindSubmenu(node, path.substr(slash + 1));
        }
    }
    return nullptr;
}
