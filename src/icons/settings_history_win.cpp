#include "icons/settings_history_win.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "common/file_link_win.h"
#include "common/win32_guards_win.h"

namespace {

struct CloseFind {
    bool operator()(HANDLE find) const { return FindClose(find) != 0; }
};
using FindHandle = Owned<HANDLE, CloseFind, InvalidHandleIsEmpty>;

HistoryPosition g_position = kPositionAfterHistory;

// The versions the last keep left in the folder, and the folder's last write
// time right after it: while the folder still shows that time, no name was
// added or removed there since, and the next keep needs no listing.
struct KnownVersions {
    bool valid = false;
    std::wstring folder;
    FILETIME written{};
    std::vector<HistoryVersion> versions;
};
KnownVersions g_known;

void ForgetKnownVersions() { g_known.valid = false; }

struct HistoryPlace {
    std::wstring folder;    // "<dir>\quillet-history"
    std::string baseName;   // the settings file's name, which every version's name starts with
};

// The folder beside the file, and the file's name; false when the path names
// no file in a folder or its name is not plain ASCII (the names the plugin
// looks for are).
bool PlaceOf(const std::wstring& settingsFile, HistoryPlace& place) {
    const std::size_t slash = settingsFile.find_last_of(L"\\/");
    if (slash == std::wstring::npos || slash + 1 >= settingsFile.size()) return false;
    place.baseName.clear();
    for (std::size_t i = slash + 1; i < settingsFile.size(); ++i) {
        const wchar_t c = settingsFile[i];
        if (c < 0x20 || c > 0x7E) return false;
        place.baseName.push_back(static_cast<char>(c));
    }
    place.folder = settingsFile.substr(0, slash + 1);
    for (const char* c = kHistoryFolderName; *c; ++c) place.folder.push_back(static_cast<wchar_t>(*c));
    return true;
}

std::wstring PathIn(const std::wstring& folder, const std::string& name) {
    std::wstring path = folder;
    path.push_back(L'\\');
    for (char c : name) path.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return path;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether a file can be made in the folder: a probe that goes when closed.
bool TakesFiles(const std::wstring& folder) {
    const std::wstring probe = folder + L"\\~probe.tmp";
    FileHandle file(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return static_cast<bool>(file);
}

// The versions in the folder, with their sizes; names of other files are
// passed over. name receives each version's file name in the same order.
std::vector<HistoryVersion> ListVersions(const HistoryPlace& place, std::vector<std::string>* names) {
    std::vector<HistoryVersion> versions;
    WIN32_FIND_DATAW found;
    const std::wstring pattern = place.folder + L"\\*";
    FindHandle find(FindFirstFileW(pattern.c_str(), &found));
    if (!find) return versions;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::string name;
        bool ascii = true;
        for (const wchar_t* c = found.cFileName; *c && ascii; ++c) {
            ascii = *c >= 0x20 && *c <= 0x7E;
            name.push_back(static_cast<char>(*c));
        }
        VersionTime time = 0;
        if (!ascii || !ParseVersionFileName(place.baseName, name, time)) continue;
        const uint64_t bytes = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        versions.push_back(HistoryVersion{time, bytes, bytes > 0, false, BytesDigest{0, 0}});
        if (names) names->push_back(name);
    } while (FindNextFileW(find.Get(), &found));
    return versions;
}

VersionTime Now() {
    SYSTEMTIME now;
    GetSystemTime(&now);
    VersionTime time = 0;
    VersionTimeOf(CalendarTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                               now.wMilliseconds},
                  time);
    return time;
}

// A new version's place: after every version there is, in the folder, which
// is made when it is missing. The versions listed come back in listed, for
// the prune once the version is there.
struct NewVersion {
    std::wstring path;  // "" when the folder cannot be made
    VersionTime time;
    std::vector<HistoryVersion> listed;
};

NewVersion PlaceNewVersion(const HistoryPlace& place) {
    NewVersion version{{}, 0, {}};
    if (!IsFolder(place.folder) && !CreateDirectoryW(place.folder.c_str(), nullptr)) return version;
    version.listed = ListVersions(place, nullptr);
    VersionTime newest = 0;
    for (const HistoryVersion& listed : version.listed) newest = std::max(newest, listed.time);
    version.time = NextVersionTime(Now(), !version.listed.empty(), newest);
    version.path = PathIn(place.folder, VersionFileName(place.baseName, version.time));
    return version;
}

void RemoveVersions(const HistoryPlace& place, const std::vector<VersionTime>& times) {
    if (!times.empty()) ForgetKnownVersions();
    for (VersionTime time : times) {
        DeleteFileW(PathIn(place.folder, VersionFileName(place.baseName, time)).c_str());
    }
}

// Lets the oldest go past the limits, the new version of this size included;
// listed is left holding the versions that stay.
void Prune(const HistoryPlace& place, NewVersion& kept, uint64_t bytes) {
    kept.listed.push_back(HistoryVersion{kept.time, bytes, true, false, BytesDigest{0, 0}});
    const std::vector<VersionTime> pruned = VersionsToPrune(kept.listed, kHistoryLimits);
    RemoveVersions(place, pruned);
    kept.listed.erase(std::remove_if(kept.listed.begin(), kept.listed.end(),
                                     [&](const HistoryVersion& version) {
                                         return std::find(pruned.begin(), pruned.end(), version.time) !=
                                                pruned.end();
                                     }),
                      kept.listed.end());
}

bool FolderWriteTime(const std::wstring& folder, FILETIME& written) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(folder.c_str(), GetFileExInfoStandard, &data) ||
        !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    written = data.ftLastWriteTime;
    return true;
}

void RememberVersions(const HistoryPlace& place, const std::vector<HistoryVersion>& versions) {
    g_known.valid = FolderWriteTime(place.folder, g_known.written);
    g_known.folder = place.folder;
    g_known.versions = versions;
}

// The new version's place from what the last keep left, when the folder shows
// no change since; false when it has to be listed.
bool PlaceFromKnownVersions(const HistoryPlace& place, NewVersion& version) {
    FILETIME written;
    if (!g_known.valid || g_known.folder != place.folder || !FolderWriteTime(place.folder, written) ||
        CompareFileTime(&written, &g_known.written) != 0)
        return false;
    version.listed = g_known.versions;
    VersionTime newest = 0;
    for (const HistoryVersion& listed : version.listed) newest = std::max(newest, listed.time);
    version.time = NextVersionTime(Now(), !version.listed.empty(), newest);
    version.path = PathIn(place.folder, VersionFileName(place.baseName, version.time));
    return true;
}

uint64_t SizeOf(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool ReadVersion(const std::wstring& path, std::string& bytes) {
    FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart < 0 ||
        static_cast<uint64_t>(size.QuadPart) > kHistoryLimits.bytes)
        return false;
    bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.Get(), &bytes[got], static_cast<DWORD>(bytes.size() - got), &read, nullptr) ||
            read == 0)
            return false;
        got += read;
    }
    return true;
}

bool UsablePlace(const std::wstring& settingsFile, HistoryPlace& place) {
    return !settingsFile.empty() && PlaceOf(settingsFile, place) && IsFolder(place.folder) &&
           TakesFiles(place.folder);
}

// The version the last KeepFileAsVersion kept, until its save went through
// (and the oldest go) or did not (and it goes).
struct UnprunedVersion {
    bool valid = false;
    HistoryPlace place;
    NewVersion version{{}, 0, {}};
};
UnprunedVersion g_unpruned;

}  // namespace

std::wstring KeepFileAsVersion(const std::wstring& settingsFile) {
    g_unpruned.valid = false;
    HistoryPlace place;
    if (settingsFile.empty() || !PlaceOf(settingsFile, place)) return {};
    NewVersion version{{}, 0, {}};
    // From what the last keep left, only a link to a name that is free: a
    // name that is taken after all means the folder changed unseen, and it is
    // listed.
    const bool placedFromKnown = PlaceFromKnownVersions(place, version);
    ForgetKnownVersions();
    if (!placedFromKnown || !g_createHardLink(version.path.c_str(), settingsFile.c_str(), nullptr)) {
        version = PlaceNewVersion(place);
        if (version.path.empty() || !LinkOrCopyFile(settingsFile.c_str(), version.path.c_str())) return {};
    }
    g_unpruned.place = place;
    g_unpruned.version = version;
    g_unpruned.valid = true;
    return version.path;
}

void PruneAfterKeptVersion() {
    if (!g_unpruned.valid) return;
    g_unpruned.valid = false;
    NewVersion& version = g_unpruned.version;
    Prune(g_unpruned.place, version, SizeOf(version.path));
    RememberVersions(g_unpruned.place, version.listed);
}

bool KeepBytesAsVersion(const std::wstring& settingsFile, std::string_view bytes) {
    ForgetKnownVersions();
    g_unpruned.valid = false;
    HistoryPlace place;
    if (settingsFile.empty() || !PlaceOf(settingsFile, place)) return false;
    NewVersion version = PlaceNewVersion(place);
    const std::wstring& path = version.path;
    if (path.empty()) return false;
    // Written under a name no look takes for a version, then named.
    const std::wstring partial = path + L".tmp";
    bool written = false;
    {
        FileHandle file(CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD count = 0;
        written = file && bytes.size() <= 0xFFFFFFFFu &&
                  (bytes.empty() || (WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                               &count, nullptr) &&
                                     count == bytes.size())) &&
                  file.Close();
    }
    if (!written || !MoveFileExW(partial.c_str(), path.c_str(), 0)) {
        DeleteFileW(partial.c_str());
        return false;
    }
    Prune(place, version, bytes.size());
    return true;
}

void ForgetVersion(const std::wstring& versionPath) {
    if (versionPath.empty()) return;
    g_unpruned.valid = false;
    ForgetKnownVersions();
    DeleteFileW(versionPath.c_str());
}

bool HistoryUsable(const std::wstring& settingsFile) {
    HistoryPlace place;
    return UsablePlace(settingsFile, place);
}

bool UndoAvailable(const std::wstring& settingsFile) {
    HistoryPlace place;
    if (!UsablePlace(settingsFile, place)) return false;
    return UndoTarget(ListVersions(place, nullptr), g_position, BytesDigest{0, 0}) >= 0;
}

bool RedoAvailable(const std::wstring& settingsFile) {
    HistoryPlace place;
    if (!g_position.inHistory || !UsablePlace(settingsFile, place)) return false;
    return RedoTarget(ListVersions(place, nullptr), g_position, BytesDigest{0, 0}) >= 0;
}

bool ReadHistoryStep(const std::wstring& settingsFile, StepDirection direction, const BytesDigest& fileNow,
                     HistoryStep& step) {
    HistoryPlace place;
    if (!UsablePlace(settingsFile, place)) return false;
    std::vector<std::string> names;
    std::vector<HistoryVersion> versions = ListVersions(place, &names);
    std::vector<std::string> contents(versions.size());
    for (std::size_t i = 0; i < versions.size(); ++i) {
        HistoryVersion& version = versions[i];
        if (!ReadVersion(PathIn(place.folder, names[i]), contents[i])) {
            version.holdsSettings = false;
            continue;
        }
        version.holdsSettings = LookAtSettingsBytes(contents[i].data(), contents[i].size()).holdsSettings;
        version.digestKnown = true;
        version.digest = DigestOf(contents[i]);
    }
    const int target = direction == StepDirection::kUndo ? UndoTarget(versions, g_position, fileNow)
                                                         : RedoTarget(versions, g_position, fileNow);
    if (target < 0) return false;
    const std::size_t at = static_cast<std::size_t>(target);
    step.time = versions[at].time;
    step.bytes.swap(contents[at]);
    step.digest = versions[at].digest;
    return true;
}

const HistoryPosition& CurrentHistoryPosition() { return g_position; }

void MoveHistoryPosition(const HistoryStep& step) { g_position = HistoryPosition{true, step.time, step.digest}; }

void DropRedoSteps(const std::wstring& settingsFile) {
    HistoryPlace place;
    if (g_position.inHistory && !settingsFile.empty() && PlaceOf(settingsFile, place)) {
        RemoveVersions(place, RedoSteps(ListVersions(place, nullptr), g_position));
    }
    g_position = kPositionAfterHistory;
}

void ResetHistoryPosition() { g_position = kPositionAfterHistory; }
