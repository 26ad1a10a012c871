// The settings file's model, against a small world of its own: every sequence
// of up to eight events from the alphabet below is run from each start, and
// the model's invariants are checked after every step.
#include "icons/settings_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DigestOf, TellsFilesApartThatDifferInOneByteOrInLength) {
    const std::string file = "quillet.icon1.x: 100\r\nquillet.icon1.y: 120\r\n";
    std::string moved = file;
    moved[18] = '1';
    EXPECT_EQ(DigestOf(file), DigestOf(std::string(file)));
    EXPECT_NE(DigestOf(file), DigestOf(moved));
    EXPECT_NE(DigestOf(file), DigestOf(file + "\r\n"));
    EXPECT_NE(DigestOf(""), DigestOf(std::string(1, '\0')));
}

// The digest takes the bytes a word at a time in two lanes, and the rest one
// by one: every change of one byte is told, whatever the length and place
// (each lane, each place in a word, the bytes after the last words), and so
// are changes of the top bit in two places, which a word-wise digest could
// cancel out.
TEST(DigestOf, TellsEveryOneByteChangeAndTopBitsChangedInTwoPlaces) {
    const std::string text = "quillet.icon12.caption: Caf\xc3\xa9 \xe9t\xe9 au bord de la mer, 1234567890";
    for (std::size_t length = 1; length <= 20; ++length) {
        const std::string file = text.substr(0, length);
        for (std::size_t at = 0; at < length; ++at) {
            for (const unsigned char flip : {0x01, 0x20, 0x80, 0xFF}) {
                std::string changed = file;
                changed[at] = static_cast<char>(static_cast<unsigned char>(changed[at]) ^ flip);
                EXPECT_NE(DigestOf(file), DigestOf(changed)) << length << " " << at << " " << int(flip);
            }
        }
    }
    const std::string file = text.substr(0, 48);
    for (std::size_t one = 0; one < file.size(); ++one) {
        for (std::size_t other = one + 1; other < file.size(); ++other) {
            std::string changed = file;
            changed[one] = static_cast<char>(changed[one] ^ 0x80);
            changed[other] = static_cast<char>(changed[other] ^ 0x80);
            EXPECT_NE(DigestOf(file), DigestOf(changed)) << one << " " << other;
        }
    }
}

TEST(LookAtSettingsBytes, TellsNothingFromSettingsAndSettingsFromIcons) {
    struct Case {
        std::string bytes;
        bool settings, icons;
    } cases[] = {
        {"", false, false},
        {std::string(4101, '\0'), false, false},
        {" \r\n\t\r\n", false, false},
        {"garbage without a key\r\n", false, false},
        {"quillet.dblclick: true\r\n", true, false},
        {"quillet.icon1.cmd:\r\n", true, false},
        {"quillet.icon1.cmd:  \r\n", true, false},
        {"quillet.icon2.cmd: a.exe\r\n", true, false},
        {"quillet.icon1.cmd: a.exe\r\n", true, true},
        {"QUILLET.Icon1.CMD: a.exe", true, true},
        {std::string(100, '\0') + "\nquillet.icon1.cmd: @Quillet About\r\n", true, true},
        {"quillet.icon10.cmd: a.exe\r\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 40));
        const BytesLook look = LookAtSettingsBytes(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(look.holdsSettings, c.settings);
        EXPECT_EQ(look.holdsIcons, c.icons);
    }
}

TEST(DigestBlocks, AChangedLineChangesOnlyItsIconsPiece) {
    const std::string file =
        "quillet.dblclick: true\r\n"
        "quillet.icon1.cmd: a.exe\r\nquillet.icon1.x: 10\r\n"
        "quillet.icon2.cmd: b.exe\r\nquillet.icon2.x: 20\r\n"
        "quillet.icon10.cmd: j.exe\r\n";
    const SettingsBlocks before = DigestBlocks(file);
    ASSERT_EQ(before.icons.size(), 10u);
    EXPECT_EQ(before.icons[2].length, 0u);  // no lines for icon 3
    struct Case {
        const char* name;
        std::string from, to;
        int changedIcon;  // -1: the rest
    } cases[] = {
        {"an icon's value", "icon2.x: 20", "icon2.x: 21", 1},
        {"icon 10, not icon 1", "j.exe", "k.exe", 9},
        {"a key of the rest", "dblclick: true", "dblclick: false", -1},
        {"a key's case", "quillet.icon1.cmd", "QUILLET.ICON1.cmd", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string edited = file;
        edited.replace(edited.find(c.from), c.from.size(), c.to);
        const SettingsBlocks after = DigestBlocks(edited);
        ASSERT_EQ(after.icons.size(), before.icons.size());
        EXPECT_EQ(after.rest == before.rest, c.changedIcon != -1);
        for (std::size_t i = 0; i < after.icons.size(); ++i) {
            EXPECT_EQ(after.icons[i] == before.icons[i], static_cast<int>(i) != c.changedIcon) << i;
        }
    }
    // Line ends do not count; a line that moves to another icon's number does.
    std::string unixEnds = file;
    for (std::size_t at; (at = unixEnds.find("\r\n")) != std::string::npos;) unixEnds.erase(at, 1);
    EXPECT_EQ(DigestBlocks(unixEnds).icons[1], before.icons[1]);
    EXPECT_EQ(DigestBlocks("quillet.icon.cmd: x\r\nquillet.icon0.cmd: y\r\n").icons.size(), 0u);
}

FileObservation Observed(FileCondition condition, uint64_t stamp, uint64_t digest, bool icons) {
    return FileObservation{condition, FileStamp{condition != FileCondition::kMissing, stamp, 1},
                           BytesDigest{digest, 1}, icons};
}

TEST(ChooseLoadSource, AFileThatHoldsNothingGivesWayToABackupWithIcons) {
    using C = FileCondition;
    const FileObservation icons = Observed(C::kHoldsSettings, 1, 1, true);
    const FileObservation noIcons = Observed(C::kHoldsSettings, 1, 2, false);
    const FileObservation missing = Observed(C::kMissing, 0, 0, false);
    struct Case {
        FileObservation file, backup;
        LoadSource source;
    } cases[] = {
        {icons, icons, LoadSource::kFile},
        {noIcons, icons, LoadSource::kFile},  // the user's own empty layout
        {Observed(C::kHoldsNothing, 1, 3, false), icons, LoadSource::kBackup},
        {Observed(C::kUnreadable, 1, 0, false), icons, LoadSource::kBackup},
        {missing, icons, LoadSource::kBackup},
        {missing, noIcons, LoadSource::kFile},
        {Observed(C::kHoldsNothing, 1, 3, false), Observed(C::kHoldsNothing, 1, 3, false),
         LoadSource::kFile},
        {missing, missing, LoadSource::kFile},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseLoadSource(c.file, c.backup), c.source);
    }
}

// The world: the file on disk, its backup, the conflict copies and the
// plugin. Versions are numbers; the plugin's own versions are negative.
enum Event {
    kTick,           // a second passes: a look, then the autosave when due
    kUserChange,     // the plugin's copy changes
    kEdit,           // an editor writes new bytes with a new stamp
    kEditSameStamp,  // ... keeping the size and the write time
    kEmpty,          // the file is emptied (or deleted: both hold nothing)
    kLockToggle,     // another program holds the file without sharing, or lets go
    kBusyToggle,     // a drag, a menu command or a dialog starts or ends
    kUnload,
    kEventCount,
};

constexpr int kNothing = 0;  // a version that holds no settings
constexpr int kNoIcons = 3;  // a version with settings but no icon

struct Disk {
    int version;  // kNothing: empty
    uint64_t stamp;
    bool locked;
};

struct World {
    Disk file;
    int backup;  // kNothing: none
    std::vector<int> conflicts;
    int pluginVersion;
    bool pending;
    bool busy;
    uint64_t now;
    int nextEdit;
    int nextOwn;
    uint64_t nextStamp;
    std::vector<int> readVersions;  // versions the plugin loaded (or wrote)
    int stableLooks;                // looks that saw the file's current stamp
    bool goneWhileRunning;          // the file held settings and holds nothing now
    uint64_t goneSince;
    SyncState state;
    bool ended;
};

bool HoldsIcons(int version) { return version != kNothing && version != kNoIcons; }

bool Contains(const std::vector<int>& versions, int version) {
    for (int v : versions) {
        if (v == version) return true;
    }
    return false;
}

FileObservation Observe(const Disk& disk) {
    if (disk.locked) return Observed(FileCondition::kUnreadable, disk.stamp, 0, false);
    if (disk.version == kNothing) return Observed(FileCondition::kHoldsNothing, disk.stamp, 0, false);
    return Observed(FileCondition::kHoldsSettings, disk.stamp, static_cast<uint64_t>(disk.version + 1000),
                    HoldsIcons(disk.version));
}

// Versions the plugin made for the user may go to the backup; loaded versions
// with icons may too.
bool MayBeBackup(const World& world, int version) {
    return version < 0 || (HoldsIcons(version) && Contains(world.readVersions, version));
}

void ChangeDisk(World& world, int version) {
    world.file.version = version;
    world.file.stamp = world.nextStamp++;
    world.stableLooks = 0;
}

void Carry(World& world, SyncDecision decision, SyncEvent event) {
    switch (decision.action) {
        case SyncAction::kNothing:
        case SyncAction::kWait:
            return;
        case SyncAction::kRememberStamp:
            ASSERT_TRUE(Contains(world.readVersions, world.file.version) || world.file.version < 0);
            NoteStampOnly(world.state, Observe(world.file));
            return;
        case SyncAction::kWrite: {
            const FileObservation before = Observe(world.file);
            // 1: only bytes the plugin read, or nothing, are written over; 2: never
            // a file that cannot be read.
            ASSERT_NE(before.condition, FileCondition::kUnreadable);
            ASSERT_TRUE(world.file.version == kNothing ||
                        Contains(world.readVersions, world.file.version))
                << "wrote over version " << world.file.version;
            // 4: a file gone while running is written back after kGoneHoldMs.
            if (world.file.version == kNothing && world.goneWhileRunning && event != SyncEvent::kUnload) {
                ASSERT_GE(world.now - world.goneSince, kGoneHoldMs);
            }
            if (decision.replaceBackup) {
                ASSERT_TRUE(MayBeBackup(world, world.file.version)) << world.file.version;
                world.backup = world.file.version;
            }
            ChangeDisk(world, world.pluginVersion);
            world.goneWhileRunning = false;
            world.readVersions.push_back(world.pluginVersion);
            world.pending = false;
            NoteWritten(world.state, Observe(world.file));
            return;
        }
        case SyncAction::kKeepConflict:
        case SyncAction::kKeepConflictThenLoad:
            world.conflicts.push_back(world.pluginVersion);
            if (decision.action == SyncAction::kKeepConflict) return;
            world.pending = false;
            [[fallthrough]];
        case SyncAction::kLoad:
            // 7: unsaved changes are kept before a load replaces them.
            ASSERT_TRUE(!world.pending || Contains(world.conflicts, world.pluginVersion));
            // 5: the stamp held, and nothing was under way.
            ASSERT_GT(world.stableLooks, kSettleLooks);
            ASSERT_FALSE(world.busy);
            ASSERT_FALSE(world.file.locked);
            world.pluginVersion = world.file.version;
            world.pending = false;
            world.readVersions.push_back(world.file.version);
            NoteLoaded(world.state, Observe(world.file), LoadSource::kFile);
            return;
    }
}

SyncInput InputFor(const World& world, SyncEvent event) {
    return SyncInput{event, Observe(world.file), world.pending, world.busy, world.now};
}

void Apply(World& world, Event event) {
    switch (event) {
        case kTick:
            world.now += 1000;
            ++world.stableLooks;
            Carry(world, DecideSync(world.state, InputFor(world, SyncEvent::kLook)), SyncEvent::kLook);
            if (world.pending) {
                Carry(world, DecideSync(world.state, InputFor(world, SyncEvent::kSaveDue)),
                      SyncEvent::kSaveDue);
            }
            return;
        case kUserChange:
            world.pluginVersion = -(world.nextOwn++);
            world.pending = true;
            return;
        case kEdit:
            ChangeDisk(world, world.nextEdit++);
            world.goneWhileRunning = false;
            return;
        case kEditSameStamp:
            world.file.version = world.nextEdit++;
            world.goneWhileRunning = false;
            return;
        case kEmpty:
            if (world.file.version != kNothing) {
                world.goneWhileRunning = true;
                world.goneSince = world.now;
            }
            ChangeDisk(world, kNothing);
            return;
        case kLockToggle:
            world.file.locked = !world.file.locked;
            return;
        case kBusyToggle:
            world.busy = !world.busy;
            return;
        case kUnload: {
            const bool pending = world.pending;
            const int own = world.pluginVersion;
            Carry(world, DecideSync(world.state, InputFor(world, SyncEvent::kUnload)), SyncEvent::kUnload);
            // Nothing the user changed is lost at the end: on disk or kept beside it.
            if (pending) {
                ASSERT_TRUE(world.file.version == own || Contains(world.conflicts, own));
            }
            world.ended = true;
            return;
        }
        case kEventCount:
            return;
    }
}

long g_steps = 0;

void Explore(const World& world, int depth) {
    if (depth == 0 || world.ended) return;
    for (int event = 0; event < kEventCount; ++event) {
        World next = world;
        Apply(next, static_cast<Event>(event));
        ++g_steps;
        if (testing::Test::HasFatalFailure()) {
            ADD_FAILURE() << "after event " << event << " at depth " << depth;
            return;
        }
        Explore(next, depth - 1);
        if (testing::Test::HasFatalFailure()) return;
    }
}

World StartWorld(int fileVersion, bool fileLocked, int backup) {
    World world{};
    world.file = Disk{fileVersion, 1, fileLocked};
    world.backup = backup;
    world.nextEdit = 10;
    world.nextOwn = 1;
    world.nextStamp = 2;
    const FileObservation file = Observe(world.file);
    const FileObservation backupLook =
        backup == kNothing ? Observed(FileCondition::kMissing, 0, 0, false)
                           : Observed(FileCondition::kHoldsSettings, 1, static_cast<uint64_t>(backup + 1000),
                                      HoldsIcons(backup));
    const LoadSource source = ChooseLoadSource(file, backupLook);
    world.pluginVersion = source == LoadSource::kBackup ? backup : fileVersion;
    if (source == LoadSource::kFile && !fileLocked) world.readVersions.push_back(fileVersion);
    if (source == LoadSource::kBackup) world.readVersions.push_back(backup);
    world.state = StartedState(file, source);
    return world;
}

TEST(SettingsSync, EverySequenceOfEightEventsKeepsTheInvariants) {
    struct Start {
        const char* name;
        int file;
        bool locked;
        int backup;
    } starts[] = {
        {"a file and a backup", 1, false, 2},
        {"an empty file beside a backup", kNothing, false, 2},
        {"a file held by another program beside a backup", 1, true, 2},
        {"a file without a backup", 1, false, kNothing},
        {"a file without icons beside a backup", kNoIcons, false, 2},
        {"no file at all", kNothing, false, kNothing},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        g_steps = 0;
        Explore(StartWorld(start.file, start.locked, start.backup), 8);
        if (HasFatalFailure()) return;
        EXPECT_GT(g_steps, 1000000);
    }
}

// Sequences worth reading on their own, with the decision each ends in.
TEST(SettingsSync, TheCasesThatLostFilesBefore) {
    // An editor truncates, then writes a moment later, while a change is pending:
    // the empty file is not written over at the first looks.
    World world = StartWorld(1, false, 2);
    Apply(world, kUserChange);
    Apply(world, kEmpty);
    for (int i = 0; i < 3; ++i) Apply(world, kTick);
    EXPECT_EQ(world.file.version, kNothing);
    Apply(world, kEdit);
    for (int i = 0; i < 3; ++i) Apply(world, kTick);
    EXPECT_EQ(world.pluginVersion, world.nextEdit - 1);  // the editor's bytes loaded
    ASSERT_EQ(world.conflicts.size(), 1u);               // and the change kept beside them
    EXPECT_EQ(world.conflicts[0], -1);

    // An edit that keeps the stamp still wins over the unload's save.
    world = StartWorld(1, false, 2);
    Apply(world, kEditSameStamp);
    Apply(world, kUnload);
    EXPECT_EQ(world.file.version, world.nextEdit - 1);

    // An empty file beside a good backup: the backup loads and nothing is
    // written at the end unless the user changed something.
    world = StartWorld(kNothing, false, 2);
    EXPECT_EQ(world.pluginVersion, 2);
    Apply(world, kUnload);
    EXPECT_EQ(world.file.version, kNothing);
    EXPECT_EQ(world.backup, 2);
    world = StartWorld(kNothing, false, 2);
    Apply(world, kUserChange);
    Apply(world, kTick);
    EXPECT_EQ(world.file.version, -1);
    EXPECT_EQ(world.backup, 2);  // the empty file never became the backup

    // A file held without sharing at the start: never written over.
    world = StartWorld(1, true, 2);
    Apply(world, kUserChange);
    Apply(world, kUnload);
    EXPECT_EQ(world.file.version, 1);
    EXPECT_EQ(world.conflicts, std::vector<int>{-1});
}

}  // namespace
