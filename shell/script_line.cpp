/*
 * Turns one line of a script into a ScriptCommand, without running anything. ParseScriptLine
 * splits off the lower-cased verb and tries the verb groups in turn: verbs that take a text, verbs
 * that take nothing, the waits, and then the rest with arguments of their own. The result carries
 * the arguments in shared fields such as numbers and text, whose meaning depends on the verb.
 * Mistakes come back as a kInvalid command with the reason in error.
 */
#include "script_line.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace korvane {

namespace {

struct NamedKey {
    const char* name;
    unsigned code;
};

// Windows virtual-key codes, by the names a script uses.
constexpr NamedKey kKeys[] = {
    {"ctrl", 0x11},   {"control", 0x11}, {"shift", 0x10}, {"alt", 0x12},    {"enter", 0x0D},
    {"return", 0x0D}, {"esc", 0x1B},     {"escape", 0x1B}, {"tab", 0x09},   {"space", 0x20},
    {"back", 0x08},   {"backspace", 0x08}, {"delete", 0x2E}, {"home", 0x24}, {"end", 0x23},
    {"left", 0x25},   {"up", 0x26},      {"right", 0x27}, {"down", 0x28},   {"f1", 0x70},
    {"f2", 0x71},     {"f3", 0x72},      {"f4", 0x73},    {"f5", 0x74},
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The text after the first word and the blanks behind it, trailing blanks and
// a CR removed.
std::string RestAfterVerb(const std::string& line, std::size_t verbEnd) {
    std::size_t start = line.find_first_not_of(" \t", verbEnd);
    if (start == std::string::npos) return "";
    std::size_t end = line.find_last_not_of(" \t\r");
    return line.substr(start, end - start + 1);
}

// The whole word must be a decimal number with an optional sign: "-5" is read, "12px" and an empty
// word are refused. The value is written only on success.
bool ReadInteger(const std::string& word, int* value) {
    if (word.empty()) return false;
    char* end = nullptr;
    long number = std::strtol(word.c_str(), &end, 10);
    if (*end != '\0') return false;
    *value = static_cast<int>(number);
    return true;
}

ScriptCommand Invalid(const std::string& why) {
    ScriptCommand command;
    command.verb = ScriptVerb::kInvalid;
    command.error = why;
    return command;
}


// Used by waitpixel when the line gives no TOL.
constexpr int kDefaultPixelTolerance = 8;

struct WaitVerb {
    const char* name;
    ScriptVerb verb;
    const char* usage;  // what comes before the budget
};

// ConditionWaitNamed, IsConditionWait and the usage texts all draw on this table. A new row also
// needs a case in ParseConditionWait, whose default refuses the line.
constexpr WaitVerb kWaitVerbs[] = {
    {"waitmenu", ScriptVerb::kWaitMenu, ""},
    {"waitnomenu", ScriptVerb::kWaitNoMenu, ""},
    {"waitwindow", ScriptVerb::kWaitWindow, "TEXT "},
    {"waitnowindow", ScriptVerb::kWaitNoWindow, "TEXT "},
    {"waiticons", ScriptVerb::kWaitIcons, "N "},
    {"waitplace", ScriptVerb::kWaitPlace, "N X Y "},
    {"waitname", ScriptVerb::kWaitName, "N TEXT "},
    {"waitkey", ScriptVerb::kWaitKey, "KEY down|up "},
    {"waitstamp", ScriptVerb::kWaitStamp, "FILE "},
    {"waitpaints", ScriptVerb::kWaitPaints, "N "},
    {"waitdrawn", ScriptVerb::kWaitDrawn, "N "},
    {"waitstill", ScriptVerb::kWaitStill, "N "},
    {"waitupdate", ScriptVerb::kWaitUpdate, ""},
    {"waitpixel", ScriptVerb::kWaitPixel, "X Y [!]RRGGBB [TOL] "},
};

// kInvalid here means that the verb is no wait with a condition, and ParseScriptLine goes on to
// the other verbs.
ScriptVerb ConditionWaitNamed(const std::string& verb) {
    for (const WaitVerb& wait : kWaitVerbs) {
        if (verb == wait.name) return wait.verb;
    }
    return ScriptVerb::kInvalid;
}

// A leading "!" sets negated: "!FF8000" gives 0xFF8000, with red in the highest of the three
// bytes, the reverse of a COLORREF.
bool ReadColour(std::string word, unsigned* colour, bool* negated) {
    *negated = !word.empty() && word[0] == '!';
    if (*negated) word.erase(0, 1);
    // Exactly six digits, so strtoul cannot overflow and a short form such as "F80" is refused.
    if (word.size() != 6) return false;
    for (char c : word) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    *colour = static_cast<unsigned>(std::strtoul(word.c_str(), nullptr, 16));
    return true;
}

// "VERB [ARGUMENTS] MS": the arguments the verb takes, then the budget.
ScriptCommand ParseConditionWait(ScriptVerb verb, const std::string& name,
                                 const std::vector<std::string>& words) {
    const char* usage = "";
    for (const WaitVerb& wait : kWaitVerbs) {
        if (wait.verb == verb) usage = wait.usage;
    }
    // Built once for every way the line can fail; for waitplace it reads "waitplace needs N X Y
    // and milliseconds".
    const ScriptCommand bad = Invalid(name + " needs " + usage + "and milliseconds");
    ScriptCommand command;
    command.verb = verb;
    // The budget is the last word, whatever comes before it. "waitwindow Page 2 500" has the text
    // "Page 2" and 500 milliseconds, while "waitwindow Page 2" takes 2 as the budget.
    if (words.empty() || !ReadInteger(words.back(), &command.budgetMs) || command.budgetMs < 0) {
        return bad;
    }
    const std::vector<std::string> arguments(words.begin(), words.end() - 1);
    // Demands exactly count arguments and reads them into numbers in order.
    auto integers = [&](std::size_t count) {
        if (arguments.size() != count) return false;
        for (std::size_t i = 0; i < count; ++i) {
            if (!ReadInteger(arguments[i], &command.numbers[i])) return false;
        }
        return true;
    };
    // The words were split at blanks, so a run of blanks inside the text comes back as one.
    auto joined = [&]() {
        std::string text;
        for (const std::string& word : arguments) text += (text.empty() ? "" : " ") + word;
        return text;
    };
    switch (verb) {
        case ScriptVerb::kWaitMenu:
        case ScriptVerb::kWaitNoMenu:
        case ScriptVerb::kWaitUpdate:
            return arguments.empty() ? command : bad;
        case ScriptVerb::kWaitWindow:
        case ScriptVerb::kWaitNoWindow:
        case ScriptVerb::kWaitStamp:
            command.text = joined();
            return command.text.empty() ? bad : command;
        case ScriptVerb::kWaitIcons:
        case ScriptVerb::kWaitPaints:
        case ScriptVerb::kWaitDrawn:
        case ScriptVerb::kWaitStill:
            // The number may be 0 but not negative.
            return integers(1) && command.numbers[0] >= 0 ? command : bad;
        case ScriptVerb::kWaitPlace:
            // N starts at 1; X and Y may be negative.
            return integers(3) && command.numbers[0] >= 1 ? command : bad;
        case ScriptVerb::kWaitName: {
            // The first argument is N and the words after it are the name, which may hold blanks:
            // "waitname 2 My Files 500" gives 2 and "My Files".
            if (arguments.size() < 2 || !ReadInteger(arguments[0], &command.numbers[0]) ||
                command.numbers[0] < 1)
                return bad;
            for (std::size_t i = 1; i < arguments.size(); ++i) {
                command.text += (i > 1 ? " " : "") + arguments[i];
            }
            return command;
        }
        case ScriptVerb::kWaitKey: {
            if (arguments.size() != 2) return bad;
            command.virtualKey = VirtualKeyNamed(arguments[0]);
            const std::string state = Lower(arguments[1]);
            // VirtualKeyNamed answers 0 for a name it does not know.
            if (command.virtualKey == 0 || (state != "down" && state != "up")) return bad;
            command.press = state == "down" ? Press::kDown : Press::kUp;
            return command;
        }
        case ScriptVerb::kWaitPixel:
            // Set before the arguments are read, so that a fourth one overwrites it.
            command.numbers[2] = kDefaultPixelTolerance;
            if ((arguments.size() != 3 && arguments.size() != 4) ||
                !ReadInteger(arguments[0], &command.numbers[0]) ||
                !ReadInteger(arguments[1], &command.numbers[1]) ||
                !ReadColour(arguments[2], &command.colour, &command.notColour) ||
                (arguments.size() == 4 &&
                 (!ReadInteger(arguments[3], &command.numbers[2]) || command.numbers[2] < 0)))
                return bad;
            return command;
        default:
            return bad;
    }
}

}  // namespace

// Searches the same table as the parser, so the two cannot disagree on what is a wait with a
// condition.
bool IsConditionWait(ScriptVerb verb) {
    for (const WaitVerb& wait : kWaitVerbs) {
        if (wait.verb == verb) return true;
    }
    return false;
}

// Tries the names first, then a single letter or digit, then a number. 0 means unknown.
unsigned VirtualKeyNamed(const std::string& name) {
    std::string lower = Lower(name);
    for (const NamedKey& key : kKeys) {
        if (lower == key.name) return key.code;
    }
    // The codes of letter and digit keys equal their upper-case ASCII characters: "a" gives 0x41,
    // and "5" is the key 5, 0x35, not code 5.
    if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0]))) {
        return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(lower[0])));
    }
    // Asking for a digit first keeps out signs. Base 0 then takes decimal, hex and octal forms:
    // "13" gives 13, "0x41" gives 65 and "010" gives 8.
    if (lower.empty() || !std::isdigit(static_cast<unsigned char>(lower[0]))) return 0;
    char* end = nullptr;
    unsigned long code = std::strtoul(lower.c_str(), &end, 0);
    return (*end == '\0' && code > 0 && code < 256) ? static_cast<unsigned>(code) : 0;
}

ScriptCommand ParseScriptLine(const std::string& line) {
    std::size_t start = line.find_first_not_of(" \t\r");
    // An empty line or a comment gives a default ScriptCommand rather than an error.
    if (start == std::string::npos || line[start] == '#') return ScriptCommand{};
    std::size_t verbEnd = line.find_first_of(" \t\r", start);
    if (verbEnd == std::string::npos) verbEnd = line.size();
    const std::string verb = Lower(line.substr(start, verbEnd - start));
    // rest keeps the blanks inside a text as written; words, split from it, serves the verbs with
    // separate arguments.
    const std::string rest = RestAfterVerb(line, verbEnd);
    std::vector<std::string> words;
    {
        std::istringstream split(rest);
        std::string word;
        while (split >> word) words.push_back(word);
    }

    ScriptCommand command;
    struct TextVerb {
        const char* name;
        ScriptVerb verb;
        bool needsText;
    };
    static const TextVerb kTextVerbs[] = {
        {"broadcast", ScriptVerb::kBroadcast, true}, {"drop", ScriptVerb::kDrop, true},
        {"style", ScriptVerb::kStyle, true},         {"screenshot", ScriptVerb::kScreenshot, true},
        {"type", ScriptVerb::kType, true},           {"echo", ScriptVerb::kEcho, false},
    };
    for (const TextVerb& textVerb : kTextVerbs) {
        if (verb != textVerb.name) continue;
        // echo is the one verb in this table that may come without a text.
        if (textVerb.needsText && rest.empty()) return Invalid(verb + " needs a text");
        command.verb = textVerb.verb;
        command.text = rest;
        return command;
    }
    struct BareVerb {
        const char* name;
        ScriptVerb verb;
    };
    static const BareVerb kBareVerbs[] = {
        {"reconfigure", ScriptVerb::kReconfigure}, {"list", ScriptVerb::kList},
        {"names", ScriptVerb::kNames},
        {"stay", ScriptVerb::kStay},               {"quit", ScriptVerb::kQuit},
        {"memory", ScriptVerb::kMemory},           {"wakeups", ScriptVerb::kWakeups},
        {"clock", ScriptVerb::kClock},             {"gaps", ScriptVerb::kGaps},
        {"woken", ScriptVerb::kWoken},             {"lastdrawn", ScriptVerb::kLastDrawn},
    };
    for (const BareVerb& bareVerb : kBareVerbs) {
        if (verb != bareVerb.name) continue;
        if (!words.empty()) return Invalid(verb + " takes nothing");
        command.verb = bareVerb.verb;
        return command;
    }
    // Both take a single duration, which may be 0.
    if (verb == "wait" || verb == "idle") {
        if (words.size() != 1 || !ReadInteger(words[0], &command.numbers[0]) || command.numbers[0] < 0)
            return Invalid(verb + " needs milliseconds");
        command.verb = verb == "wait" ? ScriptVerb::kWait : ScriptVerb::kIdle;
        return command;
    }
    if (const ScriptVerb waitVerb = ConditionWaitNamed(verb); waitVerb != ScriptVerb::kInvalid) {
        return ParseConditionWait(waitVerb, verb, words);
    }
    if (verb == "stamp") {
        if (rest.empty()) return Invalid("stamp needs a file");
        command.verb = ScriptVerb::kStamp;
        command.text = rest;
        return command;
    }
    if (verb == "key") {
        // The count is checked first, so that both words exist when they are read below.
        if (words.size() != 2) return Invalid("key needs down, up or press and a key");
        std::string how = Lower(words[0]);
        if (how == "down") command.press = Press::kDown;
        else if (how == "up") command.press = Press::kUp;
        else if (how == "press") command.press = Press::kBoth;
        else return Invalid("key needs down, up or press");
        command.virtualKey = VirtualKeyNamed(words[1]);
        if (command.virtualKey == 0) return Invalid("unknown key " + words[1]);
        command.verb = ScriptVerb::kKey;
        return command;
    }
    if (verb == "mouse") {
        // "mouse" alone leaves how empty, which ends in the error below.
        std::string how = words.empty() ? "" : Lower(words[0]);
        if (how == "move") {
            if (words.size() != 3 || !ReadInteger(words[1], &command.numbers[0]) ||
                !ReadInteger(words[2], &command.numbers[1]))
                return Invalid("mouse move needs X and Y");
            command.verb = ScriptVerb::kMouseMove;
            return command;
        }
        if (how == "down") command.press = Press::kDown;
        else if (how == "up") command.press = Press::kUp;
        else if (how == "click") command.press = Press::kBoth;
        else return Invalid("mouse needs move, down, up or click");
        // A wrong number of words leaves button empty, so the next check refuses it along with
        // unknown names.
        std::string button = words.size() == 2 ? Lower(words[1]) : "";
        if (button != "left" && button != "right") return Invalid("mouse needs left or right");
        command.rightButton = button == "right";
        command.verb = ScriptVerb::kMouseButton;
        return command;
    }
    if (verb == "dropon") {
        std::istringstream split(rest);
        std::string x, y;
        // If X or Y is absent its string stays empty, and ReadInteger refuses it.
        split >> x >> y;
        std::string paths;
        // The remainder of the line is taken whole so that paths may hold blanks. It begins with
        // the blank after Y, which is cut off next.
        std::getline(split, paths);
        const std::size_t first = paths.find_first_not_of(" \t");
        paths = first == std::string::npos ? "" : paths.substr(first);
        if (!ReadInteger(x, &command.numbers[0]) || !ReadInteger(y, &command.numbers[1]) ||
            paths.empty())
            return Invalid("dropon needs X, Y and paths");
        command.verb = ScriptVerb::kDropOn;
        command.text = paths;
        return command;
    }
    if (verb == "drag") {
        bool read = words.size() == 4;
        // Stops at the first word that is no number. With a wrong count the loop does not run at
        // all, so words is not read past its end.
        for (std::size_t i = 0; read && i < 4; ++i) read = ReadInteger(words[i], &command.numbers[i]);
        if (!read) return Invalid("drag needs X1 Y1 X2 Y2");
        command.verb = ScriptVerb::kDrag;
        return command;
    }
    return Invalid("unknown command " + verb);
}

}  // namespace korvane
