#include "window/launch_win.h"

#include "common/fixed_text.h"
#include "host/host_api.h"
#include "state/plugin_state.h"
#include "window/launch.h"

void LaunchIcon(unsigned index) {
    if (index >= g_icons.size()) return;
    const IconEntry& entry = g_icons[index];
    if (IsBroadcastCommand(entry.cmd)) {
        // The broadcast may delete icons or read the settings again while the
        // shell still reads the text, so it travels in a copy of its own.
        char command[PathText::kBytes];
        CopyText(command, entry.cmd);
        SendMessageA(g_plugin.hostWindow, HOST_BROADCAST, 0, reinterpret_cast<LPARAM>(command));
        return;
    }
    // The shell's launcher may pump messages (DDE, COM) that change the set, so
    // it too is given copies.
    char file[PathText::kBytes];
    char arguments[LongText::kBytes];
    char directory[PathText::kBytes];
    CopyText(file, entry.cmd);
    CopyText(arguments, entry.arguments);
    LaunchDirectoryOf(entry.cmd, entry.workingdir, directory);
    KVExecute(nullptr, "", file, arguments, directory, 1, true);
}
