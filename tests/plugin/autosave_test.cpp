#include "plugin/autosave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const FileStamp kMissing{false, 0, 0};
const FileStamp kSaved{true, 1000, 500};
const FileStamp kEmptied{true, 2000, 0};
const FileStamp kHalfWritten{true, 3000, 200};
const FileStamp kWhole{true, 3001, 520};

// The watch over a sequence of checks: what each one says.
TEST(StampWatch, ANewStampIsLoadedOnlyOnceItHasHeldForOneCheck) {
    struct Case {
        const char* name;
        std::vector<FileStamp> seen;
        std::vector<StampCheck> said;
    } cases[] = {
        {"as the plugin left it", {kSaved, kSaved}, {StampCheck::kKnown, StampCheck::kKnown}},
        {"an edit, held", {kWhole, kWhole, kWhole},
         {StampCheck::kSettling, StampCheck::kLoad, StampCheck::kKnown}},
        // After the load the plugin remembers the stamp; here it does not, so
        // the same stamp starts to settle again.
        {"an editor writing in two steps",
         {kHalfWritten, kWhole, kWhole},
         {StampCheck::kSettling, StampCheck::kSettling, StampCheck::kLoad}},
        {"deleted, then back as it was", {kMissing, kMissing, kSaved},
         {StampCheck::kNothing, StampCheck::kNothing, StampCheck::kKnown}},
        {"emptied, then written whole", {kEmptied, kEmptied, kWhole, kWhole},
         {StampCheck::kNothing, StampCheck::kNothing, StampCheck::kSettling, StampCheck::kLoad}},
        {"an edit seen once, then undone", {kWhole, kSaved, kWhole},
         {StampCheck::kSettling, StampCheck::kKnown, StampCheck::kSettling}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StampWatch watch{};
        RememberStamp(watch, kSaved);
        ASSERT_EQ(c.seen.size(), c.said.size());
        for (std::size_t i = 0; i < c.seen.size(); ++i) {
            SCOPED_TRACE(i);
            const StampCheck said = CheckStamp(watch, c.seen[i]);
            EXPECT_EQ(said, c.said[i]);
            if (said == StampCheck::kLoad) RememberStamp(watch, c.seen[i]);
        }
    }
}

TEST(StampWatch, AFileThatAppearsWhereThereWasNoneIsLoaded) {
    StampWatch watch{};
    RememberStamp(watch, kMissing);
    EXPECT_EQ(CheckStamp(watch, kMissing), StampCheck::kKnown);
    EXPECT_EQ(CheckStamp(watch, kWhole), StampCheck::kSettling);
    EXPECT_EQ(CheckStamp(watch, kWhole), StampCheck::kLoad);
}

TEST(ChooseSave, AnEditOnDiskWinsAndAVanishedFileIsWrittenAgain) {
    struct Case {
        const char* name;
        FileStamp known, current;
        bool bytesChanged;
        SaveChoice expected;
    } cases[] = {
        {"nothing changed", kSaved, kSaved, false, SaveChoice::kNothing},
        {"a change", kSaved, kSaved, true, SaveChoice::kWrite},
        {"edited on disk, nothing changed here", kSaved, kWhole, false, SaveChoice::kEditWins},
        {"edited on disk and a change here", kSaved, kWhole, true, SaveChoice::kEditWins},
        {"deleted while running", kSaved, kMissing, false, SaveChoice::kWrite},
        {"emptied while running", kSaved, kEmptied, false, SaveChoice::kWrite},
        {"no file yet", kMissing, kMissing, false, SaveChoice::kWrite},
        {"a file made where there was none", kMissing, kWhole, true, SaveChoice::kEditWins},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseSave(c.known, c.current, c.bytesChanged), c.expected);
    }
}

TEST(DigestOf, TellsFilesApartThatDifferInOneByteOrInLength) {
    const std::string file = "quillet.icon1.x: 100\r\nquillet.icon1.y: 120\r\n";
    std::string moved = file;
    moved[18] = '1';
    EXPECT_EQ(DigestOf(file), DigestOf(std::string(file)));
    EXPECT_NE(DigestOf(file), DigestOf(moved));
    EXPECT_NE(DigestOf(file), DigestOf(file + "\r\n"));
    EXPECT_NE(DigestOf(""), DigestOf(std::string(1, '\0')));
}

TEST(VerbMaySaveChange, OnlyVerbsThatChangeNothingStoredAreLeftOut) {
    for (Verb verb : {Verb::kNone, Verb::kAbout, Verb::kCdromOpen, Verb::kRc}) {
        EXPECT_FALSE(VerbMaySaveChange(verb)) << static_cast<int>(verb);
    }
    for (Verb verb : {Verb::kAlpha, Verb::kAddIcon, Verb::kDelIcon, Verb::kSize, Verb::kToggle,
                      Verb::kSet, Verb::kCap, Verb::kCapColor, Verb::kClear, Verb::kSnapIcons}) {
        EXPECT_TRUE(VerbMaySaveChange(verb)) << static_cast<int>(verb);
    }
}

}  // namespace
