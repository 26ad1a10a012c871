#include "icons/settings_sync.h"

#include <cctype>
#include <cstring>

bool operator==(const BytesDigest& left, const BytesDigest& right) {
    return left.hash == right.hash && left.length == right.length;
}

BytesDigest DigestOf(std::string_view bytes) {
    // FNV-1a's step taken a 32-bit word at a time, in two 64-bit lanes that
    // take turns: each step is a one-to-one map of its lane, so bytes that
    // differ in one word never digest alike, and a high bit that differs has
    // 33 bits of the lane to spread into. The bytes after the last pair of
    // words go into the first lane one by one.
    constexpr uint64_t kBasis = 14695981039346656037ull;
    constexpr uint64_t kPrime = 1099511628211ull;
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    uint64_t first = kBasis;
    uint64_t second = kBasis ^ 0x9E3779B97F4A7C15ull;
    std::size_t at = 0;
    for (; size - at >= 8; at += 8) {
        uint32_t one, other;
        std::memcpy(&one, data + at, 4);
        std::memcpy(&other, data + at + 4, 4);
        first = (first ^ one) * kPrime;
        second = (second ^ other) * kPrime;
    }
    for (; at < size; ++at) first = (first ^ data[at]) * kPrime;
    // The second lane turned by half its width, so that its well-mixed high
    // bits meet the first lane's low ones.
    const uint64_t hash = first ^ ((second << 32) | (second >> 32));
    return BytesDigest{hash, static_cast<uint64_t>(size)};
}

namespace {

bool HoldsNothingThere(FileCondition condition) {
    return condition == FileCondition::kMissing || condition == FileCondition::kHoldsNothing;
}

bool SameStamp(const FileObservation& left, const FileObservation& right) {
    return left.condition == right.condition && left.stamp == right.stamp;
}

bool SameBytes(const FileObservation& left, const FileObservation& right) {
    return left.condition == FileCondition::kHoldsSettings &&
           right.condition == FileCondition::kHoldsSettings && left.digest == right.digest;
}

// The file being replaced may become the backup only when it loaded with an
// icon or the plugin wrote it for the user.
bool MayBecomeBackup(const SyncState& state) {
    return state.known.condition == FileCondition::kHoldsSettings &&
           (state.known.holdsIcons || state.knownWrittenByPlugin);
}

// A file that holds nothing is "gone" from the first look that finds it so
// other than the plugin last saw it; the very nothing the plugin saw (no file
// at the first start, the empty file beside the backup it loaded) is not.
void TrackGone(SyncState& state, const SyncInput& input) {
    if (!HoldsNothingThere(input.file.condition) || SameStamp(input.file, state.known)) {
        state.gone = false;
        return;
    }
    if (!state.gone) {
        state.gone = true;
        state.goneSinceMs = input.nowMs;
    }
}

// Whether the plugin may write over a file that holds nothing now: at once
// when it held nothing the plugin could read already, and once it has stayed
// so long enough when it vanished or was emptied meanwhile (an editor that
// truncates and writes a moment later).
bool MayWriteOverNothing(const SyncState& state, uint64_t nowMs) {
    if (!state.gone) return true;
    return nowMs - state.goneSinceMs >= kGoneHoldMs;
}

SyncDecision Decide(SyncAction action) { return SyncDecision{action, false}; }

SyncDecision DecideLook(SyncState& state, const SyncInput& input) {
    const FileObservation& file = input.file;
    if (!state.editSeen && SameStamp(file, state.known)) {
        state.settling = false;
        return Decide(SyncAction::kNothing);
    }
    switch (file.condition) {
        case FileCondition::kUnreadable:
            state.settling = false;
            return Decide(SyncAction::kWait);
        case FileCondition::kMissing:
        case FileCondition::kHoldsNothing:
            state.settling = false;
            if (input.pending && !input.busy && MayWriteOverNothing(state, input.nowMs)) {
                return SyncDecision{SyncAction::kWrite, false};
            }
            return Decide(SyncAction::kNothing);
        case FileCondition::kHoldsSettings:
            break;
    }
    if (SameBytes(file, state.known)) {
        state.settling = false;
        return Decide(SyncAction::kRememberStamp);
    }
    if (state.settling && SameStamp(state.settlingFile, file)) {
        if (state.settledLooks < kSettleLooks) ++state.settledLooks;
    } else {
        state.settling = true;
        state.settlingFile = file;
        state.settledLooks = 0;
    }
    if (state.settledLooks < kSettleLooks || input.busy) return Decide(SyncAction::kWait);
    return Decide(input.pending ? SyncAction::kKeepConflictThenLoad : SyncAction::kLoad);
}

SyncDecision DecideSaveDue(SyncState& state, const SyncInput& input) {
    if (!input.pending) return Decide(SyncAction::kNothing);
    if (input.busy) return Decide(SyncAction::kWait);
    const FileObservation& file = input.file;
    switch (file.condition) {
        case FileCondition::kUnreadable:
            return Decide(SyncAction::kWait);
        case FileCondition::kMissing:
        case FileCondition::kHoldsNothing:
            return MayWriteOverNothing(state, input.nowMs) ? SyncDecision{SyncAction::kWrite, false}
                                                           : Decide(SyncAction::kWait);
        case FileCondition::kHoldsSettings:
            break;
    }
    // An edit the plugin has not read, perhaps under the old stamp: the look
    // loads it once it holds still.
    if (!SameBytes(file, state.known)) {
        state.editSeen = true;
        return Decide(SyncAction::kWait);
    }
    return SyncDecision{SyncAction::kWrite, MayBecomeBackup(state)};
}

SyncDecision DecideUnload(SyncState& state, const SyncInput& input) {
    const FileObservation& file = input.file;
    switch (file.condition) {
        case FileCondition::kUnreadable:
            return Decide(input.pending ? SyncAction::kKeepConflict : SyncAction::kNothing);
        case FileCondition::kMissing:
        case FileCondition::kHoldsNothing:
            // What came from the backup goes back only with a change of the user.
            if (input.pending || !state.fromBackup) return SyncDecision{SyncAction::kWrite, false};
            return Decide(SyncAction::kNothing);
        case FileCondition::kHoldsSettings:
            break;
    }
    if (!SameBytes(file, state.known)) {
        return Decide(input.pending ? SyncAction::kKeepConflict : SyncAction::kNothing);
    }
    return SyncDecision{SyncAction::kWrite, MayBecomeBackup(state)};
}

bool IsBlankOrNul(char c) { return c == '\0' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool StartsWithIgnoreCase(const char* text, const char* end, const char* prefix) {
    const std::size_t length = std::strlen(prefix);
    if (static_cast<std::size_t>(end - text) < length) return false;
    for (std::size_t i = 0; i < length; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

SettingsBlocks DigestBlocks(std::string_view bytes) {
    constexpr uint64_t kBasis = 14695981039346656037ull;
    constexpr uint64_t kPrime = 1099511628211ull;
    // Far more icons than any file holds: beyond it a line counts as the rest.
    constexpr std::size_t kMostIcons = 1000000;
    SettingsBlocks blocks{BytesDigest{kBasis, 0}, {}};
    auto feed = [&](BytesDigest& digest, std::string_view line) {
        if (digest.length == 0) digest.hash = kBasis;
        for (unsigned char byte : line) digest.hash = (digest.hash ^ byte) * kPrime;
        digest.hash = (digest.hash ^ '\n') * kPrime;
        digest.length += line.size() + 1;
    };
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;
        std::size_t at = line.find_first_not_of(" \t");
        std::size_t number = 0;
        bool icon = false;
        if (at != std::string_view::npos &&
            StartsWithIgnoreCase(line.data() + at, line.data() + line.size(), "quillet.icon")) {
            at += std::strlen("quillet.icon");
            std::size_t digits = 0;
            while (at + digits < line.size() && std::isdigit(static_cast<unsigned char>(line[at + digits])) &&
                   number <= kMostIcons) {
                number = number * 10 + static_cast<std::size_t>(line[at + digits] - '0');
                ++digits;
            }
            icon = digits > 0 && number >= 1 && number <= kMostIcons && at + digits < line.size() &&
                   line[at + digits] == '.';
        }
        if (!icon) {
            feed(blocks.rest, line);
            continue;
        }
        if (blocks.icons.size() < number) blocks.icons.resize(number, BytesDigest{0, 0});
        feed(blocks.icons[number - 1], line);
    }
    return blocks;
}

LoadSource ChooseLoadSource(const FileObservation& file, const FileObservation& backup) {
    if (file.condition == FileCondition::kHoldsSettings) return LoadSource::kFile;
    if (backup.condition == FileCondition::kHoldsSettings && backup.holdsIcons) return LoadSource::kBackup;
    return LoadSource::kFile;
}

SyncState StartedState(const FileObservation& file, LoadSource source) {
    SyncState state{};
    NoteLoaded(state, file, source);
    return state;
}

SyncDecision DecideSync(SyncState& state, const SyncInput& input) {
    TrackGone(state, input);
    switch (input.event) {
        case SyncEvent::kLook: return DecideLook(state, input);
        case SyncEvent::kSaveDue: return DecideSaveDue(state, input);
        case SyncEvent::kUnload: return DecideUnload(state, input);
    }
    return Decide(SyncAction::kNothing);
}

void NoteLoaded(SyncState& state, const FileObservation& file, LoadSource source) {
    state.known = file;
    state.knownWrittenByPlugin = false;
    state.fromBackup = source == LoadSource::kBackup;
    state.settling = false;
    state.gone = false;
    state.editSeen = false;
}

void NoteWritten(SyncState& state, const FileObservation& written) {
    state.known = written;
    state.knownWrittenByPlugin = true;
    state.fromBackup = false;
    state.settling = false;
    state.gone = false;
    state.editSeen = false;
}

void NoteStampOnly(SyncState& state, const FileObservation& file) {
    state.known.stamp = file.stamp;
    state.settling = false;
}

BytesLook LookAtSettingsBytes(const char* bytes, uint64_t length) {
    BytesLook look{false, false};
    const char* const end = bytes + length;
    for (const char* line = bytes; line < end;) {
        const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', end - line));
        if (!lineEnd) lineEnd = end;
        const char* start = line;
        while (start < lineEnd && IsBlankOrNul(*start)) ++start;
        const char* colon = static_cast<const char*>(std::memchr(start, ':', lineEnd - start));
        if (colon && StartsWithIgnoreCase(start, colon, "quillet.")) {
            look.holdsSettings = true;
            if (StartsWithIgnoreCase(start, colon + 1, "quillet.icon1.cmd:") &&
                colon == start + std::strlen("quillet.icon1.cmd")) {
                for (const char* value = colon + 1; value < lineEnd; ++value) {
                    if (!IsBlankOrNul(*value)) look.holdsIcons = true;
                }
            }
        }
        // Neither can be taken back by a later line.
        if (look.holdsSettings && look.holdsIcons) break;
        line = lineEnd + 1;
    }
    return look;
}

bool SameFile(const FileObservation& left, const FileObservation& right) {
    return SameStamp(left, right) &&
           (left.condition != FileCondition::kHoldsSettings || left.digest == right.digest);
}
