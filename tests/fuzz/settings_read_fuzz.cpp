// One icon and the plugin-wide keys read from any file content through the
// stand-in shell's readers, then written back by the settings writer.
// Checked beyond the sanitizers:
// - every text field of the records read is terminated inside its buffer;
// - the written text is made of "key: value" lines, each ended by "\r\n",
//   with no CR or LF inside a value, also for records whose texts hold them;
// - every text read is one the file carries unchanged (no line break, no
//   blank or tab at either end), also when it was cut to fit its field;
// - writing what was read and reading it again gives the same file: the
//   first write equals the second, and the second the third.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "common/fixed_text.h"
#include "common/storable_text.h"
#include "icons/settings_format.h"
#include "icons/settings_keys.h"
#include "icons/settings_read.h"
#include "rc_store.h"
#include "state/global_settings.h"
#include "state/style_metrics.h"

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

bool Terminated(const char* buffer, std::size_t capacity) {
    return strnlen(buffer, capacity) < capacity;
}

template <std::size_t Capacity>
bool Terminated(const char (&buffer)[Capacity]) {
    return Terminated(buffer, Capacity);
}

// Every text field of the icon record is terminated inside its field.
bool AllTextsTerminated(const IconEntry& entry) {
    for (const IconKey& key : kIconKeys) {
        if (key.kind == KeyKind::kText && !Terminated(key.text.get(entry), key.fieldBytes)) return false;
    }
    return true;
}

// Every text is one the file carries unchanged: the reader ends a value at a
// line break and drops the blanks and tabs around it.
bool AllTextsCarried(const IconEntry& entry) {
    for (const IconKey& key : kIconKeys) {
        if (key.kind == KeyKind::kText && !IsStorableText(key.text.get(entry))) return false;
    }
    return true;
}

void RequireWellFormedLines(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        Require(end != std::string::npos);  // the last line is ended too
        const std::string line = text.substr(start, end - start);
        Require(line.find_first_of("\r\n") == std::string::npos);
        Require(line.compare(0, 8, "quillet.") == 0);
        const std::size_t colon = line.find(':');
        Require(colon != std::string::npos && line.compare(colon, 2, ": ") == 0);
        start = end + 2;
    }
}

void WriteFile(const std::string& path, const std::string& content) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr);
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
    // The readers notice a rewrite by its stamp and size; forget every parsed
    // file so that two writes within one clock tick are told apart.
    RcClearCache();
}

const SettingsReaders kShellReaders{RcReadString, RcReadInt, RcReadBool};

struct ReadResult {
    bool made;
    GlobalSettings settings;
    IconEntry entry;
};

void ReadAll(const IconReadRequest& request, ReadResult& result) {
    result.settings = GlobalSettings{};
    CopyText(result.settings.settingsPath, request.file);
    CopyText(result.settings.editor, "notepad.exe");
    ReadGlobalSettings(kShellReaders, request.file, request.layered, result.settings);
    result.made = ReadIconEntry(kShellReaders, request, result.entry);
}

std::string Format(const ReadResult& result, bool layered) {
    IconSet icons;
    if (result.made) icons.push_back(result.entry);
    return FormatSettingsFile(result.settings, icons, layered);
}

// Spreads the file content over the text fields of a record, so that the
// writer meets line breaks and every other byte inside its values.
void FillTextsFrom(const std::string& bytes, IconEntry& entry) {
    std::size_t offset = 0;
    for (const IconKey& key : kIconKeys) {
        if (key.kind != KeyKind::kText) continue;
        const std::size_t take = std::min(bytes.size() - offset, key.fieldBytes - 1);
        key.text.assign(entry, bytes.substr(offset, take).c_str());
        offset = (offset + take / 2 + 1) % (bytes.size() + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Memory-backed when there is such a folder: the files are rewritten on
    // every run.
    static const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    static const std::string stem = folder + "/quillet-settings-fuzz-" + std::to_string(getpid());
    static const std::string inputPath = stem + ".rc";
    static const std::string againPath = stem + "-again.rc";
    static const struct RemoveAtExit {
        ~RemoveAtExit() {
            unlink(inputPath.c_str());
            unlink(againPath.c_str());
        }
    } removeAtExit;

    // The request comes from the end of the input, the file from the rest.
    FuzzedDataProvider input(data, size);
    static const int kNumbers[] = {1, 1, 1, 2, 3, 0, -1, INT_MAX, INT_MIN};
    static const char* const kTitleFonts[] = {"Arial", "", "Liberation Sans"};
    const int number = kNumbers[input.ConsumeIntegralInRange<std::size_t>(0, 8)];
    const bool forced = input.ConsumeBool();
    const bool layered = input.ConsumeBool();
    const int32_t screenRight = input.ConsumeIntegral<int32_t>();
    const int32_t screenBottom = input.ConsumeIntegral<int32_t>();
    static StyleMetrics style;
    style = StyleMetrics{};
    CopyText(style.titleFont, kTitleFonts[input.ConsumeIntegralInRange<std::size_t>(0, 2)]);
    style.titleTextColor = input.ConsumeIntegral<uint32_t>();
    style.titleColor = input.ConsumeIntegral<uint32_t>();
    style.fontHeight = input.ConsumeIntegral<int32_t>();
    const std::string content = input.ConsumeRemainingBytesAsString();

    WriteFile(inputPath, content);
    IconReadRequest request{inputPath.c_str(), number, forced, layered, &style, screenRight,
                            screenBottom};
    static ReadResult first, second, third;
    ReadAll(request, first);
    Require(Terminated(first.settings.settingsPath) && Terminated(first.settings.editor));
    Require(AllTextsTerminated(first.entry));
    if (forced) Require(first.made);
    if (!first.made) Require(first.entry.cmd[0] == '\0');
    if (first.made) Require(first.entry.cmd[0] != '\0');
    Require(AllTextsCarried(first.entry));

    const std::string written = Format(first, layered);
    RequireWellFormedLines(written);

    // The writer numbers the icon 1 and the reader finds it there again.
    WriteFile(againPath, written);
    request.file = againPath.c_str();
    request.number = 1;
    request.forced = false;
    ReadAll(request, second);
    Require(second.made == first.made);
    const std::string rewritten = Format(second, layered);
    Require(rewritten == written);

    WriteFile(againPath, rewritten);
    ReadAll(request, third);
    Require(Format(third, layered) == rewritten);

    // A record whose texts hold any bytes, line breaks among them.
    static IconSet raw(1);
    raw[0] = first.entry;
    FillTextsFrom(content, raw[0]);
    raw[0].manageCdrom = static_cast<unsigned char>(content.size() & 1);
    RequireWellFormedLines(FormatSettingsFile(first.settings, raw, layered));
    return 0;
}
