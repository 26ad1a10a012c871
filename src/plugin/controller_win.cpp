// The controller window: the shell's messages, and the broadcasts of the
// command language parsed and handed to their verbs.
#include "plugin/controller_win.h"

#include <dbt.h>

#include "host/host_api.h"
#include "icons/placement_win.h"
#include "menu/icon_menu_win.h"
#include "plugin/autosave_win.h"
#include "plugin/broadcast_parse.h"
#include "plugin/command.h"
#include "plugin/desktop_drop_win.h"
#include "plugin/relayout_win.h"
#include "plugin/start_slices_win.h"
#include "plugin/verbs_win.h"
#include "state/plugin_state.h"
#include "window/icon_window_win.h"
#include "window/picture_cache_win.h"

namespace {

void ShowUndockedIcons(int showCommand) {
    for (size_t i = 0; i < g_icons.size(); ++i) {
        if (IsDocked(g_icons[i])) continue;
        ShowWindow(g_icons[i].hwnd, showCommand);
    }
}

// A volume arrived or went (a disc put in or taken out, a stick plugged in
// or pulled): the icons that manage one of its drives check it again.
void RefreshDrivesOfVolume(WPARAM event, LPARAM data) {
    if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE) return;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if (!header || header->dbch_devicetype != DBT_DEVTYP_VOLUME) return;
    const DWORD drives = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(header)->dbcv_unitmask;
    for (unsigned i = 0; i < g_icons.size(); ++i) {
        const char letter = g_icons[i].cmd[0];
        const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
        if (upper < 'A' || upper > 'Z' || !(drives & (1u << (upper - 'A')))) continue;
        RefreshDriveMedia(i);
    }
}

}  // namespace

LRESULT CALLBACK ControllerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && HandleMakeIconsTimer(wParam)) return 0;
    // Whatever comes meanwhile finds the whole set.
    FinishStart();
    switch (message) {
        case HOST_RECONFIGURE:
            RelayoutIcons();
            return 0;
        case kPaintRestyledIconsMessage:
            PaintRestyledIcons();
            return 0;
        case HOST_DESKTOP_DROP:
            TakeDroppedFile(reinterpret_cast<const char*>(lParam));
            return 0;
        case HOST_BROADCAST: return DispatchCommand(window, wParam, lParam);
        case WM_TIMER:
            if (HandleSettingsTimer(wParam)) return 0;
            break;
        case kSettingsReportMessage:
            ShowSettingsReport();
            return 0;
        case kSettingsFolderMessage:
            HandleSettingsFolderMessage(wParam);
            return 0;
        case WM_DEVICECHANGE:
            RefreshDrivesOfVolume(wParam, lParam);
            return TRUE;
        case WM_DISPLAYCHANGE:
            PlaceIconsOnScreen();
            break;
        case WM_SETTINGCHANGE:
            // The system's icons for documents and folders may be others now.
            ForgetSystemIcons();
            RepaintEveryIcon();
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT DispatchCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    // On the stack of each dispatch, so that a command run from inside a
    // dialog leaves the words of the one that opened it.
    CommandWords words;
    static const CommandTextTools kShellTools = {KVTokenize, IsInString};
    const ParsedBroadcast parsed =
        ParseBroadcast(kShellTools, reinterpret_cast<const char*>(lParam), g_icons.size(), words);
    switch (parsed.kind) {
        case BroadcastKind::kShowPlugins: ShowUndockedIcons(SW_SHOWNOACTIVATE); return 0;
        case BroadcastKind::kHidePlugins: ShowUndockedIcons(SW_HIDE); return 0;
        case BroadcastKind::kRefusedIndex:
            return DefWindowProcA(window, HOST_BROADCAST, wParam, lParam);
        case BroadcastKind::kNotACommand:
        case BroadcastKind::kNoSuchIcon: return 0;
        case BroadcastKind::kCommand: break;
    }
    if (!IconCommandStillMeant(reinterpret_cast<const char*>(lParam), VerbAddressesIcon(parsed.verb),
                               static_cast<unsigned>(parsed.index))) {
        return 0;
    }
    RunVerb(parsed.verb, static_cast<unsigned>(parsed.index), words);
    // A verb that changed nothing the file holds costs no write: the autosave
    // compares the bytes it would write.
    if (VerbMaySaveChange(parsed.verb)) NoteSettingsChanged();
    return 0;
}
