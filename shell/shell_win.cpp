/*
 * Owns the shell's shared state and its hidden main window, the hub for messages between the shell
 * and registered windows. Windows register message numbers with the main window, and
 * SendToRegistered later passes each such message to them in turn. A broadcast is sent to the main
 * window, goes out to the receivers, and is then checked for the shell's own verbs.
 */
#include "shell_win.h"

#include <cstring>

#include "common/fixed_text.h"
#include "host/host_api.h"
#include "menus_win.h"
#include "rc_store.h"

namespace korvane {

namespace {

constexpr char kMainClassName[] = "KorvaneMain";

// Ignores case and needs a space or the end after the word: "@KVStyle  a" leaves rest at "a",
// while "@KVStyles" fails. On failure rest is left unchanged.
bool StartsWithWord(const char* text, const char* word, const char** rest) {
    std::size_t length = std::strlen(word);
    if (_strnicmp(text, word, length) != 0) return false;
    if (text[length] != '\0' && text[length] != ' ') return false;
    *rest = text + length;
    while (**rest == ' ') ++*rest;
    return true;
}

void EditShellSettings() {
    const char* editor = ReadString(Shell().extensionsPath, "korvane.editor:", "notepad.exe");
    char editorCopy[MAX_PATH];
    CopyText(editorCopy, editor);
    KVExecute(Shell().mainWindow, "", editorCopy, Shell().settingsPath, "", SW_SHOWNORMAL, true);
}

// The shell's own broadcast verbs.
void HandleShellBroadcast(const char* text) {
    const char* rest = nullptr;
    // "@KVStyle" without a path matches no branch and does nothing.
    if (StartsWithWord(text, "@KVReconfigure", &rest)) Reconfigure();
    else if (StartsWithWord(text, "@KVStyle", &rest) && *rest) SwitchStyle(rest);
    else if (StartsWithWord(text, "@KVEditSettings", &rest)) EditShellSettings();
    else if (StartsWithWord(text, "@KVQuit", &rest)) RequestQuit();
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ShellState& shell = Shell();
    switch (message) {
        case HOST_REGISTER_MESSAGES:
            RegisterMessages(shell.registry, reinterpret_cast<WindowId>(wParam),
                             reinterpret_cast<const unsigned*>(lParam));
            return 0;
        case HOST_UNREGISTER_MESSAGES:
            UnregisterMessages(shell.registry, reinterpret_cast<WindowId>(wParam),
                               reinterpret_cast<const unsigned*>(lParam));
            return 0;
        case HOST_BROADCAST: {
            // The receivers get the sender's text; the shell works on its own
            // copy, since a receiver may send broadcasts of its own meanwhile.
            std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            if (shell.broadcastHeard) shell.broadcastHeard(text.c_str());
            SendToRegistered(HOST_BROADCAST, 0, lParam);
            // Runs after the receivers have returned, so they hear a verb such as "@KVReconfigure"
            // before its effects reach them.
            HandleShellBroadcast(text.c_str());
            return 0;
        }
        case kMenuPickMessage:
            RunPostedPick(lParam);
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// The state is built on the first call, and every caller shares that one object.
ShellState& Shell() {
    static ShellState state;
    return state;
}

// Keeps the trailing backslash, as ResolvePath joins by plain appending: "C:\K\korvane.exe" gives
// "C:\K\".
std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the path was cut off, so it counts as a failure.
    if (length == 0 || length >= MAX_PATH) return "";
    char* lastSlash = std::strrchr(path, '\\');
    if (lastSlash) lastSlash[1] = '\0';
    return path;
}

// Creates the window on first use, and again if the old one has been destroyed; the result is null
// when creation fails.
HWND MainWindow() {
    ShellState& shell = Shell();
    if (shell.mainWindow && IsWindow(shell.mainWindow)) return shell.mainWindow;
    if (!shell.instance) shell.instance = GetModuleHandleA(nullptr);
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = shell.instance;
    windowClass.lpszClassName = kMainClassName;
    RegisterClassA(&windowClass);  // fails harmlessly when already registered
    shell.mainWindow = CreateWindowExA(WS_EX_TOOLWINDOW, kMainClassName, "Korvane", WS_POPUP, 0, 0,
                                       0, 0, nullptr, nullptr, shell.instance, nullptr);
    return shell.mainWindow;
}

void SendToRegistered(UINT message, WPARAM wParam, LPARAM lParam) {
    ShellState& shell = Shell();
    for (WindowId id : ReceiversOf(shell.registry, message)) {
        HWND receiver = reinterpret_cast<HWND>(id);
        // A window can be destroyed without unregistering, so dead ones are dropped from the
        // registry when met.
        if (!IsWindow(receiver)) {
            ForgetWindow(shell.registry, id);
            continue;
        }
        RcNewTurn();  // each receiver reads the files as they are now
        SendMessageA(receiver, message, wParam, lParam);
    }
}

// Returns only after the receivers and any shell verb have been handled; null text is sent as an
// empty string.
void Broadcast(const char* text) {
    SendMessageA(MainWindow(), HOST_BROADCAST, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

void Reconfigure() { SendToRegistered(HOST_RECONFIGURE, 0, 0); }

void SwitchStyle(const char* path) {
    // Stored before Reconfigure, so receivers that look up the style during that message find the
    // new path.
    CopyText(Shell().stylePath, path);
    Reconfigure();
    // The null test matters: InvalidateRect with a null window would repaint every window on the
    // screen.
    if (Shell().desktopWindow) InvalidateRect(Shell().desktopWindow, nullptr, TRUE);
    if (Shell().slitWindow) InvalidateRect(Shell().slitWindow, nullptr, TRUE);
}

void DropOnDesktop(const char* path) {
    SendToRegistered(HOST_DESKTOP_DROP, 0, reinterpret_cast<LPARAM>(path ? path : ""));
}

// Returns at once; the quit message goes to the calling thread's queue, so this must run on the
// thread whose message loop should end.
void RequestQuit() {
    Shell().quitting = true;
    PostQuitMessage(0);
}

}  // namespace korvane
