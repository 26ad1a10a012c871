// A recording stand-in for the shell, linked into the tests that run the
// plugin's code under Wine. Readers, tokenizer and texture parsing are the
// stand-in shell's own logic; everything else is recorded for the test.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/win_test_helpers_win.h"

struct Menu;

struct FakeMenuItem {
    enum Kind { kItem, kInt, kString, kSubmenu, kSeparator } kind;
    std::string label;
    std::string command;
    bool checked = false;
    int value = 0, minimum = 0, maximum = 0;
    std::string text;
    Menu* child = nullptr;  // for kSubmenu
};

// The definition of the shell's opaque Menu in this host.
struct Menu {
    std::string title;
    std::vector<FakeMenuItem> items;
};

struct FakeExecute {
    HWND owner;
    std::string operation, file, arguments, directory;
    int show;
    bool quiet;
};

struct FakeRegistration {
    UINT message;  // HOST_REGISTER_MESSAGES or HOST_UNREGISTER_MESSAGES
    HWND window;
    std::vector<UINT> messages;
};

struct FakeHost {
    HWND window = nullptr;  // what GetKVWnd answers
    std::string stylePath;
    std::string extensionsPath;
    std::string korvanePath;  // ends in a backslash
    std::vector<FakeRegistration> registrations;
    std::vector<HWND> registeredWindows;  // windows currently registered for broadcasts
    std::vector<std::string> broadcasts;  // texts sent to the host window
    std::vector<FakeExecute> executes;
    std::vector<HWND> sticky;
    std::vector<Menu*> liveMenus;         // every menu made and not yet deleted
    std::vector<Menu*> deletedMenus;      // roots handed to DelMenu, in order
    std::vector<Menu*> shownMenus;        // roots handed to ShowMenu, in order
    int snapToEdgeCalls = 0;
    LPARAM lastSnapDistance = 0;
    UINT lastSnapFlags = 0;
    bool forwardBroadcasts = true;  // hand HOST_BROADCAST on to registered windows
    // Called, when set, at the start of the readers (with the key), of
    // KVTokenize and of RemoveSticky (with the function's name); a test makes
    // it throw to see the plugin's barriers at work.
    std::function<void(const char* name)> fault;
};

FakeHost& Host();

// Destroys the host window and every menu, and starts a fresh record. The
// host window is created again on the next GetKVWnd.
void ResetFakeHost();

// A temporary folder for one test, removed by the destructor.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path;  // ends in a backslash
    std::string File(const std::string& name) const { return path + name; }
};

void WriteTextFile(const std::string& path, const std::string& text);
std::string ReadTextFile(const std::string& path);
bool FileExistsOnDisk(const std::string& path);
// Names in one folder (the path ends in a backslash), "." and ".." left out,
// in the order the system gives.
std::vector<std::string> FilesIn(const std::string& folder);

// The directory of the running test program, with its closing backslash.
std::string ProgramDirectory();

// The items of a recorded menu by label (first match), or null.
const FakeMenuItem* FindMenuItem(const Menu* menu, const std::string& label);
