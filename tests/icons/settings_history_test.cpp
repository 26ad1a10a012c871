// The settings file's history without files: version names that sort by time,
// the versions a full folder lets go, and where undo and redo step to.
#include "icons/settings_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A date that fails to convert records a test failure but does not stop the caller, because
// ASSERT_TRUE returns without a value and so compiles only in void functions. The returned time is
// then meaningless, so pass only dates between 1970 and 9999 that exist in the calendar.
VersionTime At(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    VersionTime time = 0;
    EXPECT_TRUE(VersionTimeOf(CalendarTime{year, month, day, hour, minute, second, millisecond}, time));
    return time;
}

// Each row goes from calendar to time to name and back to the same time, so a change to the format
// must be made in both the writer and the parser. The rows sit where calendar arithmetic slips:
// the first representable millisecond, a leap day, 1 March 2100 (2100 has no 29 February, so it
// follows the 28th) and the last millisecond of year 9999.
TEST(VersionFileName, NamesTheFileAndTheTimeToTheMillisecond) {
    struct Case {
        CalendarTime calendar;
        const char* name;
    } cases[] = {
        {{2026, 12, 25, 1, 41, 28, 123}, "quillet.rc.20261225-014128-123"},
        {{1970, 1, 1, 0, 0, 0, 0}, "quillet.rc.19700101-000000-000"},
        {{2028, 2, 29, 23, 59, 59, 999}, "quillet.rc.20280229-235959-999"},
        {{2100, 3, 1, 12, 0, 0, 7}, "quillet.rc.21000301-120000-007"},
        {{9999, 12, 31, 23, 59, 59, 999}, "quillet.rc.99991231-235959-999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VersionTime time = 0;
        ASSERT_TRUE(VersionTimeOf(c.calendar, time));
        EXPECT_EQ(VersionFileName("quillet.rc", time), c.name);
        VersionTime parsed = 0;
        ASSERT_TRUE(ParseVersionFileName("quillet.rc", c.name, parsed));
        EXPECT_EQ(parsed, time);
    }
}

// Each row breaks one field just past its range, so that a check dropped for one field shows up
// alone. 2027 is no leap year, and 2100 is none either, since a century year must divide by 400.
// April has 30 days, and a millisecond runs from 0 to 999.
TEST(VersionFileName, RefusesCalendarTimesOutOfRange) {
    const CalendarTime refused[] = {
        {1969, 12, 31, 23, 59, 59, 999}, {10000, 1, 1, 0, 0, 0, 0}, {2027, 2, 29, 0, 0, 0, 0},
        {2100, 2, 29, 0, 0, 0, 0},       {2026, 13, 1, 0, 0, 0, 0},  {2026, 4, 31, 0, 0, 0, 0},
        {2026, 1, 1, 24, 0, 0, 0},       {2026, 1, 1, 0, 60, 0, 0},  {2026, 1, 1, 0, 0, 60, 0},
        {2026, 1, 1, 0, 0, 0, 1000},     {2026, 0, 1, 0, 0, 0, 0},   {2026, 1, 0, 0, 0, 0, 0},
    };
    for (const CalendarTime& c : refused) {
        VersionTime time = 0;
        EXPECT_FALSE(VersionTimeOf(c, time)) << c.year << "-" << c.month << "-" << c.day << " " << c.hour
                                             << ":" << c.minute << ":" << c.second << "." << c.millisecond;
    }
}

// Fields of fixed width with leading zeros, largest unit first, make plain text order equal time
// order. The neighbours differ by a millisecond, a second, some days and then a year, so carries
// such as 28.124 to 29.000 and 2026-12-31 to 2027-01-01 are covered.
TEST(VersionFileName, NamesSortAsTheirTimes) {
    const VersionTime times[] = {At(2026, 12, 25, 1, 41, 28, 123), At(2026, 12, 25, 1, 41, 28, 124),
                                 At(2026, 12, 25, 1, 41, 29, 0),   At(2026, 12, 31, 23, 59, 59, 999),
                                 At(2027, 1, 1, 0, 0, 0, 0),       At(2099, 1, 1, 0, 0, 0, 0)};
    for (std::size_t i = 1; i < std::size(times); ++i) {
        EXPECT_LT(times[i - 1], times[i]);
        EXPECT_LT(VersionFileName("quillet.rc", times[i - 1]), VersionFileName("quillet.rc", times[i]));
    }
}

// The base name matches without regard to case, but the rest must have exactly the shape of eight
// digits, six digits and three digits with their separators. Text of the right shape still fails
// when it is no calendar time, such as day 32 or hour 25. An empty base is refused too, so a name
// that starts with the dot is not taken for a version.
TEST(ParseVersionFileName, TakesOnlyVersionsOfTheFile) {
    struct Case {
        const char* base;
        const char* name;
        bool version;
    } cases[] = {
        {"quillet.rc", "quillet.rc.20261225-014128-123", true},
        {"quillet.rc", "QUILLET.RC.20261225-014128-123", true},
        {"quIllet.rc", "quillet.rc.20261225-014128-123", true},
        {"quilletrc", "quilletrc.20261225-014128-123", true},
        {"quilletrc", "quillet.rc.20261225-014128-123", false},
        {"quillet.rc", "quillet.rc", false},
        {"quillet.rc", "quillet.rc.bak", false},
        {"quillet.rc", "quillet.rc.20261225-014128-12", false},
        {"quillet.rc", "quillet.rc.20261225-014128-1234", false},
        {"quillet.rc", "quillet.rc.20261225-014128-123.tmp", false},
        {"quillet.rc", "quillet.rc.20261225_014128-123", false},
        {"quillet.rc", "quillet.rc.2026122a-014128-123", false},
        {"quillet.rc", "quillet.rc.20261232-014128-123", false},
        {"quillet.rc", "quillet.rc.20261225-254128-123", false},
        {"quillet.rc", "other.rc.20261225-014128-123", false},
        {"quillet.rc", "quillet.rcx20261225-014128-123", false},
        {"", ".20261225-014128-123", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " / " + c.name);
        VersionTime time = 0;
        EXPECT_EQ(ParseVersionFileName(c.base, c.name, time), c.version);
    }
}

// The rule is the clock's time if it lies after the newest version, otherwise the newest plus one.
// With the clock at 1000 and the newest at 5000 the result is 5001, so a new version still sorts
// last and overwrites no existing name.
TEST(NextVersionTime, StaysAfterTheNewestWhenTheClockDoesNot) {
    EXPECT_EQ(NextVersionTime(1000, false, 0), 1000u);
    EXPECT_EQ(NextVersionTime(1000, true, 999), 1000u);
    EXPECT_EQ(NextVersionTime(1000, true, 1000), 1001u);  // two saves in one millisecond
    EXPECT_EQ(NextVersionTime(1000, true, 5000), 5001u);  // the clock was set back
}

// The digest comes from the decimal text of the time, not from the byte count, so a test can
// choose any size for pruning and still tell versions apart by content. Both flags are set: the
// version holds settings and its digest is known.
HistoryVersion Version(VersionTime time, uint64_t bytes) {
    return HistoryVersion{time, bytes, true, true, DigestOf(std::to_string(time))};
}

// Times run from 1000 upward and the second half is reversed. A count of 5 gives 1000, 1001, 1004,
// 1003, 1002, which makes pruning fail if it trusts the order of its input.
std::vector<HistoryVersion> VersionsOfSize(std::size_t count, uint64_t bytes) {
    std::vector<HistoryVersion> versions;
    for (std::size_t i = 0; i < count; ++i) versions.push_back(Version(1000 + i, bytes));
    // The folder lists them in no particular order.
    std::reverse(versions.begin() + static_cast<long>(count / 2), versions.end());
    return versions;
}

// At 100 bytes each, even 45 versions take 4500 bytes, far below the byte limit, so the count
// alone decides. Of 21 versions the one at 1000 goes; of 45 the 25 from 1000 to 1024 go.
TEST(VersionsToPrune, KeepsTheNewestTwentyOfThem) {
    struct Case {
        std::size_t count;
        std::size_t pruned;
    } cases[] = {{0, 0}, {19, 0}, {20, 0}, {21, 1}, {45, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const std::vector<VersionTime> pruned = VersionsToPrune(VersionsOfSize(c.count, 100), kHistoryLimits);
        ASSERT_EQ(pruned.size(), c.pruned);
        // The oldest go, oldest first.
        for (std::size_t i = 0; i < pruned.size(); ++i) EXPECT_EQ(pruned[i], 1000 + i);
    }
}

TEST(VersionsToPrune, KeepsAtMostFiveMegabytes) {
    constexpr uint64_t kLimit = 5ull * 1024 * 1024;
    // Four versions: the three newest hold a quarter each, the oldest the rest
    // of the limit give or take a byte.
    struct Case {
        const char* name;
        int64_t oldestOverTheRest;
        std::size_t pruned;
    } cases[] = {{"just under", -1, 0}, {"at", 0, 0}, {"just over", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<HistoryVersion> versions = {Version(2, kLimit / 4), Version(3, kLimit / 4),
                                                Version(4, kLimit / 4)};
        // The limit is 5242880 bytes and a quarter is 1310720, so the oldest gets 1310719, 1310720
        // or 1310721 bytes. The -1 is converted to unsigned and wraps, which still yields the
        // right sum. A total equal to the limit is kept; one byte more drops the oldest, although
        // it was added last here.
        versions.push_back(Version(1, kLimit - 3 * (kLimit / 4) + c.oldestOverTheRest));
        const std::vector<VersionTime> pruned = VersionsToPrune(versions, kHistoryLimits);
        ASSERT_EQ(pruned.size(), c.pruned);
        if (c.pruned) EXPECT_EQ(pruned[0], 1u);
    }
}

// Sizes are summed from the newest back, and pruning does not skip a large version to save a small
// one behind it: version 1 would fit beside version 3 but goes along with version 2. The newest
// has no exemption either, so a lone version one byte over the limit is dropped, while one of
// exactly the limit stays.
TEST(VersionsToPrune, AVersionOverTheLimitGoesWithEveryOlderOne) {
    constexpr uint64_t kLimit = 5ull * 1024 * 1024;
    const std::vector<HistoryVersion> versions = {Version(1, 10), Version(2, kLimit + 1), Version(3, 10)};
    EXPECT_EQ(VersionsToPrune(versions, kHistoryLimits), (std::vector<VersionTime>{1, 2}));
    const std::vector<HistoryVersion> alone = {Version(7, kLimit + 1)};
    EXPECT_EQ(VersionsToPrune(alone, kHistoryLimits), (std::vector<VersionTime>{7}));
    const std::vector<HistoryVersion> whole = {Version(7, kLimit)};
    EXPECT_TRUE(VersionsToPrune(whole, kHistoryLimits).empty());
}

// Versions 10, 20, 30, 40 with the bytes "10" ... "40".
std::vector<HistoryVersion> FourVersions() {
    // The order is shuffled on purpose. Targets are indexes into this vector, so undoing to
    // version 40 returns 2, and a search by position instead of time would go wrong.
    return {Version(30, 1), Version(10, 1), Version(40, 1), Version(20, 1)};
}

// This must build the digest the same way as Version() does, or a file meant to equal a version
// would not match it.
BytesDigest BytesOf(VersionTime time) { return DigestOf(std::to_string(time)); }

HistoryPosition AtVersion(VersionTime time) { return HistoryPosition{true, time, BytesOf(time)}; }

// Turns a target index into its time, with 0 for the -1 that means no target. That works because
// no version in these tests has time 0.
VersionTime TimeAt(const std::vector<HistoryVersion>& versions, int index) {
    return index < 0 ? 0 : versions[static_cast<std::size_t>(index)].time;
}

// Undo goes to the newest version before the position, redo to the oldest one after it. From 25,
// which no version has, that gives 20 and 30. A position after the history has all versions before
// it and none to redo.
TEST(UndoRedoTargets, StepThroughTheVersionsByTime) {
    const std::vector<HistoryVersion> versions = FourVersions();
    const BytesDigest newer = DigestOf("the file now");
    struct Case {
        const char* name;
        HistoryPosition position;
        BytesDigest file;
        VersionTime undo, redo;  // 0: none
    } cases[] = {
        {"after the history", kPositionAfterHistory, newer, 40, 0},
        {"at the newest", AtVersion(40), BytesOf(40), 30, 0},
        {"in the middle", AtVersion(20), BytesOf(20), 10, 30},
        {"at the oldest", AtVersion(10), BytesOf(10), 0, 20},
        // The version the position names was pruned meanwhile: the steps go by time.
        {"between two", HistoryPosition{true, 25, DigestOf("25")}, DigestOf("25"), 20, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimeAt(versions, UndoTarget(versions, c.position, c.file)), c.undo);
        EXPECT_EQ(TimeAt(versions, RedoTarget(versions, c.position, c.file)), c.redo);
    }
    EXPECT_EQ(UndoTarget({}, kPositionAfterHistory, newer), -1);
    EXPECT_EQ(RedoTarget({}, AtVersion(10), newer), -1);
}

// Candidates are tried one after another away from the position until one holds settings and
// differs from the file. Undo from after the history passes over 40 (equal to the file) and 30
// (holds nothing) and lands on 20.
TEST(UndoRedoTargets, PassOverVersionsThatHoldNothingOrEqualTheFile) {
    std::vector<HistoryVersion> versions = FourVersions();
    for (HistoryVersion& version : versions) {
        if (version.time == 30) version.holdsSettings = false;  // an emptied file, or a stray one
    }
    // The file holds what version 40 holds: putting 40 in place changes nothing.
    EXPECT_EQ(TimeAt(versions, UndoTarget(versions, kPositionAfterHistory, BytesOf(40))), 20u);
    EXPECT_EQ(TimeAt(versions, UndoTarget(versions, AtVersion(40), BytesOf(40))), 20u);
    EXPECT_EQ(TimeAt(versions, RedoTarget(versions, AtVersion(20), BytesOf(20))), 40u);
    // Redo from 10 with the file equal to 20 (a hand edit back) goes past 20.
    EXPECT_EQ(TimeAt(versions, RedoTarget(versions, HistoryPosition{true, 10, BytesOf(20)}, BytesOf(20))),
              40u);
    // Without read bytes no digest is known, and nothing is passed over for it.
    for (HistoryVersion& version : versions) version.digestKnown = false;
    // The digests themselves still match here; it is the cleared flag that stops the comparison,
    // so 40 becomes a target again.
    EXPECT_EQ(TimeAt(versions, UndoTarget(versions, kPositionAfterHistory, BytesOf(40))), 40u);
    // Nothing that holds settings before the position: no undo.
    const std::vector<HistoryVersion> empty = {HistoryVersion{5, 0, false, true, DigestOf("")}};
    EXPECT_EQ(UndoTarget(empty, kPositionAfterHistory, BytesOf(40)), -1);
}

// True means the bytes about to be replaced already exist as a version, so no new one has to be
// written. That takes a position inside the history, a file that holds settings and a digest equal
// to the position's; each false row lacks one of these.
TEST(ReplacedIsKept, OnlyWhileTheFileHoldsTheVersionAtThePosition) {
    EXPECT_TRUE(ReplacedIsKept(AtVersion(20), FileCondition::kHoldsSettings, BytesOf(20)));
    EXPECT_FALSE(ReplacedIsKept(AtVersion(20), FileCondition::kHoldsSettings, DigestOf("a hand edit")));
    EXPECT_FALSE(ReplacedIsKept(AtVersion(20), FileCondition::kMissing, BytesOf(20)));
    EXPECT_FALSE(ReplacedIsKept(kPositionAfterHistory, FileCondition::kHoldsSettings, BytesDigest{0, 0}));
}

// The steps come back oldest first even though the input is shuffled. A position at 5, before the
// oldest version, has all four ahead of it.
TEST(RedoSteps, AreTheVersionsAfterThePosition) {
    const std::vector<HistoryVersion> versions = FourVersions();
    EXPECT_EQ(RedoSteps(versions, AtVersion(20)), (std::vector<VersionTime>{30, 40}));
    EXPECT_TRUE(RedoSteps(versions, AtVersion(40)).empty());
    EXPECT_EQ(RedoSteps(versions, AtVersion(5)), (std::vector<VersionTime>{10, 20, 30, 40}));
    EXPECT_TRUE(RedoSteps(versions, kPositionAfterHistory).empty());
}

// Three changes, three undos, two redos, then a new change: the walk a user
// makes, with the folder as the Win32 side keeps it.
TEST(UndoRedoTargets, AWalkBackAndForthAndANewChangeThatDropsTheRedoSteps) {
    std::vector<HistoryVersion> folder = {Version(1, 1), Version(2, 1), Version(3, 1)};  // A, B, C replaced
    HistoryPosition position = kPositionAfterHistory;
    BytesDigest file = DigestOf("D");
    // The first undo keeps the file it replaces (D) as the newest version.
    const int first = UndoTarget(folder, position, file);
    ASSERT_EQ(TimeAt(folder, first), 3u);
    EXPECT_FALSE(ReplacedIsKept(position, FileCondition::kHoldsSettings, file));
    // D exists in the file alone at this point, so it is stored as version 4 before version 3
    // takes its place. Without this step redo could not lead back to it.
    folder.push_back(HistoryVersion{4, 1, true, true, file});
    // Position and file must move together: ReplacedIsKept compares the two, and changing one
    // without the other would look like a hand edit.
    position = AtVersion(3);
    file = BytesOf(3);
    // These undos add nothing to the folder, because the file being replaced is already the
    // version at the position. That is why the redo loop below finds the same versions again.
    for (VersionTime expected : {2, 1}) {
        const int target = UndoTarget(folder, position, file);
        ASSERT_EQ(TimeAt(folder, target), expected);
        EXPECT_TRUE(ReplacedIsKept(position, FileCondition::kHoldsSettings, file));
        position = AtVersion(expected);
        file = BytesOf(expected);
    }
    EXPECT_EQ(UndoTarget(folder, position, file), -1);
    for (VersionTime expected : {2, 3}) {
        const int target = RedoTarget(folder, position, file);
        ASSERT_EQ(TimeAt(folder, target), expected);
        position = AtVersion(expected);
        file = BytesOf(expected);
    }
    // A change now: the replaced file is version 3, kept; D is the one redo step left.
    EXPECT_TRUE(ReplacedIsKept(position, FileCondition::kHoldsSettings, file));
    EXPECT_EQ(RedoSteps(folder, position), (std::vector<VersionTime>{4}));
}

}  // namespace
