#include "plugin/autosave.h"

bool operator==(const FileStamp& left, const FileStamp& right) {
    if (left.present != right.present) return false;
    return !left.present || (left.writeTime == right.writeTime && left.size == right.size);
}

bool HoldsSettings(const FileStamp& stamp) { return stamp.present && stamp.size > 0; }

StampCheck CheckStamp(StampWatch& watch, const FileStamp& current) {
    if (current == watch.known) {
        watch.isWaiting = false;
        return StampCheck::kKnown;
    }
    if (!HoldsSettings(current)) {
        watch.isWaiting = false;
        return StampCheck::kNothing;
    }
    if (watch.isWaiting && current == watch.waiting) {
        watch.isWaiting = false;
        return StampCheck::kLoad;
    }
    watch.waiting = current;
    watch.isWaiting = true;
    return StampCheck::kSettling;
}

void RememberStamp(StampWatch& watch, const FileStamp& current) {
    watch.known = current;
    watch.isWaiting = false;
}

SaveChoice ChooseSave(const FileStamp& known, const FileStamp& current, bool bytesChanged) {
    if (HoldsSettings(current) && current != known) return SaveChoice::kEditWins;
    // A file that vanished or was emptied is written again whole.
    if (!HoldsSettings(current) && current != known) return SaveChoice::kWrite;
    if (!current.present) return SaveChoice::kWrite;
    return bytesChanged ? SaveChoice::kWrite : SaveChoice::kNothing;
}

bool operator==(const BytesDigest& left, const BytesDigest& right) {
    return left.hash == right.hash && left.length == right.length;
}

BytesDigest DigestOf(std::string_view bytes) {
    // 64-bit FNV-1a.
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return BytesDigest{hash, static_cast<uint64_t>(bytes.size())};
}

bool VerbMaySaveChange(Verb verb) {
    switch (verb) {
        case Verb::kNone:
        case Verb::kAbout:
        case Verb::kCdromOpen:
        case Verb::kRc: return false;
        default: return true;
    }
}
