// Saves under Wine that keep what the user set: values that come back the
// same after a save and a load, a missing settings file read from its backup,
// and settings paths up to the longest the path field holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/file_link_win.h"
#include "common/fixed_text.h"
#include "common/storable_text.h"
#include "common/win32_guards_win.h"
#include "icons/icon_set_win.h"
#include "icons/settings_win.h"
#include "rc_store.h"
#include "state/plugin_state.h"
#include "support/command_fixture.h"

namespace {

std::wstring Wide(const std::string& narrow) { return std::wstring(narrow.begin(), narrow.end()); }

// Files and folders past MAX_PATH need the wide functions and the prefix.
std::wstring Long(const std::string& path) { return L"\\\\?\\" + Wide(path); }

std::string ReadLongFile(const std::string& path) {
    HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

bool LongFileExists(const std::string& path) {
    return GetFileAttributesW(Long(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A chain of folders below a base, made and removed through the wide
// functions, whose last folder followed by "quillet.rc" is exactly `length`
// characters long.
struct CloseFind {
    bool operator()(HANDLE find) const { return FindClose(find) != 0; }
};

class DeepFolder {
public:
    DeepFolder(const std::string& base, std::size_t length) {
        std::string path = base;
        std::size_t remaining = length - std::string("quillet.rc").size() - base.size();
        while (remaining > 0) {
            std::size_t take = remaining < 101 ? remaining : 101;  // a name and its backslash
            if (remaining - take == 1) --take;                        // leave room for one more
            path += std::string(take - 1, static_cast<char>('a' + folders_.size())) + "\\";
            remaining -= take;
            if (!CreateDirectoryW(Long(path).c_str(), nullptr)) break;
            folders_.push_back(path);
        }
        path_ = path;
    }
    ~DeepFolder() {
        for (const char* name : {"quillet.rc", "quillet.rc.bak", "quillet.rc.tmp", "quillet.rc.bak.tmp"}) {
            DeleteFileW(Long(path_ + name).c_str());
        }
        // The versions the saves kept, and their folder.
        const std::wstring history = Long(path_ + "quillet-history\\");
        WIN32_FIND_DATAW found;
        {
            const Owned<HANDLE, CloseFind, InvalidHandleIsEmpty> find(
                FindFirstFileW((history + L"*").c_str(), &found));
            while (find) {
                DeleteFileW((history + found.cFileName).c_str());
                if (!FindNextFileW(find.Get(), &found)) break;
            }
        }
        RemoveDirectoryW(history.c_str());
        for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
            RemoveDirectoryW(Long(*folder).c_str());
        }
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    const std::string& path() const { return path_; }

private:
    std::vector<std::string> folders_;
    std::string path_;
};

// How many names a file's bytes have, and which bytes they are, as the system
// tells from an open handle; 0 when the file cannot be opened.
struct FileIdentity {
    DWORD links = 0;
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool SameBytesAs(const FileIdentity& other) const {
        return links > 0 && volume == other.volume && indexHigh == other.indexHigh &&
               indexLow == other.indexLow;
    }
};

// The newest version a save kept of the file, in "quillet-history" beside it;
// "" when there is none.
std::string NewestVersionOf(const std::string& file) {
    const std::string folder = file.substr(0, file.find_last_of('\\') + 1) + "quillet-history\\";
    const std::string base = file.substr(file.find_last_of('\\') + 1) + ".";
    std::string newest;
    WIN32_FIND_DATAA found;
    const Owned<HANDLE, CloseFind, InvalidHandleIsEmpty> find(
        FindFirstFileA((folder + base + "*").c_str(), &found));
    while (find) {
        if (std::string(found.cFileName) > newest) newest = found.cFileName;
        if (!FindNextFileA(find.Get(), &found)) break;
    }
    return newest.empty() ? std::string() : folder + newest;
}

FileIdentity IdentityOf(const std::string& path) {
    FileIdentity identity;
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return identity;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(file, &info)) {
        identity = {info.nNumberOfLinks, info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
    }
    CloseHandle(file);
    return identity;
}

BOOL WINAPI RefuseHardLink(LPCWSTR, LPCWSTR, LPSECURITY_ATTRIBUTES) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

// Opens the file and writes into it where it is, as an editor that keeps the
// file's identity does.
void OverwriteInPlace(const std::string& path, const std::string& bytes) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    EXPECT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
}

class SettingsSave : public CommandTest {
protected:
    // Reads the file again as "@Quillet RC Read" does.
    static void Reload() {
        DestroyIcons();
        RcClearCache();  // the file may have changed within the readers' time stamp
        LoadSettings();
    }

    // The icon loaded for one that was saved: the same in every field that
    // the file holds.
    static void ExpectSameIcon(const IconEntry& loaded, IconEntry saved) {
        saved.hwnd = loaded.hwnd;
        if (!saved.manageCdrom) saved.secondIcon.Clear();  // written only for a drive
        ExpectSameEntry(loaded, saved);
    }

    // Saves, loads what was saved and saves again. The icons loaded must be
    // the icons saved, field for field, and both saves the same bytes.
    static void ExpectSaveAndLoadKeepEverything() {
        const IconSet before = g_icons;
        ASSERT_TRUE(SaveSettings());
        const std::string first = ReadTextFile(SettingsFile());
        Reload();
        ASSERT_EQ(g_icons.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectSameIcon(g_icons[i], before[i]);
        }
        ASSERT_TRUE(SaveSettings());
        EXPECT_EQ(ReadTextFile(SettingsFile()), first);
    }
};

// The values a user can hand the plugin through "Cap", "Font" and "Arg", as
// the shell delivers them after "@Quillet Verb N ".
TEST_F(SettingsSave, TextsStoredByCommandsComeBackTheSame) {
    StartWithIcons(2);
    const std::string prefix = "@Quillet Cap 0 ";
    // The broadcast is cut to 4,095 characters, here right after a blank.
    const std::string cutAtBlank =
        std::string(4095 - prefix.size() - 1, 'x') + " and what the cut drops";
    struct Case {
        const char* name;
        std::string value;
        std::string stored;
    } cases[] = {
        {"trailing blank", "abc ", "abc"},
        {"trailing tab", "abc\t", "abc"},
        {"leading tab", "\tabc", "abc"},
        {"leading CR", "\rabc", "abc"},
        {"leading LF", "\nabc", "abc"},
        {"line breaks inside", "a\r\nb\rc\nd", "a  b c d"},
        {"line break at the end", "abc\r\n", "abc"},
        {"a comment sign", "# not a comment", "# not a comment"},
        {"colons", "key: value: more", "key: value: more"},
        {"bytes 0x80 to 0xFF", "\x80\xA0\xC9\xE9 \xFE\xFF", "\x80\xA0\xC9\xE9 \xFE\xFF"},
        {"blanks only", " \t \r\n", ""},
        {"empty", "", ""},
        {"cut after a blank", cutAtBlank, std::string(4095 - prefix.size() - 1, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* verb : {"Cap", "Font", "Arg"}) {
            Broadcast(std::string("@Quillet ") + verb + " 0 " + c.value);
        }
        EXPECT_EQ(std::string(g_icons[0].caption), c.stored);
        EXPECT_EQ(std::string(g_icons[0].captionFont), c.stored);
        EXPECT_EQ(std::string(g_icons[0].arguments), c.stored);
        ExpectSaveAndLoadKeepEverything();
        ASSERT_EQ(g_icons.size(), 2u);
    }
}

// A file written by hand or by an older build: what the readers give, cut to
// its field where it is too long, saves to a file that loads and saves again
// to the same bytes.
TEST_F(SettingsSave, TextsReadFromAFileSaveTheSameTwice) {
    const std::string path = "C:\\" + std::string(250, 'p');
    WriteSettings("quillet.icon1.cmd: " + path + "      tail\r\n"
                  "quillet.icon1.arguments: \t -a #1: \xE9\xFF \t\r\n"
                  "quillet.icon1.workingdir: " + path + "\\      x\r\n"
                  "quillet.icon1.caption: " + std::string(4094, 'c') + " cut away\r\n"
                  "quillet.icon1.captionfont: " + std::string(4093, 'f') + "\t\tcut\r\n"
                  "quillet.icon2.cmd: @Quillet About\r\n"
                  "quillet.icon2.caption:\t# \x80\xFF:\t\r\n"
                  "quillet.icon2.captionfont: \r\n");
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(g_icons.size(), 2u);
    EXPECT_EQ(std::string(g_icons[0].cmd), path);
    EXPECT_EQ(std::string(g_icons[0].arguments), "-a #1: \xE9\xFF");
    EXPECT_EQ(std::string(g_icons[0].workingdir), path + "\\");
    EXPECT_EQ(std::string(g_icons[0].caption), std::string(4094, 'c'));
    EXPECT_EQ(std::string(g_icons[0].captionFont), std::string(4093, 'f'));
    EXPECT_EQ(std::string(g_icons[1].caption), "# \x80\xFF:");
    EXPECT_EQ(std::string(g_icons[1].captionFont), "");
    ExpectSaveAndLoadKeepEverything();
}

TEST_F(SettingsSave, ADroppedPathIsStoredAsTheFileCarriesIt) {
    StartWithIcons(1);
    ASSERT_TRUE(AddIconForPath(" \tC:\\Drops\\a b.txt \t", 10, 10));
    ASSERT_EQ(g_icons.size(), 2u);
    EXPECT_STREQ(g_icons[1].cmd, "C:\\Drops\\a b.txt");
    EXPECT_STREQ(g_icons[1].workingdir, "C:\\Drops\\");
    // A name of blanks alone would give an empty command, which would end the
    // icons of the file at the next load.
    EXPECT_FALSE(AddIconForPath(" \t \r\n", 10, 10));
    EXPECT_EQ(g_icons.size(), 2u);
    ExpectSaveAndLoadKeepEverything();
}

// What a save cut short by the old way of replacing left: no settings file, a
// good backup, a partial new file and a partial copy.
TEST_F(SettingsSave, AMissingFileLoadsFromItsBackupAndTheNextSaveRestoresIt) {
    std::string backup;
    for (int number = 1; number <= 4; ++number) {
        const std::string key = "quillet.icon" + std::to_string(number) + ".";
        backup += key + "cmd: C:\\Tools\\app" + std::to_string(number) + ".exe\r\n" + key +
                  "caption: from the backup " + std::to_string(number) + "\r\n" + key + "x: " +
                  std::to_string(100 * number) + "\r\n";
    }
    const std::string file = SettingsFile();
    WriteTextFile(file + ".bak", backup);
    WriteTextFile(file + ".tmp", "quillet.icon1.cmd: C:\\Tools\\partial.exe\r\nquillet.icon1.cap");
    WriteTextFile(file + ".bak.tmp", backup.substr(0, backup.size() / 2));

    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(std::string(g_settings.settingsPath), file);
    ASSERT_EQ(g_icons.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::string(g_icons[i].caption), "from the backup " + std::to_string(i + 1));
        EXPECT_EQ(g_icons[i].x, 100 * (i + 1));
    }
    EXPECT_FALSE(FileExistsOnDisk(file + ".tmp"));
    EXPECT_FALSE(FileExistsOnDisk(file + ".bak.tmp"));
    EXPECT_FALSE(FileExistsOnDisk(file));  // nothing is written before a save

    // "AddIcon" reads the file that was loaded: after a delete, its fourth icon.
    Broadcast("@Quillet DelIcon 0");
    Broadcast("@Quillet AddIcon");
    ASSERT_EQ(g_icons.size(), 4u);
    EXPECT_STREQ(g_icons[3].cmd, "C:\\Tools\\app4.exe");

    Broadcast("@Quillet Cap 0 saved");
    ASSERT_TRUE(SaveSettings());
    const std::string saved = ReadTextFile(file);
    EXPECT_NE(saved.find("quillet.icon1.caption: saved\r\n"), std::string::npos);
    EXPECT_NE(saved.find("quillet.icon4.cmd: C:\\Tools\\app4.exe\r\n"), std::string::npos);
    EXPECT_EQ(ReadTextFile(file + ".bak"), backup);  // the old state is kept, not the empty one
    EXPECT_FALSE(FileExistsOnDisk(file + ".tmp"));
    EXPECT_FALSE(FileExistsOnDisk(file + ".bak.tmp"));

    // From now on the file is read, and the next save backs it up.
    Reload();
    ASSERT_EQ(g_icons.size(), 4u);
    EXPECT_STREQ(g_icons[0].caption, "saved");
    ASSERT_TRUE(SaveSettings());
    EXPECT_EQ(ReadTextFile(file + ".bak"), saved);
}

// Each save keeps the bytes of the file it replaces as the backup, whether
// the file system links the old file to the backup's name or it is copied;
// afterwards the backup shares nothing with the settings file, so that an
// edit of the one never shows in the other.
TEST_F(SettingsSave, TheBackupHoldsTheBytesOfTheFileEachSaveReplaces) {
    for (const bool linksRefused : {false, true}) {
        SCOPED_TRACE(linksRefused ? "copied" : "linked");
        g_createHardLink = linksRefused ? &RefuseHardLink : &::CreateHardLinkW;
        const std::string file = SettingsFile();
        DeleteFileA((file + ".bak").c_str());
        const std::string byHand =
            "quillet.icon1.cmd: C:\\Tools\\by-hand.exe\r\n# a comment only a hand writes\r\n";
        WriteSettings(byHand);
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(g_icons.size(), 1u);

        std::string previous = byHand;
        std::string backupBytes;
        for (const char* caption : {"first", "second", "third"}) {
            SCOPED_TRACE(caption);
            Broadcast(std::string("@Quillet Cap 0 ") + caption);
            ASSERT_TRUE(SaveSettings());
            const std::string saved = ReadTextFile(file);
            EXPECT_NE(saved.find(std::string("quillet.icon1.caption: ") + caption + "\r\n"), std::string::npos);
            EXPECT_EQ(ReadTextFile(file + ".bak"), previous);
            EXPECT_FALSE(FileExistsOnDisk(file + ".bak.tmp"));
            EXPECT_FALSE(FileExistsOnDisk(file + ".bak.tmp~"));
            const FileIdentity settings = IdentityOf(file);
            const FileIdentity backup = IdentityOf(file + ".bak");
            EXPECT_EQ(settings.links, 1u);
            // Linked, the replaced bytes have one more name: the version the
            // save kept in the history, and nothing beside the file.
            EXPECT_EQ(backup.links, linksRefused ? 1u : 2u);
            EXPECT_EQ(ReadTextFile(NewestVersionOf(file)), previous);
            EXPECT_EQ(IdentityOf(NewestVersionOf(file)).SameBytesAs(backup), !linksRefused);
            EXPECT_FALSE(backup.SameBytesAs(settings));
            backupBytes = previous;
            previous = saved;
        }
        OverwriteInPlace(file, "quillet.icon1.cmd: C:\\Tools\\edited.exe\r\n");
        EXPECT_EQ(ReadTextFile(file + ".bak"), backupBytes);
        Stop();
        DeleteFileA((file + ".bak").c_str());
        DeleteFileA((file + ".conflict").c_str());
    }
    g_createHardLink = &::CreateHardLinkW;
}

// What other programs try while a save holds the file it read: writers,
// renames and removals are refused, readers are not. What the save found
// is what it replaces.
struct HeldAttempt {
    const char* name;
    bool refused;
};
std::vector<HeldAttempt> g_heldAttempts;
std::string g_heldPath;

void TryToChangeTheHeldFile() {
    const std::string& path = g_heldPath;
    const std::string other = path + ".other";
    WriteTextFile(other, "quillet.icon1.cmd: C:\\Tools\\theirs.exe\r\n");
    const auto opened = [&](DWORD access, DWORD share, DWORD disposition) {
        HANDLE file = CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        if (access & GENERIC_WRITE) {
            DWORD written = 0;
            WriteFile(file, "x", 1, &written, nullptr);
        }
        CloseHandle(file);
        return true;
    };
    const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    g_heldAttempts = {
        {"opened for writing", !opened(GENERIC_WRITE, all, OPEN_EXISTING)},
        {"made anew", !opened(GENERIC_WRITE, all, CREATE_ALWAYS)},
        {"opened to append", !opened(FILE_APPEND_DATA, all, OPEN_EXISTING)},
        {"removed", !DeleteFileA(path.c_str())},
        {"renamed away", !MoveFileExA(path.c_str(), (path + ".moved").c_str(), 0)},
        {"replaced by a move", !MoveFileExA(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)},
        {"opened for reading", !opened(GENERIC_READ, all, OPEN_EXISTING)},
    };
    DeleteFileA(other.c_str());
    DeleteFileA((path + ".moved").c_str());
}

TEST_F(SettingsSave, WhileASaveHoldsTheFileOthersCanReadItButNotChangeIt) {
    const std::string file = SettingsFile();
    const std::string before = "quillet.icon1.cmd: C:\\Tools\\app.exe\r\nquillet.icon1.caption: before\r\n";
    WriteSettings(before);
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(g_icons.size(), 1u);
    Broadcast("@Quillet Cap 0 after");
    g_heldPath = file;
    g_whileSettingsFileHeld = TryToChangeTheHeldFile;
    const bool saved = SaveSettings();
    g_whileSettingsFileHeld = nullptr;
    ASSERT_TRUE(saved);
    ASSERT_EQ(g_heldAttempts.size(), 7u) << "the save never held the file";
    for (const HeldAttempt& attempt : g_heldAttempts) {
        SCOPED_TRACE(attempt.name);
        EXPECT_EQ(attempt.refused, std::string(attempt.name) != "opened for reading");
    }
    EXPECT_NE(ReadTextFile(file).find("quillet.icon1.caption: after\r\n"), std::string::npos);
    EXPECT_EQ(ReadTextFile(file + ".bak"), before);
    EXPECT_EQ(ReadTextFile(NewestVersionOf(file)), before);
    EXPECT_FALSE(FileExistsOnDisk(file + ".tmp"));
    EXPECT_FALSE(FileExistsOnDisk(file + ".bak.tmp"));
}

// The save holds the file only once its new file is written and flushed, the
// longest part of a save: an editor that writes the file meanwhile is not
// refused. Its bytes stop a save that expects the bytes the plugin read, and
// become the backup of a save asked for whatever the file holds.
bool g_editorWriteRefused = true;
std::string g_editorPath;
constexpr char kEditorBytes[] = "quillet.icon1.cmd: C:\\Tools\\theirs.exe\r\n";

void EditWhileTheNewFileIsWritten() {
    HANDLE file = CreateFileA(g_editorPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    g_editorWriteRefused = !WriteFile(file, kEditorBytes, sizeof kEditorBytes - 1, &written, nullptr);
    CloseHandle(file);
}

TEST_F(SettingsSave, AnEditorWritingTheFileWhileTheSaveWritesItsNewOneIsNotRefused) {
    const std::string file = SettingsFile();
    const std::string before = "quillet.icon1.cmd: C:\\Tools\\app.exe\r\nquillet.icon1.caption: before\r\n";
    const std::string oldBackup = "quillet.icon1.cmd: C:\\Tools\\the-old-backup.exe\r\n";
    for (const bool expectingWhatWasRead : {true, false}) {
        SCOPED_TRACE(expectingWhatWasRead ? "a save of what was read" : "a save whatever the file holds");
        WriteSettings(before);
        WriteTextFile(file + ".bak", oldBackup);
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(g_icons.size(), 1u);
        Broadcast("@Quillet Cap 0 mine");
        const std::string versionBefore = NewestVersionOf(file);
        const FileObservation read = ObserveFile(file.c_str());
        g_editorPath = file;
        g_editorWriteRefused = true;
        g_afterNewSettingsFileWritten = EditWhileTheNewFileIsWritten;
        const bool saved =
            expectingWhatWasRead
                ? WriteSettingsFileChecked(SettingsFileBytes(), read, true, ReplacedVersion::kKeep).outcome ==
                      WriteOutcome::kWritten
                : SaveSettings();
        g_afterNewSettingsFileWritten = nullptr;
        EXPECT_FALSE(g_editorWriteRefused);
        EXPECT_EQ(saved, !expectingWhatWasRead);
        if (expectingWhatWasRead) {
            EXPECT_EQ(ReadTextFile(file), kEditorBytes);
            EXPECT_EQ(ReadTextFile(file + ".bak"), oldBackup);
            EXPECT_EQ(NewestVersionOf(file), versionBefore);
        } else {
            EXPECT_NE(ReadTextFile(file).find("quillet.icon1.caption: mine\r\n"), std::string::npos);
            EXPECT_EQ(ReadTextFile(file + ".bak"), kEditorBytes);
            EXPECT_EQ(ReadTextFile(NewestVersionOf(file)), kEditorBytes);
        }
        EXPECT_FALSE(FileExistsOnDisk(file + ".tmp"));
        EXPECT_FALSE(FileExistsOnDisk(file + ".bak.tmp"));
        Stop();
        DeleteFileA((file + ".bak").c_str());
    }
}

// A change between the moment the save lets the file go and its move:
// nothing is replaced, and nothing the save made is left behind.
enum class LateChange { kRewrittenLonger, kRewrittenSameSize, kRemoved, kReplacedByAMove };
LateChange g_lateChange;
std::string g_latePath;

void ChangeTheFileLate() {
    const std::string& path = g_latePath;
    switch (g_lateChange) {
        case LateChange::kRewrittenLonger:
            WriteTextFile(path, "quillet.icon1.cmd: C:\\Tools\\theirs-and-longer.exe\r\n");
            break;
        case LateChange::kRewrittenSameSize: {
            std::string bytes = ReadTextFile(path);
            bytes[bytes.find("before")] = 'B';
            OverwriteInPlace(path, bytes);
            break;
        }
        case LateChange::kRemoved:
            DeleteFileA(path.c_str());
            break;
        case LateChange::kReplacedByAMove:
            WriteTextFile(path + ".theirs", "quillet.icon1.cmd: C:\\Tools\\theirs.exe\r\n");
            MoveFileExA((path + ".theirs").c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
            break;
    }
}

// The system's clock for file times moves in ticks: waits until a file
// written now gets a later time than the one given, so that a rewrite of the
// same size shows in the stamp.
bool WaitForALaterFileTime(const std::string& path, int budgetMs) {
    WIN32_FILE_ATTRIBUTE_DATA settings{}, probe{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &settings)) return false;
    const std::string probePath = path + ".clock";
    const DWORD start = GetTickCount();
    bool later = false;
    while (!later && GetTickCount() - start < static_cast<DWORD>(budgetMs)) {
        WriteTextFile(probePath, "tick");
        later = GetFileAttributesExA(probePath.c_str(), GetFileExInfoStandard, &probe) &&
                CompareFileTime(&probe.ftLastWriteTime, &settings.ftLastWriteTime) > 0;
        if (!later) Sleep(1);
    }
    DeleteFileA(probePath.c_str());
    return later;
}

TEST_F(SettingsSave, AChangeAfterTheSaveLetsTheFileGoStopsItsMove) {
    struct Case {
        const char* name;
        LateChange change;
    } cases[] = {
        {"rewritten longer", LateChange::kRewrittenLonger},
        {"rewritten, the same size", LateChange::kRewrittenSameSize},
        {"removed", LateChange::kRemoved},
        {"replaced by a move", LateChange::kReplacedByAMove},
    };
    const std::string file = SettingsFile();
    const std::string before = "quillet.icon1.cmd: C:\\Tools\\app.exe\r\nquillet.icon1.caption: before\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(before);
        WriteTextFile(file + ".bak", "quillet.icon1.cmd: C:\\Tools\\the-old-backup.exe\r\n");
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(g_icons.size(), 1u);
        Broadcast("@Quillet Cap 0 mine");
        ASSERT_TRUE(WaitForALaterFileTime(file, 5000));
        const std::string versionBefore = NewestVersionOf(file);
        g_lateChange = c.change;
        g_latePath = file;
        g_beforeSettingsMove = ChangeTheFileLate;
        const bool saved = SaveSettings();
        g_beforeSettingsMove = nullptr;
        EXPECT_FALSE(saved);
        const std::string now = ReadTextFile(file);
        EXPECT_EQ(now.find("mine"), std::string::npos) << now;
        EXPECT_EQ(FileExistsOnDisk(file), c.change != LateChange::kRemoved);
        EXPECT_EQ(ReadTextFile(file + ".bak"), "quillet.icon1.cmd: C:\\Tools\\the-old-backup.exe\r\n");
        EXPECT_EQ(NewestVersionOf(file), versionBefore);
        EXPECT_FALSE(FileExistsOnDisk(file + ".tmp"));
        EXPECT_FALSE(FileExistsOnDisk(file + ".bak.tmp"));
        Stop();
        DeleteFileA((file + ".bak").c_str());
    }
}

std::vector<std::string> VersionsOf(const std::string& file) {
    const std::string folder = file.substr(0, file.find_last_of('\\') + 1) + "quillet-history\\";
    const std::string base = file.substr(file.find_last_of('\\') + 1) + ".";
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    const Owned<HANDLE, CloseFind, InvalidHandleIsEmpty> find(
        FindFirstFileA((folder + base + "*").c_str(), &found));
    while (find) {
        names.push_back(folder + found.cFileName);
        if (!FindNextFileA(find.Get(), &found)) break;
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A save keeps its version without listing the folder while the folder shows
// no change since the save before; a version put there or removed by hand
// meanwhile is taken into account all the same.
TEST_F(SettingsSave, VersionsAddedOrRemovedByHandCountAtTheNextSave) {
    const std::string file = SettingsFile();
    const std::string history = file.substr(0, file.find_last_of('\\') + 1) + "quillet-history";
    WriteSettings("quillet.icon1.cmd: C:\\Tools\\app.exe\r\nquillet.icon1.caption: start\r\n");
    ASSERT_EQ(Start(), 0);
    for (int save = 0; save <= 20; ++save) {
        Broadcast("@Quillet Cap 0 save" + std::to_string(save));
        ASSERT_TRUE(SaveSettings());
    }
    std::vector<std::string> versions = VersionsOf(file);
    ASSERT_EQ(versions.size(), 20u);
    {
        SCOPED_TRACE("the ten newest removed");
        ASSERT_TRUE(WaitForALaterFileTime(history, 5000));
        for (std::size_t i = 10; i < versions.size(); ++i) ASSERT_TRUE(DeleteFileA(versions[i].c_str()));
        Broadcast("@Quillet Cap 0 after the removal");
        ASSERT_TRUE(SaveSettings());
        const std::vector<std::string> now = VersionsOf(file);
        ASSERT_EQ(now.size(), 11u);
        EXPECT_TRUE(std::equal(versions.begin(), versions.begin() + 10, now.begin()));
    }
    {
        SCOPED_TRACE("a version of a later time put there");
        const std::string replaced = ReadTextFile(file);
        ASSERT_TRUE(WaitForALaterFileTime(history, 5000));
        const std::string later = history + "\\quillet.rc.20991231-235959-999";
        WriteTextFile(later, "quillet.icon1.cmd: C:\\Tools\\later.exe\r\n");
        Broadcast("@Quillet Cap 0 after the later one");
        ASSERT_TRUE(SaveSettings());
        const std::string newest = NewestVersionOf(file);
        EXPECT_GT(newest, later);
        EXPECT_EQ(ReadTextFile(newest), replaced);
        EXPECT_EQ(ReadTextFile(later), "quillet.icon1.cmd: C:\\Tools\\later.exe\r\n");
    }
}

// The oldest version goes only once the save that kept a newer one went
// through: a save stopped before its move leaves a full history as it was.
TEST_F(SettingsSave, ASaveStoppedBeforeItsMoveLeavesAFullHistoryAsItWas) {
    const std::string file = SettingsFile();
    WriteSettings("quillet.icon1.cmd: C:\\Tools\\app.exe\r\nquillet.icon1.caption: start\r\n");
    ASSERT_EQ(Start(), 0);
    for (int save = 0; save <= 20; ++save) {
        Broadcast("@Quillet Cap 0 save" + std::to_string(save));
        ASSERT_TRUE(SaveSettings());
    }
    const std::vector<std::string> full = VersionsOf(file);
    ASSERT_EQ(full.size(), 20u);
    Broadcast("@Quillet Cap 0 stopped");
    g_lateChange = LateChange::kRewrittenLonger;
    g_latePath = file;
    g_beforeSettingsMove = ChangeTheFileLate;
    const bool saved = SaveSettings();
    g_beforeSettingsMove = nullptr;
    EXPECT_FALSE(saved);
    EXPECT_EQ(VersionsOf(file), full);
    // The next save that goes through keeps one and lets the oldest go.
    RcClearCache();
    Broadcast("@Quillet RC Read");
    Broadcast("@Quillet Cap 0 after");
    ASSERT_TRUE(SaveSettings());
    const std::vector<std::string> after = VersionsOf(file);
    ASSERT_EQ(after.size(), 20u);
    EXPECT_TRUE(std::equal(full.begin() + 1, full.end(), after.begin()));
}

// A save or a look that finds in the file the very bytes the last save wrote
// takes their digest from that save; bytes that differ from them by one character,
// at the same size, are an edit all the same, and the digest of new bytes of
// the same length is worked out anew for each format.
TEST_F(SettingsSave, AnEditOfTheLastSavedBytesIsFoundAtTheSameSize) {
    const std::string file = SettingsFile();
    WriteSettings("quillet.icon1.cmd: C:\\Tools\\app.exe\r\nquillet.icon1.caption: start\r\n");
    ASSERT_EQ(Start(), 0);
    ASSERT_EQ(g_icons.size(), 1u);
    Broadcast("@Quillet Cap 0 aaaa");
    const std::string first(SettingsFileBytes());
    const WriteResult written = WriteSettingsFileChecked(SettingsFileBytes(), ObserveFile(file.c_str()), true,
                                                         ReplacedVersion::kKeep);
    ASSERT_EQ(written.outcome, WriteOutcome::kWritten);
    ASSERT_EQ(ReadTextFile(file), first);
    EXPECT_EQ(written.written.digest, DigestOf(first));

    Broadcast("@Quillet Cap 0 bbbb");
    const std::string_view second = SettingsFileBytes();
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(DigestOfSettingsBytes(second), DigestOf(second));
    EXPECT_NE(DigestOfSettingsBytes(second), DigestOf(first));
    Broadcast("@Quillet Cap 0 aaaa");
    EXPECT_EQ(DigestOfSettingsBytes(SettingsFileBytes()), DigestOf(first));
    Broadcast("@Quillet Cap 0 bbbb");

    for (const std::size_t at : {std::size_t{0}, first.size() / 2, first.size() - 1}) {
        SCOPED_TRACE(at);
        std::string edited = first;
        edited[at] = edited[at] == 'x' ? 'y' : 'x';
        OverwriteInPlace(file, edited);
        EXPECT_EQ(ObserveFile(file.c_str()).digest, DigestOf(edited));
        const WriteResult refused =
            WriteSettingsFileChecked(SettingsFileBytes(), written.written, true, ReplacedVersion::kKeep);
        EXPECT_EQ(refused.outcome, WriteOutcome::kEditedMeanwhile);
        EXPECT_EQ(ReadTextFile(file), edited);
        EXPECT_EQ(ReadTextFile(file + ".bak"), "quillet.icon1.cmd: C:\\Tools\\app.exe\r\nquillet.icon1.caption: start\r\n");
    }
    // Back to the bytes it wrote, the file is replaced.
    OverwriteInPlace(file, first);
    EXPECT_EQ(ObserveFile(file.c_str()).digest, DigestOf(first));
    const WriteResult replaced =
        WriteSettingsFileChecked(SettingsFileBytes(), ObserveFile(file.c_str()), true, ReplacedVersion::kKeep);
    ASSERT_EQ(replaced.outcome, WriteOutcome::kWritten);
    EXPECT_NE(ReadTextFile(file).find("quillet.icon1.caption: bbbb\r\n"), std::string::npos);
    EXPECT_EQ(ReadTextFile(file + ".bak"), first);
    EXPECT_EQ(replaced.written.digest, DigestOf(ReadTextFile(file)));
    // The same bytes again: the digest of what the file held.
    const WriteResult again =
        WriteSettingsFileChecked(SettingsFileBytes(), replaced.written, true, ReplacedVersion::kKeep);
    ASSERT_EQ(again.outcome, WriteOutcome::kWritten);
    EXPECT_EQ(again.written.digest, replaced.written.digest);
    EXPECT_EQ(ReadTextFile(file + ".bak"), ReadTextFile(file));
}

// Without a backup, a leftover new file is never taken for the settings.
TEST_F(SettingsSave, ALeftoverTemporaryFileIsRemovedAndNeverLoaded) {
    const std::string file = SettingsFile();
    WriteTextFile(file + ".tmp", "quillet.icon1.cmd: C:\\Tools\\complete.exe\r\n");
    ASSERT_EQ(Start(), 0);
    EXPECT_TRUE(g_icons.empty());
    EXPECT_FALSE(FileExistsOnDisk(file + ".tmp"));

    // Beside a settings file, too.
    Stop();
    WriteTextFile(file + ".bak.tmp", "quillet.icon1.cmd: C:\\Tools\\half");
    WriteTextFile(file + ".tmp", "quillet.icon1.cmd: C:\\Tools\\half");
    RcClearCache();
    ASSERT_EQ(Start(), 0);
    EXPECT_TRUE(g_icons.empty());
    EXPECT_FALSE(FileExistsOnDisk(file + ".tmp"));
    EXPECT_FALSE(FileExistsOnDisk(file + ".bak.tmp"));
}

// The path field holds 259 characters; the save's other names are longer
// than MAX_PATH from a path of 256 on.
TEST_F(SettingsSave, SettingsPathsUpToTheLongestAreSaved) {
    StartWithIcons(2);
    for (std::size_t length : {250u, 255u, 256u, 259u}) {
        SCOPED_TRACE(length);
        DeepFolder deep(folder.path, length);
        const std::string path = deep.path() + "quillet.rc";
        ASSERT_EQ(path.size(), length);
        ASSERT_TRUE(CopyText(g_settings.settingsPath, path.c_str()));

        Broadcast("@Quillet Cap 0 first");
        ASSERT_TRUE(SaveSettings());
        const std::string first = ReadLongFile(path);
        EXPECT_NE(first.find("quillet.icon1.caption: first\r\n"), std::string::npos);
        EXPECT_FALSE(LongFileExists(path + ".bak"));

        Broadcast("@Quillet Cap 0 second");
        ASSERT_TRUE(SaveSettings());
        EXPECT_NE(ReadLongFile(path).find("quillet.icon1.caption: second\r\n"), std::string::npos);
        EXPECT_EQ(ReadLongFile(path + ".bak"), first);
        EXPECT_FALSE(LongFileExists(path + ".tmp"));
        EXPECT_FALSE(LongFileExists(path + ".bak.tmp"));

        // And the icons read back from there.
        DestroyIcons();
        RcClearCache();
        while (ReadIcon(false)) {
        }
        ASSERT_EQ(g_icons.size(), 2u);
        EXPECT_STREQ(g_icons[0].caption, "second");
    }
}

}  // namespace
