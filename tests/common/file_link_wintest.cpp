// A second name for a file under Wine: a hard link on a file system that
// takes one, a flushed copy where it does not, and on every failure the new
// name left exactly as it was.
#include "common/file_link_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

// An empty file reads as an empty string, so a file that cannot be opened needs a text of its own
// for the comparisons to tell the two apart.
const wchar_t kMissing[] = L"<missing>";

// Every sharing flag is given, so the read does not itself fail because another handle has the
// file open with shared access. A failed open gives kMissing.
std::wstring ReadBytes(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kMissing;
    std::string bytes;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    // Each byte becomes one wchar_t, with no code page involved. That lets the tests compare with
    // wide literals, and it holds for the plain ASCII bytes they write.
    return std::wstring(bytes.begin(), bytes.end());
}

// CREATE_ALWAYS empties a file that is already there instead of making a new one. Written through
// one of two hard links, the bytes therefore change under both names, which is why tests delete
// the second name before they write.
bool WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool whole = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                       written == bytes.size();
    // CloseHandle stands first so that the handle is closed even when the write fell short; the
    // other way round, && would skip it.
    return CloseHandle(file) && whole;
}

// Access 0 asks for the file's information without reading its data. An existing file has at least
// one name, so 0 can stand for a file that could not be opened or queried.
DWORD LinkCount(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    return known ? info.nNumberOfLinks : 0;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Takes the place of CreateHardLinkW through g_createHardLink. Like the real call it sets the last
// error before returning FALSE, so a caller that looks at the code finds a reason for the refusal.
BOOL WINAPI RefuseLink(LPCWSTR, LPCWSTR, LPSECURITY_ATTRIBUTES) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

// A folder of its own per test, emptied and removed afterwards; the copy path
// is taken when a test asks for it.
class FileLink : public ::testing::Test {
protected:
    // The result of CreateDirectoryW is not checked, because a folder left by an earlier run makes
    // it fail. What counts is that the folder exists afterwards.
    void SetUp() override {
        wchar_t here[MAX_PATH];
        ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, here), 0u);
        folder_ = std::wstring(here) + L"\\file_link_test\\";
        CreateDirectoryW(folder_.c_str(), nullptr);
        ASSERT_TRUE(Exists(folder_));
    }
    void TearDown() override {
        // The pointer is a global that outlives the fixture. Without this reset a test that ended
        // with links refused would pass the refusal on to the next one.
        g_createHardLink = &::CreateHardLinkW;
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW((folder_ + L"*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = folder_ + found.cFileName;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveDirectoryW(name.c_str());
                } else {
                    // DeleteFileW refuses a read-only file, so the attributes are reset first.
                    SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(name.c_str());
                }
            } while (FindNextFileW(search, &found));
            // Closed before the folder is removed, since an open search keeps a handle on it.
            FindClose(search);
        }
        RemoveDirectoryW(folder_.c_str());
    }
    std::wstring In(const wchar_t* name) const { return folder_ + name; }
    static void RefuseLinks() { g_createHardLink = &RefuseLink; }

    std::wstring folder_;
};

// One of the two ways a second name can come about. Tests loop over both and expect the same bytes
// from each; the link count is what tells them apart.
struct Way {
    const char* label;
    bool linksRefused;
    DWORD linksAfter;  // names the bytes have once the second one is made
};
const Way kWays[] = {
    {"hard link", false, 2},
    {"copy where links are refused", true, 1},
};

TEST_F(FileLink, GivesTheNewNameTheBytesWhetherItWasFreeOrTaken) {
    for (const Way& way : kWays) {
        for (const bool taken : {false, true}) {
            SCOPED_TRACE(std::string(way.label) + (taken ? ", name taken" : ", name free"));
            // Set anew in each round, because the round before may have left the other function in
            // place.
            g_createHardLink = way.linksRefused ? &RefuseLink : &::CreateHardLinkW;
            const std::wstring existing = In(L"quillet.rc");
            const std::wstring second = In(L"quillet.rc.bak");
            ASSERT_TRUE(WriteBytes(existing, "quillet.icons: 1\r\n"));
            // After a round with hard links both names stand for one file. Were the second name
            // not deleted here, writing the older bytes to it would also overwrite the source, and
            // the test would compare the wrong bytes.
            DeleteFileW(second.c_str());
            if (taken) {
                // The old text is longer than the new one on purpose: a copy written over it
                // without cutting the file would leave a tail that ReadBytes shows.
                ASSERT_TRUE(WriteBytes(second, "older bytes, longer than the new ones\r\n"));
            }

            ASSERT_TRUE(LinkOrCopyFile(existing.c_str(), second.c_str()));
            EXPECT_EQ(ReadBytes(second), L"quillet.icons: 1\r\n");
            EXPECT_EQ(ReadBytes(existing), L"quillet.icons: 1\r\n");
            // This shows which way was taken: 2 means both names share one file, 1 means the
            // second name is a file of its own.
            EXPECT_EQ(LinkCount(second), way.linksAfter);
            EXPECT_FALSE(Exists(second + L"~"));
        }
    }
}

// What a save does: the second name is taken, then new bytes are moved over
// the first name; the second name still holds the bytes that were replaced.
TEST_F(FileLink, KeepsTheReplacedBytesWhenANewFileIsMovedOverTheOldName) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.label);
        g_createHardLink = way.linksRefused ? &RefuseLink : &::CreateHardLinkW;
        const std::wstring existing = In(L"quillet.rc");
        const std::wstring second = In(L"quillet.rc.bak.tmp");
        const std::wstring fresh = In(L"quillet.rc.tmp");
        DeleteFileW(second.c_str());
        ASSERT_TRUE(WriteBytes(existing, "the old file\r\n"));
        ASSERT_TRUE(WriteBytes(fresh, "the new file\r\n"));

        ASSERT_TRUE(LinkOrCopyFile(existing.c_str(), second.c_str()));
        // The move gives the first name to the fresh file and takes it from the old one. With a
        // hard link the old file goes from two names to one, and with a copy it had one from the
        // start, so both rounds expect a count of 1 for each name.
        ASSERT_TRUE(MoveFileExW(fresh.c_str(), existing.c_str(), MOVEFILE_REPLACE_EXISTING));
        EXPECT_EQ(ReadBytes(existing), L"the new file\r\n");
        EXPECT_EQ(ReadBytes(second), L"the old file\r\n");
        EXPECT_EQ(LinkCount(second), 1u);
        EXPECT_EQ(LinkCount(existing), 1u);
    }
}

// Each failure leaves the new name as it was: its old bytes, or no file.
TEST_F(FileLink, AFailureLeavesTheNewNameAsItWas) {
    // The flags describe the state before the call. In both cases with a held file links are
    // refused too, so that it is the copy that has to fail.
    struct Case {
        const char* label;
        bool existingPresent;
        bool existingHeld;    // open elsewhere without sharing: no copy can read it
        bool newNameTaken;
        bool linksRefused;
    };
    const Case cases[] = {
        {"no such file, name free", false, false, false, false},
        {"no such file, name taken", false, false, true, false},
        {"no such file, name taken, links refused", false, false, true, true},
        {"file held, links refused, name free", true, true, false, true},
        {"file held, links refused, name taken", true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        g_createHardLink = c.linksRefused ? &RefuseLink : &::CreateHardLinkW;
        const std::wstring existing = In(L"source.rc");
        const std::wstring second = In(L"second.rc");
        // Both names are cleared first, so a file left by the case before cannot pass for one this
        // case asked for.
        DeleteFileW(existing.c_str());
        DeleteFileW(second.c_str());
        if (c.existingPresent) {
            ASSERT_TRUE(WriteBytes(existing, "source bytes"));
        }
        if (c.newNameTaken) {
            ASSERT_TRUE(WriteBytes(second, "kept bytes"));
        }
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.existingHeld) {
            // Share mode 0 makes any later open for reading fail with a sharing violation for as
            // long as this handle is open.
            held = CreateFileW(existing.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }

        // A call that succeeds need not clear the last error. Setting it to success first means
        // that a code found afterwards was set during the call and is not an old one.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(LinkOrCopyFile(existing.c_str(), second.c_str()));
        EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
        // Closed after the error is read, since closing may change it, and before the next case,
        // whose DeleteFileW would fail on a file held without sharing.
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        EXPECT_EQ(ReadBytes(second), c.newNameTaken ? L"kept bytes" : kMissing);
        EXPECT_FALSE(Exists(second + L"~"));
    }
}

TEST_F(FileLink, ANewNameThatIsAFolderStaysAFolder) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.label);
        g_createHardLink = way.linksRefused ? &RefuseLink : &::CreateHardLinkW;
        const std::wstring existing = In(L"quillet.rc");
        const std::wstring folder = In(L"quillet.rc.bak");
        ASSERT_TRUE(WriteBytes(existing, "bytes"));
        // In the second round the folder is still there and this call fails, which does no harm: a
        // folder under that name is all the test needs.
        CreateDirectoryW(folder.c_str(), nullptr);

        EXPECT_FALSE(LinkOrCopyFile(existing.c_str(), folder.c_str()));
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
        EXPECT_FALSE(Exists(folder + L"~"));
        EXPECT_EQ(ReadBytes(existing), L"bytes");
    }
}

// A leftover under the side name from a call cut short does not stop the next.
TEST_F(FileLink, ALeftoverSideNameIsReplaced) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.label);
        g_createHardLink = way.linksRefused ? &RefuseLink : &::CreateHardLinkW;
        const std::wstring existing = In(L"quillet.rc");
        const std::wstring second = In(L"quillet.rc.bak");
        // Two names of one file from the case before would write each other.
        DeleteFileW(second.c_str());
        ASSERT_TRUE(WriteBytes(existing, "fresh"));
        ASSERT_TRUE(WriteBytes(second, "older"));
        // The side name is the new name with "~" added. With it taken beforehand, the call has to
        // replace the leftover and still leave nothing there.
        ASSERT_TRUE(WriteBytes(second + L"~", "leftover"));

        ASSERT_TRUE(LinkOrCopyFile(existing.c_str(), second.c_str()));
        EXPECT_EQ(ReadBytes(second), L"fresh");
        EXPECT_FALSE(Exists(second + L"~"));
    }
}

// A new name that is the file itself, or another of its names already, holds
// the bytes: nothing is made, whatever the file system takes.
TEST_F(FileLink, ANameOfTheSameFileKeepsItsBytes) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.label);
        g_createHardLink = &::CreateHardLinkW;
        const std::wstring existing = In(L"quillet.rc");
        const std::wstring second = In(L"second.rc");
        DeleteFileW(second.c_str());
        ASSERT_TRUE(WriteBytes(existing, "bytes"));
        // Made with the system call itself and not through g_createHardLink, so the round with
        // links refused also starts with two names for one file. The second name was deleted above
        // because CreateHardLinkW fails on a name that exists.
        ASSERT_TRUE(CreateHardLinkW(second.c_str(), existing.c_str(), nullptr));
        g_createHardLink = way.linksRefused ? &RefuseLink : &::CreateHardLinkW;

        EXPECT_TRUE(LinkOrCopyFile(existing.c_str(), existing.c_str()));
        EXPECT_TRUE(LinkOrCopyFile(existing.c_str(), second.c_str()));
        EXPECT_EQ(ReadBytes(existing), L"bytes");
        EXPECT_EQ(ReadBytes(second), L"bytes");
        // 2 in both rounds, unlike Way::linksAfter: a copy made over the second name would have
        // split the files and left 1.
        EXPECT_EQ(LinkCount(existing), 2u);
        EXPECT_FALSE(Exists(existing + L"~"));
        EXPECT_FALSE(Exists(second + L"~"));
    }
}

// The file is the source in two of the calls and the new name in the other two. Its bytes are
// checked at the end, as a refused call must not touch it in either part.
TEST_F(FileLink, RefusesAbsentOrEmptyNames) {
    const std::wstring existing = In(L"quillet.rc");
    ASSERT_TRUE(WriteBytes(existing, "bytes"));
    EXPECT_FALSE(LinkOrCopyFile(nullptr, existing.c_str()));
    EXPECT_FALSE(LinkOrCopyFile(existing.c_str(), nullptr));
    EXPECT_FALSE(LinkOrCopyFile(L"", existing.c_str()));
    EXPECT_FALSE(LinkOrCopyFile(existing.c_str(), L""));
    EXPECT_EQ(ReadBytes(existing), L"bytes");
}

}  // namespace
