#include "icons/icon_set_win.h"

#include <shellapi.h>

#include <algorithm>

#include "common/entry_guard_win.h"
#include "common/fixed_text.h"
#include "common/storable_text.h"
#include "host/host_api.h"
#include "icons/icon_drop.h"
#include "icons/icon_geometry.h"
#include "icons/icon_paths.h"
#include "icons/placement_win.h"
#include "icons/settings_read.h"
#include "state/icon_name.h"
#include "state/plugin_state.h"

namespace {

constexpr DWORD kLayeredToolWindow = WS_EX_LAYERED | WS_EX_TOOLWINDOW;

// The window goes even when the shell's side of the release fails, so that
// a shut-down that meets a failure still leaves no window behind.
void ReleaseIconWindow(const IconEntry& entry) {
    RunGuarded([&entry] {
        if (IsDocked(entry)) {
            SendMessageA(g_plugin.slitWindow, SLIT_REMOVE, 0, reinterpret_cast<LPARAM>(entry.hwnd));
        }
        RemoveSticky(entry.hwnd);
    });
    DestroyWindow(entry.hwnd);
}

// The look a new icon for a dropped file takes from the last icon on the
// desktop: the plate, the caption's font and colours, the size. Not its
// caption, its place in the slit or its picture's effects.
void CopyLookFrom(const IconEntry& last, IconEntry& entry) {
    entry.alwaysOnTop = last.alwaysOnTop;
    entry.snapWindow = last.snapWindow;
    entry.transBack = g_plugin.layeredSupported ? last.transBack : 0;
    CopyText(entry.captionFont, last.captionFont);
    entry.captionDisplay = last.captionDisplay;
    entry.captionWeight = last.captionWeight;
    entry.italic = last.italic;
    entry.underline = last.underline;
    entry.strikeout = last.strikeout;
    entry.captionAngle = last.captionAngle;
    entry.captionColor = last.captionColor;
    entry.typeCapColor = last.typeCapColor;
    entry.captionSize = last.captionSize;
    entry.rectDisp = last.rectDisp;
    entry.rectColor = last.rectColor;
    entry.typeRectColor = last.typeRectColor;
    entry.size = last.size;
}

// Readers of a settings file that has no keys: each gives its default.
const char* NoKeyString(const char*, const char*, const char* defaultText) { return defaultText; }
int NoKeyInt(const char*, const char*, int defaultValue) { return defaultValue; }
bool NoKeyBool(const char*, const char*, bool defaultValue) { return defaultValue; }

// An icon whose settings keys are all missing, as the settings reader gives
// it: the defaults every new icon starts from.
void TakeDefaults(IconEntry& entry) {
    static const SettingsReaders kNoKeys = {NoKeyString, NoKeyInt, NoKeyBool};
    const IconReadRequest request{"", 1, true, g_plugin.layeredSupported, &g_style,
                                  INT32_MAX, INT32_MAX};
    ReadIconEntry(kNoKeys, request, entry);
    entry.cmd.Clear();
}

// Each icon window keeps its index in the set, plus one, in its user data: a
// hint that is always checked against the set, so that an insertion, a
// deletion or a swap done anywhere can never give a wrong answer, only a
// slower one. Windows being created are not in the set yet and have no hint.
bool g_creatingIconWindow = false;

void RememberIndex(HWND window, size_t index) {
    SetWindowLongPtrA(window, GWLP_USERDATA, static_cast<LONG_PTR>(index + 1));
}

// Deletions move entries down only, so a stale hint is searched from its
// place downwards first; then the rest of the set, for swaps.
int SearchNearHint(HWND window, size_t hint) {
    const size_t count = g_icons.size();
    for (size_t i = std::min(hint, count); i-- > 0;) {
        if (g_icons[i].hwnd == window) return static_cast<int>(i);
    }
    for (size_t i = hint + 1; i < count; ++i) {
        if (g_icons[i].hwnd == window) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int FindIconIndex(HWND window) {
    if (!window) return -1;
    const LONG_PTR stored = GetWindowLongPtrA(window, GWLP_USERDATA);
    if (stored <= 0 && g_creatingIconWindow) return -1;
    const size_t hint = stored > 0 ? static_cast<size_t>(stored - 1) : g_icons.size();
    if (hint < g_icons.size() && g_icons[hint].hwnd == window) return static_cast<int>(hint);
    const int found = SearchNearHint(window, hint);
    if (found >= 0) RememberIndex(window, static_cast<size_t>(found));
    return found;
}

namespace {

// Set while CreateWindowExA runs for an icon, so that the window's creation
// messages are answered without a search of the set.
struct CreatingIconWindow {
    CreatingIconWindow() : outer(g_creatingIconWindow) { g_creatingIconWindow = true; }
    ~CreatingIconWindow() { g_creatingIconWindow = outer; }
    CreatingIconWindow(const CreatingIconWindow&) = delete;
    CreatingIconWindow& operator=(const CreatingIconWindow&) = delete;
    const bool outer;
};

// The extended style a window on the desktop keeps from its creation on; a
// docked one is restyled once the slit has taken it.
DWORD CreationExtendedStyle(const IconEntry& entry, bool docked) {
    if (docked) return kLayeredToolWindow;
    const LONG base = g_plugin.layeredSupported && DrawnAsDocked(entry)
                          ? static_cast<LONG>(WS_EX_TOOLWINDOW)
                          : static_cast<LONG>(kLayeredToolWindow);
    const DWORD style = static_cast<DWORD>(WithDropAcceptance(entry, base));
    return entry.alwaysOnTop ? style | WS_EX_TOPMOST : style;
}

HWND CreateBareIconWindow(const IconEntry& filled, bool docked) {
    const CreatingIconWindow creating;
    const int edge = IconWindowEdge(filled.size, g_style);
    const ShownPlace place = ShownPlaceOf(filled);
    // Kept off the shell's stack: a caption may be 4 KB.
    static char name[kLongTextBytes];
    IconWindowName(filled, name);
    return CreateWindowExA(CreationExtendedStyle(filled, docked), kIconClassName, name,
                           WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, place.x, place.y, edge,
                           edge, nullptr, nullptr, g_plugin.instance, nullptr);
}

}  // namespace

bool CreateIconWindow(const IconEntry& filled, PresentNewIcon present) {
    const bool docked = IsDocked(filled);
    HWND window = CreateBareIconWindow(filled, docked);
    if (!window) return false;

    IconEntry entry = filled;
    entry.hwnd = window;
    if (entry.manageCdrom) SetTimer(window, kMediaPollTimer, kMediaPollPeriodMs, nullptr);
    g_icons.push_back(entry);
    RememberIndex(window, g_icons.size() - 1);

    MakeSticky(window);
    if (docked) {
        if (entry.alwaysOnTop) {
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
        }
        SendMessageA(g_plugin.slitWindow, SLIT_ADD, 0, reinterpret_cast<LPARAM>(window));
        // The slit may have handled SLIT_ADD by sending messages that changed
        // the set, so the style is applied from the entry as it was appended.
        if (g_plugin.layeredSupported) ApplyIconWindowStyle(entry);
        UpdateDropAcceptance(entry);
        ShowIconName(entry);
    }
    // A new icon never takes the focus from what the user is typing into.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    if (present && present(entry)) {
        ValidateRect(window, nullptr);
    } else {
        InvalidateRect(window, nullptr, TRUE);
    }
    return true;
}

bool AddIconForPath(const char* path, int x, int y) {
    if (!path || !FitsBuffer(path, PathText::kBytes)) return false;

    IconEntry entry{};
    TakeDefaults(entry);
    // A name of blanks alone would be an empty command, which ends the icons
    // of the file at the next load.
    if (!CopyStorableText(entry.cmd, path) || !entry.cmd[0]) return false;
    DirectoryOf(entry.cmd, entry.workingdir);
    // Dropped on the desktop, it stays there: it looks like the last icon
    // there, never docked, and is named for its file.
    for (std::size_t i = g_icons.size(); i-- > 0;) {
        if (IsDocked(g_icons[i])) continue;
        CopyLookFrom(g_icons[i], entry);
        break;
    }
    entry.inSlit = 0;
    char caption[LongText::kBytes];
    DroppedFileCaption(entry.cmd, caption);
    CopyStorableText(entry.caption, caption);
    const ScreenRect screen = SystemScreenRect();
    entry.x = ClampToScreenEdge(x, screen.right);
    entry.y = ClampToScreenEdge(y, screen.bottom);
    // Drawn at its first paint, after the drop's handling: its first layered
    // update maps it under the pointer, and Wine then sets the keys to what
    // the X server holds, which knows nothing of keys sent as input, so a
    // held Enter read for the next drop would be up.
    return CreateIconWindow(entry);
}

void DeleteIcon(unsigned index) {
    if (index >= g_icons.size()) return;
    const IconEntry removed = g_icons[index];
    if (IsDocked(removed)) {
        SendMessageA(g_plugin.slitWindow, SLIT_REMOVE, 0, reinterpret_cast<LPARAM>(removed.hwnd));
    }
    // The slit's handling may have re-entered the plugin; find the icon again.
    const int current = FindIconIndex(removed.hwnd);
    if (current >= 0) g_icons.erase(g_icons.begin() + current);
    RemoveSticky(removed.hwnd);
    DestroyWindow(removed.hwnd);
}

bool UpdateIconInPlace(unsigned index, const IconEntry& filled) {
    if (index >= g_icons.size()) return false;
    IconEntry& entry = g_icons[index];
    if (entry.inSlit != filled.inSlit || entry.manageCdrom != filled.manageCdrom) return false;
    const HWND window = entry.hwnd;
    const unsigned char mediaPresent = entry.mediaPresent;
    entry = filled;
    entry.hwnd = window;
    entry.mediaPresent = mediaPresent;
    const int edge = IconWindowEdge(entry.size, g_style);
    const ShownPlace place = ShownPlaceOf(entry);
    RECT shown{};
    const bool docked = IsDocked(entry);
    if (!docked && (!GetWindowRect(window, &shown) || shown.left != place.x || shown.top != place.y ||
                    shown.right - shown.left != edge || shown.bottom - shown.top != edge)) {
        MoveWindow(window, place.x, place.y, edge, edge, TRUE);
    }
    if (!docked) {
        SetWindowPos(window, entry.alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    }
    if (g_plugin.layeredSupported) ApplyIconWindowStyle(entry);
    UpdateDropAcceptance(entry);
    RepaintIcon(entry);
    return true;
}

void DestroyIcons() {
    // Taken out of the set first, so that messages sent while the windows go
    // find no entry for them.
    IconSet dying;
    dying.swap(g_icons);
    for (const IconEntry& entry : dying) ReleaseIconWindow(entry);
    IconSet().swap(g_icons);
}

LONG WithDropAcceptance(const IconEntry& entry, LONG baseExtendedStyle) {
    const LONG base = baseExtendedStyle & ~static_cast<LONG>(WS_EX_ACCEPTFILES);
    return AcceptsDroppedFiles(entry.cmd) ? base | WS_EX_ACCEPTFILES : base;
}

void UpdateDropAcceptance(const IconEntry& entry) {
    DragAcceptFiles(entry.hwnd, AcceptsDroppedFiles(entry.cmd) ? TRUE : FALSE);
}

void ApplyIconWindowStyle(const IconEntry& entry) {
    const LONG base = DrawnAsDocked(entry) ? WS_EX_TOOLWINDOW : static_cast<LONG>(kLayeredToolWindow);
    SetWindowLongA(entry.hwnd, GWL_EXSTYLE, WithDropAcceptance(entry, base));
}
