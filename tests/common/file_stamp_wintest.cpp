// The file stamp as the system reports it: the attribute query and an open
// handle's information give the same stamp, a change of size or write time
// gives another, and a file that is not there gives the stamp of none.
#include "common/file_stamp_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "support/fake_host.h"

namespace {

FileStamp StampOfOpenFile(const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    BY_HANDLE_FILE_INFORMATION information{};
    EXPECT_TRUE(GetFileInformationByHandle(file, &information));
    CloseHandle(file);
    return FileStampOf(information);
}

void SetWriteTime(const std::string& path, uint64_t time) {
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const FILETIME written{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &written));
    CloseHandle(file);
}

TEST(FileStamp, TheAttributeQueryAndTheOpenHandleAgree) {
    TempFolder folder;
    const std::string path = folder.File("a.txt");
    WriteTextFile(path, "twelve bytes");
    SetWriteTime(path, 0x01D9000012345678ull);

    const FileStamp read = ReadFileStamp(path.c_str());
    EXPECT_TRUE(read.present);
    EXPECT_EQ(read.size, 12u);
    EXPECT_EQ(read.writeTime, 0x01D9000012345678ull);
    EXPECT_EQ(read, StampOfOpenFile(path));
}

TEST(FileStamp, ASizeOrWriteTimeOfItsOwnIsAnotherStamp) {
    TempFolder folder;
    const std::string path = folder.File("a.txt");
    WriteTextFile(path, "abc");
    SetWriteTime(path, 0x01D9000012345678ull);
    const FileStamp first = ReadFileStamp(path.c_str());

    SetWriteTime(path, 0x01D9000012345679ull);  // 100 ns later
    const FileStamp later = ReadFileStamp(path.c_str());
    EXPECT_NE(later, first);

    WriteTextFile(path, "abcd");
    SetWriteTime(path, 0x01D9000012345678ull);  // the first time again, one byte more
    const FileStamp longer = ReadFileStamp(path.c_str());
    EXPECT_NE(longer, first);
    EXPECT_EQ(longer.size, 4u);
}

TEST(FileStamp, NoFileGivesTheStampOfNone) {
    TempFolder folder;
    for (const char* path : {static_cast<const char*>(nullptr), "", "Z:\\no\\such\\folder\\file.txt"}) {
        SCOPED_TRACE(path ? path : "(null)");
        const FileStamp read = ReadFileStamp(path);
        EXPECT_FALSE(read.present);
        EXPECT_EQ(read, FileStamp{});
    }
    EXPECT_FALSE(ReadFileStamp(folder.File("missing.txt").c_str()).present);
}

}  // namespace
