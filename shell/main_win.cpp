// korvane.exe: a small desktop shell that loads plugins and serves them the
// shell interface. See shell_options.h for its command line and script_win.h
// for its script mode.
#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fixed_text.h"
#include "desktop_win.h"
#include "file_stamp_win.h"
#include "plugins_win.h"
#include "rc_store.h"
#include "script_win.h"
#include "shell_options.h"
#include "shell_win.h"
#include "slit_win.h"

using namespace korvane;

namespace {

// Sends a startup error both to stderr and to the script output, so whoever reads only one of them
// still sees it.
void Report(const std::string& message) {
    std::fprintf(stderr, "korvane: %s\n", message.c_str());
    WriteOutputLine("error 0: " + message);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    ShellState& shell = Shell();
    shell.instance = instance;
    // Installed before the settings are first applied, so the stamp function is in place when the
    // settings path is handed over.
    RcSetFileStampFunction(Win32FileStamp);
    RcCheckStampsOncePerTurn(true);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    std::vector<std::string> arguments(__argv + 1, __argv + __argc);
    ShellOptions options = ParseShellArguments(arguments);
    const std::string folder = ProgramFolder();
    CopyText(shell.settingsPath, (folder + "korvane.rc").c_str());
    ApplyShellSettings(options, shell.settingsPath, folder);
    // The defaults beside the program come last and fill only paths that are still empty after the
    // arguments and settings.
    if (options.stylePath.empty()) options.stylePath = folder + "style.rc";
    if (options.extensionsPath.empty()) options.extensionsPath = folder + "extensions.rc";
    CopyText(shell.stylePath, options.stylePath.c_str());
    CopyText(shell.extensionsPath, options.extensionsPath.c_str());
    shell.styleChoices = options.styleChoices;

    // Opened ahead of the argument errors so that Report can write them there. Its own failure
    // goes to stderr alone.
    if (!options.outPath.empty() && !OpenScriptOutput(options.outPath)) {
        std::fprintf(stderr, "korvane: cannot write %s\n", options.outPath.c_str());
        return 2;
    }
    shell.broadcastHeard = [](const char* text) { WriteOutputLine(std::string("heard ") + text); };
    for (const std::string& error : options.errors) Report(error);
    if (!options.errors.empty()) return 2;

    if (!MainWindow()) {
        Report("cannot create the main window");
        return 1;
    }
    StartWindowTracking();
    if (options.desktop) CreateDesktopWindow();

    int failures = 0;
    for (const std::string& plugin : options.plugins) {
        std::string error;
        // A plugin that fails to start does not stop the others; it is counted and shows in the
        // exit code.
        if (!StartPlugin(plugin, false, &error)) ++failures, Report(error);
    }
    for (const std::string& plugin : options.slitPlugins) {
        std::string error;
        if (!StartPlugin(plugin, true, &error)) ++failures, Report(error);
    }

    if (!options.scriptPath.empty() && !StartScript(options.scriptPath)) {
        Report("cannot read the script " + options.scriptPath);
        // The quit request still goes through the message loop and the full ending below, so
        // plugins already started are ended properly.
        RequestQuit();
        ++failures;
    }

    MSG message;
    // GetMessageA gives 0 for WM_QUIT and -1 for an error; the comparison ends the loop on both.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        RcNewTurn();
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }

    // Plugins end first, while the shell's windows still exist. The output closes after the
    // windows are gone, so lines written during their destruction still have somewhere to go.
    EndPlugins();
    WriteOutputLine("quit");
    StopWindowTracking();
    if (shell.slitWindow) DestroyWindow(shell.slitWindow);
    if (shell.desktopWindow) DestroyWindow(shell.desktopWindow);
    DestroyWindow(shell.mainWindow);
    CloseScriptOutput();
    CoUninitialize();
    // Startup failures outrank script errors: one failed plugin and five script errors give 1, not
    // 3. Code 2 is kept for the early returns above.
    if (failures) return 1;
    return ScriptErrorCount() ? 3 : 0;
}
