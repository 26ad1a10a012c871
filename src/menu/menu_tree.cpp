/*
 * Builds the context menu of an icon as plain MenuNode values, without calling the shell, and
 * tells whether a command text could have come from such a tree. BuildIconMenuTree puts the
 * submenus together from small helpers, and the state of the icon and the inputs decides which
 * items appear and which are checked. The leaves carry "@Quillet" commands, those about one icon
 * with its index written in. IsAnswerOfMenu walks the same nodes later, so a command changed here
 * is recognised without a second list.
 */
#include "menu/menu_tree.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using Kind = MenuNode::Kind;

// The command formats carry one %d for the icon's index.
std::string Command(const char* format, unsigned index) {
    char text[128];
    // The index is cast because %d takes an int; "@Quillet Sat %d" with index 4 gives "@Quillet
    // Sat 4". A format may hold further fixed words after the index but no second conversion.
    std::snprintf(text, sizeof text, format, static_cast<int>(index));
    return text;
}

// The text held in a fixed buffer, read no further than the buffer.
template <std::size_t Capacity>
std::string TextOf(const char (&buffer)[Capacity]) {
    // When the buffer holds no terminator, find gives its end and the whole buffer becomes the
    // text.
    return std::string(buffer, std::find(buffer, buffer + Capacity, '\0'));
}

template <std::size_t Bytes>
std::string TextOf(const BoundedText<Bytes>& text) {
    return std::string(text.View());
}

// A plain choice: its command is complete, and comes back from the shell exactly as it stands
// here.
MenuNode Item(const char* label, std::string command, bool checked) {
    MenuNode node;
    node.kind = Kind::kItem;
    node.label = label;
    node.command = std::move(command);
    node.checked = checked;
    return node;
}

// The command leaves out the number: an answer is the command, a space and the chosen value, which
// is the form IsAnswerOfMenu accepts for this kind. The value given here is the current one,
// passed on unclamped.
MenuNode Integer(const char* label, std::string command, int value, int minimum, int maximum) {
    MenuNode node;
    node.kind = Kind::kInteger;
    node.label = label;
    node.command = std::move(command);
    node.value = value;
    node.minimum = minimum;
    node.maximum = maximum;
    return node;
}

// Like Integer, but what follows the space in an answer is the entered text.
MenuNode Text(const char* label, std::string command, std::string text) {
    MenuNode node;
    node.kind = Kind::kText;
    node.label = label;
    node.command = std::move(command);
    node.text = std::move(text);
    return node;
}

MenuNode Submenu(const char* title, std::vector<MenuNode> children) {
    MenuNode node;
    node.kind = Kind::kSubmenu;
    node.label = title;
    node.children = std::move(children);
    return node;
}

// Its command stays empty, and IsAnswerOfMenu relies on that to pass over it.
MenuNode Separator() {
    MenuNode node;
    node.kind = Kind::kSeparator;
    return node;
}

// The current size is checked only when it is one of the listed ones; an icon of 40 pixels shows
// no check mark. For index 2 the 48px item sends "@Quillet Size 2 48".
MenuNode IconSizeMenu(const IconEntry& entry, unsigned index) {
    static const int kSizes[] = {16, 24, 32, 48, 64, 96, 128};
    std::vector<MenuNode> items;
    for (int size : kSizes) {
        char label[16];
        std::snprintf(label, sizeof label, "%dpx", size);
        char command[64];
        std::snprintf(command, sizeof command, "@Quillet Size %d %d", static_cast<int>(index), size);
        items.push_back(Item(label, command, entry.size == size));
    }
    return Submenu("Icon Size", std::move(items));
}

MenuNode RotateFlipMenu(const IconEntry& entry, unsigned index) {
    // The degree sign is the byte 0xB0 of the Western Windows code page.
    static const char* const kLabels[] = {
        "-- None --",
        "90\xB0" " rotation, no flip",
        "180\xB0" " rotation, no flip",
        "270\xB0" " rotation, no flip",
        "No rotation,  X flip",
        "90\xB0" " rotation,  X flip",
        "180\xB0" " rotation,  X flip",
        "270\xB0" " rotation,  X flip",
    };
    std::vector<MenuNode> items;
    // The position of a label is also the value sent and compared with rotateFlip, so the labels
    // cannot be reordered alone. Values 0 to 3 are quarter turns and adding 4 adds the X flip: 5
    // is 90 degrees with X flip.
    for (int n = 0; n < 8; ++n) {
        char command[64];
        std::snprintf(command, sizeof command, "@Quillet RnF %d %d", static_cast<int>(index), n);
        items.push_back(Item(kLabels[n], command, entry.rotateFlip == n));
    }
    return Submenu("Rotate and Flip", std::move(items));
}

MenuNode ImageEffectsMenu(const IconEntry& entry, unsigned index) {
    return Submenu("Image Effects",
                   {RotateFlipMenu(entry, index),
                    Integer("Saturation", Command("@Quillet Sat %d", index), entry.saturation, 0, 255),
                    Integer("Hue", Command("@Quillet Hue %d", index), entry.hue, 0, 255)});
}

// A colour-source submenu: the four style colours and "user defined" as the
// choices of a type verb, then the item that opens the colour dialog.
struct ColorSources {
    const char* styleColors[4];  // the labels of the types 1 to 4
    // Followed in the command by the index and the type number, while dialogVerb is followed by
    // the index alone.
    const char* typeVerb;
    const char* dialogLabel;
    const char* dialogVerb;
};

constexpr ColorSources kCaptionColorSources = {
    {"menu.title.textColor", "menu.frame.textColor", "toolbar.textColor", "toolbar.label.textColor"},
    "TypeCapColor",
    "Text Color",
    "CapColor"};

constexpr ColorSources kRectangleColorSources = {
    {"menu.title.color", "menu.frame.color", "toolbar.color", "toolbar.label.color"},
    "TypeRectColor",
    "  |-> Color",
    "RectColor"};

// Serves both the caption and the rectangle, which differ only in labels and verbs. For the
// caption of icon 2, the third style colour sends "@Quillet TypeCapColor 2 3" and is checked when
// the type is 3.
MenuNode ColorSourceMenu(const ColorSources& sources, int type, unsigned index) {
    char command[128];
    // The lambda writes into the shared command buffer; Item takes its command as a string, so the
    // text is copied before the next call overwrites it.
    const auto typeItem = [&](const char* label, int value) {
        std::snprintf(command, sizeof command, "@Quillet %s %d %d", sources.typeVerb,
                      static_cast<int>(index), value);
        return Item(label, command, type == value);
    };
    std::vector<MenuNode> items;
    for (int value = 1; value <= 4; ++value) {
        items.push_back(typeItem(sources.styleColors[value - 1], value));
    }
    // Type 0 stands outside the loop because it has no style colour and is listed after the four
    // that do.
    items.push_back(typeItem("__ user defined", 0));
    std::snprintf(command, sizeof command, "@Quillet %s %d", sources.dialogVerb,
                  static_cast<int>(index));
    items.push_back(Item(sources.dialogLabel, command, false));
    return Submenu("Color", std::move(items));
}

MenuNode CaptionColorMenu(const IconEntry& entry, unsigned index) {
    return ColorSourceMenu(kCaptionColorSources, entry.typeCapColor, index);
}

// The three style switches are checked only at the value 1 exactly, and their commands carry no
// new state, just the index.
MenuNode FontMenu(const IconEntry& entry, unsigned index) {
    return Submenu(
        "Font",
        {Text("Name", Command("@Quillet Font %d", index), TextOf(entry.captionFont)),
         Integer("Size", Command("@Quillet CapSize %d", index), entry.captionSize, 1, 25),
         Integer("Weight", Command("@Quillet CapWeight %d", index), entry.captionWeight, 10, 100),
         CaptionColorMenu(entry, index),
         Integer("Angle", Command("@Quillet CapAngle %d", index), entry.captionAngle, -90, 90),
         Item("Italic", Command("@Quillet CapItalic %d", index), entry.italic == 1),
         Item("Underline", Command("@Quillet CapUnder %d", index), entry.underline == 1),
         Item("Strike Out", Command("@Quillet CapStrike %d", index), entry.strikeout == 1)});
}

// The last number of each command is the captionDisplay value it selects, and the same number
// decides the check mark, so the two must be changed together.
MenuNode PositionMenu(const IconEntry& entry, unsigned index) {
    const int display = entry.captionDisplay;
    return Submenu("Position",
                   {Item("__Off__", Command("@Quillet CapDis %d 0", index), display == 0),
                    Item("Bottom", Command("@Quillet CapDis %d 1", index), display == 1),
                    Item("Top", Command("@Quillet CapDis %d 2", index), display == 2),
                    Item("Right", Command("@Quillet CapDis %d 3", index), display == 3),
                    Item("left", Command("@Quillet CapDis %d 4", index), display == 4)});
}

MenuNode RectangleColorMenu(const IconEntry& entry, unsigned index) {
    return ColorSourceMenu(kRectangleColorSources, entry.typeRectColor, index);
}

MenuNode RectangleMenu(const IconEntry& entry, unsigned index) {
    return Submenu("Rectangle",
                   {Item("Visible", Command("@Quillet RectDis %d", index), entry.rectDisp == 1),
                    RectangleColorMenu(entry, index)});
}

MenuNode CaptionMenu(const IconEntry& entry, unsigned index) {
    return Submenu("Caption",
                   {Text("Text", Command("@Quillet Cap %d", index), TextOf(entry.caption)),
                    FontMenu(entry, index), PositionMenu(entry, index),
                    RectangleMenu(entry, index)});
}

MenuNode OpticalDriveMenu(const IconEntry& entry, unsigned index) {
    std::vector<MenuNode> items;
    items.push_back(Item("Manage as Optical drive", Command("@Quillet CDROM %d", index),
                         entry.manageCdrom != 0));
    // The tray and second-icon items exist only while the drive is managed; since the tree is
    // built afresh for each showing, they appear the next time the menu opens after the switch.
    if (entry.manageCdrom) {
        items.push_back(Item("Open drive tray", Command("@Quillet CDROM_Open %d", index), false));
        items.push_back(
            Item("Define 'Empty' Icon...", Command("@Quillet CDROM_secondicon %d", index), false));
    }
    return Submenu("Optical Drive", std::move(items));
}

// Both items share one verb; the word after the index says what is cleared.
MenuNode UtilsMenu(unsigned index) {
    return Submenu("Utils", {Item("Clear Icon", Command("@Quillet Clear %d Ico", index), false),
                             Item("Clear Arguments", Command("@Quillet Clear %d Args", index), false)});
}

// Apart from deletion, these commands carry no index, as they act on the plugin as a whole. A
// docked icon gets neither the snapping nor the transparency items.
MenuNode GlobalSettingsMenu(bool docked, const MenuInputs& inputs) {
    std::vector<MenuNode> items;
    items.push_back(Item("New Icon", "@Quillet AddIcon", false));
    items.push_back(Item("Delete Icon", Command("@Quillet DelIcon %d", inputs.index), false));
    items.push_back(Separator());
    if (!docked) {
        items.push_back(Item("Snap Icons", "@Quillet SnapIcons", inputs.snapIcons));
        if (inputs.layeredSupported) {
            items.push_back(Item("Alpha Transparency", "@Quillet Alpha", inputs.transparencyEnabled));
            // The level is clamped for display only, so that it lies within the range offered: a
            // stored 0 shows as 10 and 255 as 100. The setting itself is not changed here.
            items.push_back(Integer("Alpha Level", "@Quillet AlphaLevel",
                                    std::clamp(inputs.transparencyLevel, 10, 100), 10, 100));
        }
        // Inside the condition, since a docked icon would otherwise get two separators in a row.
        items.push_back(Separator());
    }
    // Undo and redo are left out rather than greyed when the history has nothing to offer, so
    // their commands are then no answers of this menu either.
    if (inputs.undoAvailable) items.push_back(Item("Undo Last Change", "@Quillet Undo", false));
    if (inputs.redoAvailable) items.push_back(Item("Redo", "@Quillet Redo", false));
    items.push_back(Item("Read Settings", "@Quillet RC Read", false));
    items.push_back(Item("Save Settings", "@Quillet RC Write", false));
    items.push_back(Item("Edit Settings", "@Quillet RC Edit", false));
    return Submenu("Global Settings", std::move(items));
}

// People see numbers from 1 while commands count from 0: index 0 gives "Icon 1" without a caption
// and "Mail (1)" with the caption "Mail".
std::string MenuTitle(const IconEntry& entry, unsigned index) {
    const std::string number = std::to_string(index + 1);
    const std::string caption = TextOf(entry.caption);
    return caption.empty() ? "Icon " + number : caption + " (" + number + ")";
}

}  // namespace

bool IsDriveRoot(const char* cmd) {
    // The tests run left to right and stop at the first mismatch, so a short string is never read
    // past its terminator. "C:\" passes; "C:" and "C:\x" do not.
    return cmd && cmd[0] != '\0' && cmd[1] == ':' && cmd[2] == '\\' && cmd[3] == '\0';
}

// The entry must be the icon at inputs.index, because the checks and values come from the entry
// while the commands carry the index.
MenuNode BuildIconMenuTree(const IconEntry& entry, const MenuInputs& inputs) {
    const unsigned index = inputs.index;
    const bool docked = IsDocked(entry, inputs.slitPresent);
    // The drive type alone is not enough: the command must be the bare root, so a program started
    // from a removable drive gets no drive submenu.
    const bool opticalDrive =
        IsDriveRoot(entry.cmd) &&
        (inputs.driveType == kDriveTypeRemovable || inputs.driveType == kDriveTypeCdrom);

    MenuNode root;
    // The root is a submenu node without a command; its label becomes the menu title and only its
    // children are emitted or matched.
    root.kind = Kind::kSubmenu;
    root.label = MenuTitle(entry, index);
    std::vector<MenuNode>& items = root.children;
    items.push_back(Item("Set command ...", Command("@Quillet Set %d Cmd", index), false));
    items.push_back(Item("Set path ...", Command("@Quillet Set %d Path", index), false));
    items.push_back(Item("Set icon image...", Command("@Quillet Set %d Ico", index), false));
    items.push_back(Text("Set arguments", Command("@Quillet Arg %d", index), TextOf(entry.arguments)));
    items.push_back(IconSizeMenu(entry, index));
    items.push_back(ImageEffectsMenu(entry, index));
    // Captions are offered from 24 pixels up, so of the sizes in the size menu only 16 goes
    // without.
    if (entry.size > 23) items.push_back(CaptionMenu(entry, index));
    if (opticalDrive) items.push_back(OpticalDriveMenu(entry, index));
    items.push_back(Separator());
    items.push_back(UtilsMenu(index));

    // Made once and placed in one of two spots: a docked icon has it in place of the window
    // options, a floating one after them, and then only if there is a slit to go into.
    MenuNode inSlit = Item("In Slit", Command("@Quillet Toggle %d Slit", index), entry.inSlit != 0);
    if (docked) {
        items.push_back(inSlit);
    } else {
        items.push_back(
            Item("Always On Top", Command("@Quillet Toggle %d OnTop", index), entry.alwaysOnTop != 0));
        items.push_back(
            Item("Snap to Edges", Command("@Quillet Toggle %d Snap", index), entry.snapWindow != 0));
        if (inputs.layeredSupported) {
            items.push_back(Item("Transparent Back", Command("@Quillet Toggle %d Trans", index),
                                 entry.transBack != 0));
        }
        if (inputs.slitPresent) items.push_back(inSlit);
    }
    items.push_back(Separator());
    items.push_back(GlobalSettingsMenu(docked, inputs));
    items.push_back(Separator());
    items.push_back(Item("About Quillet", "@Quillet About", false));
    return root;
}

// Submenus are searched depth first, and their own labels never count as answers. A node that does
// not match does not end the search, since a later one may.
bool IsAnswerOfMenu(const MenuNode& root, std::string_view text) {
    for (const MenuNode& node : root.children) {
        if (node.kind == MenuNode::Kind::kSubmenu) {
            if (IsAnswerOfMenu(node, text)) return true;
            continue;
        }
        // When text is shorter than the command, substr gives just what there is and the
        // comparison fails, so no length test is needed first.
        if (node.command.empty() || text.substr(0, node.command.size()) != node.command) continue;
        if (text.size() == node.command.size()) return true;
        const bool asks = node.kind == MenuNode::Kind::kInteger || node.kind == MenuNode::Kind::kText;
        // The space keeps indexes apart: "@Quillet Sat 2" accepts "@Quillet Sat 2 128" but not
        // "@Quillet Sat 21 128", where a digit follows. The exact-length case has returned
        // already, so this character exists.
        if (asks && text[node.command.size()] == ' ') return true;
    }
    return false;
}
