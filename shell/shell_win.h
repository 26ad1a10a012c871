// The stand-in shell's process-wide state and its main window: message
// registration, broadcasts, style switches and desktop drops.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "message_registry.h"

namespace korvane {

struct ShellState {
    HINSTANCE instance = nullptr;
    HWND mainWindow = nullptr;
    HWND desktopWindow = nullptr;
    HWND slitWindow = nullptr;
    MessageRegistry registry;
    std::vector<HWND> stickyWindows;
    char stylePath[MAX_PATH] = "";
    char extensionsPath[MAX_PATH] = "";
    char settingsPath[MAX_PATH] = "";  // the shell's own korvane.rc
    std::vector<std::string> styleChoices;
    // Told of every broadcast the main window receives (the script's output).
    void (*broadcastHeard)(const char* text) = nullptr;
    bool quitting = false;
};

ShellState& Shell();

// Creates the hidden main window on first use and returns it.
HWND MainWindow();

// The folder of korvane.exe (or of the test program), with its backslash.
std::string ProgramFolder();

// Sends the message synchronously to every window registered for it, in the
// order they registered; windows destroyed meanwhile are skipped and forgotten.
void SendToRegistered(UINT message, WPARAM wParam, LPARAM lParam);

// HOST_BROADCAST to the main window, as a plugin would send it.
void Broadcast(const char* text);
void Reconfigure();
// Makes path the current style and tells the plugins.
void SwitchStyle(const char* path);
void DropOnDesktop(const char* path);
// Ends the message loop; the plugins are ended after it (see main_win.cpp).
void RequestQuit();

// Besides handing broadcasts on, the main window acts on the shell's own:
// "@KVShowPlugins" and "@KVHidePlugins" need nothing from it; "@KVReconfigure",
// "@KVStyle FILE", "@KVEditSettings" (korvane.rc in the editor of the
// extensions file) and "@KVQuit" are what the desktop menu sends.

// A menu pick waiting for the main window: posted there so that the plugin's
// window procedure that showed the menu has returned before anything runs.
constexpr UINT kMenuPickMessage = WM_APP + 1;

}  // namespace korvane
