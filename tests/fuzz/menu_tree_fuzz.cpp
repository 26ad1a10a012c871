// The icon menu's tree over any icon values and plugin facts. The icon's
// texts come from the input as they lie in memory: a buffer may be filled
// to its end with text, and only its last byte is sure to be a terminator,
// as every text buffer of the plugin is. Checked beyond the sanitizers:
// - labels, commands and texts hold no zero byte and stay within bounds:
//   a text no longer than its field, a command within its format buffer;
// - only items carry commands, and every command parses back, through the
//   tokenizer and the verb table, to a known verb and the icon's own index;
// - integer items have a range that is not upside down.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/fixed_text.h"
#include "menu/menu_tree.h"
#include "plugin/command.h"
#include "tokenize.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

bool WithoutZeroByte(const std::string& text) { return text.find('\0') == std::string::npos; }

// The title is the caption with " (N)" after it, N up to ten digits.
constexpr std::size_t kLongestLabel = kLongTextBytes - 1 + sizeof " (4294967296)" - 1;
constexpr std::size_t kLongestCommand = 127;

// A buffer of the field's capacity, filled and terminated at its end, is
// what the field is given.
template <std::size_t Capacity>
void FillText(FuzzedDataProvider& input, BoundedText<Capacity>& field) {
    std::string buffer(Capacity, input.ConsumeIntegral<char>());
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: buffer[0] = '\0'; break;
        case 1: {
            const std::string text = input.ConsumeRandomLengthString(Capacity);
            buffer.replace(0, text.size(), text);  // the fill byte may follow
            break;
        }
        case 2: break;  // the fill byte up to the end
        case 3: buffer.replace(0, 4, "E:\\", 4); break;
    }
    buffer[Capacity - 1] = '\0';
    field.Assign(buffer.c_str());
}

struct TreeCheck {
    unsigned index;
    IconSet::size_type iconCount;

    void Command(const std::string& command) const {
        Require(command.size() <= kLongestCommand);
        Require(command.compare(0, 9, "@Quillet ") == 0);
        static char words[3][kTokenBytes];
        static char rest[kTokenBytes];
        char* tokens[] = {words[0], words[1], words[2]};
        SplitCommandWords(command.c_str(), tokens, 3, rest);
        const Verb verb = MatchVerb(words[1]);
        Require(verb != Verb::kNone);
        if (VerbAddressesIcon(verb) && index <= static_cast<unsigned>(INT_MAX)) {
            Require(ParseDecimal(words[2]) == static_cast<int>(index));
            Require(IndexPasses(ParseDecimal(words[2]), iconCount));
        }
    }

    void Node(const MenuNode& node) const {
        Require(WithoutZeroByte(node.label) && node.label.size() <= kLongestLabel);
        Require(WithoutZeroByte(node.command) && WithoutZeroByte(node.text));
        Require(node.text.size() < kLongTextBytes);
        switch (node.kind) {
            case MenuNode::Kind::kSubmenu:
                Require(!node.label.empty() && node.command.empty());
                for (const MenuNode& child : node.children) Node(child);
                return;
            case MenuNode::Kind::kSeparator:
                Require(node.label.empty() && node.command.empty() && node.children.empty());
                return;
            case MenuNode::Kind::kInteger: Require(node.minimum <= node.maximum); break;
            case MenuNode::Kind::kItem:
            case MenuNode::Kind::kText: break;
        }
        Require(!node.label.empty() && node.children.empty());
        Command(node.command);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    static IconEntry entry;
    FillText(input, entry.cmd);
    FillText(input, entry.arguments);
    FillText(input, entry.workingdir);
    FillText(input, entry.ico);
    FillText(input, entry.secondIcon);
    FillText(input, entry.caption);
    FillText(input, entry.captionFont);
    int32_t* const numbers[] = {&entry.x, &entry.y, &entry.size, &entry.rectDisp,
                                &entry.captionDisplay, &entry.captionSize, &entry.captionWeight,
                                &entry.captionAngle, &entry.typeRectColor, &entry.typeCapColor,
                                &entry.saturation, &entry.hue, &entry.rotateFlip};
    // Small values hit the checked and present-when rules; any value may come.
    for (int32_t* number : numbers) {
        *number = input.ConsumeBool() ? input.ConsumeIntegralInRange<int32_t>(-1, 130)
                                      : input.ConsumeIntegral<int32_t>();
    }
    entry.captionColor = input.ConsumeIntegral<uint32_t>();
    entry.rectColor = input.ConsumeIntegral<uint32_t>();
    unsigned char* const flags[] = {&entry.italic, &entry.underline, &entry.strikeout,
                                    &entry.alwaysOnTop, &entry.snapWindow, &entry.transBack,
                                    &entry.inSlit, &entry.manageCdrom, &entry.mediaPresent};
    for (unsigned char* flag : flags) {
        *flag = input.ConsumeBool() ? input.ConsumeIntegralInRange<unsigned char>(0, 1)
                                    : input.ConsumeIntegral<unsigned char>();
    }

    MenuInputs inputs;
    inputs.index = input.ConsumeBool() ? input.ConsumeIntegralInRange<unsigned>(0, 1000)
                                       : input.ConsumeIntegral<unsigned>();
    inputs.slitPresent = input.ConsumeBool();
    inputs.layeredSupported = input.ConsumeBool();
    inputs.snapIcons = input.ConsumeBool();
    inputs.transparencyEnabled = input.ConsumeBool();
    inputs.driveType = input.ConsumeIntegralInRange<unsigned>(0, 7);

    const MenuNode root = BuildIconMenuTree(entry, inputs);
    Require(root.kind == MenuNode::Kind::kSubmenu);
    const std::size_t captionLength = std::strlen(entry.caption);
    Require(root.label.compare(0, captionLength, entry.caption) == 0);
    TreeCheck{inputs.index, static_cast<IconSet::size_type>(inputs.index) + 1}.Node(root);
    return 0;
}
