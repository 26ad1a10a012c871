// The readers ask a file's stamp once per turn of the shell when the shell
// asks for it, and at every read otherwise.
#include "rc_store.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Counts the stamp questions per file; the stamp itself is the test's to set.
std::map<std::string, int> g_stampChecks;
uint64_t g_stamp = 1;
bool CountedStamp(const char* file, uint64_t* stamp, uint64_t* size) {
    ++g_stampChecks[file];
    std::FILE* opened = std::fopen(file, "rb");
    if (!opened) return false;
    std::fclose(opened);
    *stamp = g_stamp;
    *size = 0;
    return true;
}

class RcTurns : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string base = "/tmp/korvane-rc-turns-" + std::to_string(getpid());
        first_ = base + "-a.rc";
        second_ = base + "-b.rc";
        RcClearCache();
        RcSetFileStampFunction(CountedStamp);
        g_stampChecks.clear();
        g_stamp = 1;
    }
    void TearDown() override {
        std::remove(first_.c_str());
        std::remove(second_.c_str());
        RcCheckStampsOncePerTurn(false);
        RcSetFileStampFunction(nullptr);
        RcClearCache();
    }
    static void Write(const std::string& path, const std::string& text) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    // An edit the stamp shows.
    static void Edit(const std::string& path, const std::string& text) {
        Write(path, text);
        ++g_stamp;
    }
    static std::string Read(const std::string& path, const char* key) {
        return RcReadString(path.c_str(), key, "<default>");
    }

    std::string first_, second_;
};

TEST_F(RcTurns, EachFileIsCheckedOncePerTurnWhateverTheNumberOfKeys) {
    Write(first_, "a: 1\nb: 2\nc: 3\n");
    Write(second_, "d: 4\n");
    RcCheckStampsOncePerTurn(true);
    for (int turn = 1; turn <= 3; ++turn) {
        SCOPED_TRACE(turn);
        RcNewTurn();
        for (int repeat = 0; repeat < 10; ++repeat) {
            EXPECT_EQ(Read(first_, "a:"), "1");
            EXPECT_EQ(Read(first_, "c:"), "3");
            EXPECT_EQ(Read(first_, "missing:"), "<default>");
            EXPECT_EQ(Read(second_, "d:"), "4");
        }
        EXPECT_EQ(g_stampChecks[first_], turn);
        EXPECT_EQ(g_stampChecks[second_], turn);
    }
}

TEST_F(RcTurns, AnEditIsSeenInTheNextTurn) {
    Write(first_, "size: 32\n");
    RcCheckStampsOncePerTurn(true);
    EXPECT_EQ(Read(first_, "size:"), "32");
    const unsigned parsed = RcParseCount();

    Edit(first_, "size: 48\n");
    EXPECT_EQ(Read(first_, "size:"), "32");  // the same turn: not asked again
    RcNewTurn();
    EXPECT_EQ(Read(first_, "size:"), "48");
    EXPECT_EQ(RcParseCount(), parsed + 1);

    RcNewTurn();  // unchanged: asked, not parsed again
    EXPECT_EQ(Read(first_, "size:"), "48");
    EXPECT_EQ(RcParseCount(), parsed + 1);

    std::remove(first_.c_str());
    ++g_stamp;
    RcNewTurn();
    EXPECT_EQ(Read(first_, "size:"), "<default>");
    Write(first_, "size: 64\n");
    RcNewTurn();  // a file that appears is seen as well
    EXPECT_EQ(Read(first_, "size:"), "64");
}

TEST_F(RcTurns, WithoutTurnsEveryReadAsksTheStamp) {
    Write(first_, "size: 32\n");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Read(first_, "size:"), "32");
    EXPECT_EQ(g_stampChecks[first_], 5);
    Edit(first_, "size: 48\n");
    EXPECT_EQ(Read(first_, "size:"), "48");

    // Turned on and off again: back to a question per read.
    RcCheckStampsOncePerTurn(true);
    RcCheckStampsOncePerTurn(false);
    Edit(first_, "size: 16\n");
    EXPECT_EQ(Read(first_, "size:"), "16");
}

}  // namespace
