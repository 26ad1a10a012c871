#include "window/icon_window_win.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/fixed_text.h"
#include "drive/drive_win.h"
#include "drive/media_check_win.h"
#include "host/host_api.h"
#include "icons/icon_geometry.h"
#include "icons/icon_set_win.h"
#include "icons/placement_win.h"
#include "menu/icon_menu_win.h"
#include "state/plugin_state.h"
#include "window/hover_win.h"
#include "window/icon_drop_win.h"
#include "window/launch_win.h"
#include "window/picture_cache_win.h"
#include "window/render_win.h"
#include "window/snapping.h"

const IconWindowCalls kDefaultIconWindowCalls = {PaintIcon, DrawAndPresentIcon, ShowIconMenu,
                                                 EjectDriveSoon, CheckDriveMedia};
IconWindowCalls g_iconWindowCalls = kDefaultIconWindowCalls;

namespace {

constexpr LPARAM kEdgeSnapDistance = 10;
constexpr UINT kEdgeSnapWholeMonitor = 1;

HWND g_userMovingWindow = nullptr;
HWND g_placedWindow = nullptr;  // placed by the plugin at its stored position
// Whether a step of the user's move changed a stored position: the save is
// asked for once, when the move ends, rather than a timer set at every step.
bool g_userMoveChangedPlace = false;

// Counts the moves, sizes, shows, hides, creations and ends of icon windows
// other than the one the user moves: what the snapping index of a move was
// made from holds only while the count stands still.
unsigned g_otherIconChanges = 0;

// The other icons as the snapping of one user move sees them: made at its
// first snapping step, dropped when the move ends, and made again when the
// set, an icon window, the style or the screen changed meanwhile.
struct MoveSnapIndex {
    HWND movingWindow = nullptr;
    unsigned otherIconChanges = 0;
    unsigned styleReads = 0;
    ScreenRect screen{};
    std::vector<HWND> windows;  // g_icons' windows when it was made
    // Whether each is visible: kNotAsked until a step asks, kAskEachTime for
    // a docked icon, whose slit may hide or move it without a word to it.
    std::vector<signed char> visible;
    std::vector<std::size_t> docked;
    SnapIndex index;

    static constexpr signed char kNotAsked = -1;
    static constexpr signed char kAskEachTime = -2;

    bool Holds(HWND window, const ScreenRect& now) const {
        if (movingWindow != window || otherIconChanges != g_otherIconChanges ||
            styleReads != g_styleReads || windows.size() != g_icons.size() ||
            screen.left != now.left || screen.top != now.top || screen.right != now.right ||
            screen.bottom != now.bottom) {
            return false;
        }
        for (std::size_t i : docked) {
            RECT shown{};
            GetWindowRect(windows[i], &shown);
            const ScreenRect& kept = index.rect(i);
            if (shown.left != kept.left || shown.top != kept.top || shown.right != kept.right ||
                shown.bottom != kept.bottom) {
                return false;
            }
        }
        return true;
    }

    bool Visible(std::size_t i) {
        if (visible[i] == kAskEachTime) return IsWindowVisible(windows[i]) != FALSE;
        if (visible[i] == kNotAsked) visible[i] = IsWindowVisible(windows[i]) ? 1 : 0;
        return visible[i] != 0;
    }
};
std::unique_ptr<MoveSnapIndex> g_moveSnapIndex;

std::unique_ptr<MoveSnapIndex> MakeMoveSnapIndex(HWND window, const ScreenRect& screen) {
    auto made = std::make_unique<MoveSnapIndex>();
    made->movingWindow = window;
    made->otherIconChanges = g_otherIconChanges;
    made->styleReads = g_styleReads;
    made->screen = screen;
    std::vector<ScreenRect> rects;
    rects.reserve(g_icons.size());
    made->windows.reserve(g_icons.size());
    made->visible.assign(g_icons.size(), MoveSnapIndex::kNotAsked);
    for (const IconEntry& icon : g_icons) {
        if (IsDocked(icon)) {
            made->visible[rects.size()] = MoveSnapIndex::kAskEachTime;
            made->docked.push_back(rects.size());
        }
        rects.push_back(IconScreenRect(icon, screen));
        made->windows.push_back(icon.hwnd);
    }
    made->index = SnapIndex(std::move(rects));
    return made;
}

bool ChangesOtherIcon(HWND window, UINT message) {
    if (window == g_userMovingWindow) return false;
    return message == WM_WINDOWPOSCHANGED || message == WM_SHOWWINDOW || message == WM_CREATE ||
           message == WM_DESTROY;
}

bool KeyDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

// The entry of a window, looked up afresh: every call out of this file may
// re-enter the plugin and change the set. Null when the window has none.
IconEntry* EntryOf(HWND window) {
    const int index = FindIconIndex(window);
    return index < 0 ? nullptr : &g_icons[static_cast<size_t>(index)];
}

// Runs after the launch or the menu that the same release caused.
void ApplyShiftRule(HWND window) {
    const IconEntry* entry = EntryOf(window);
    if (!entry || !KeyDown(VK_SHIFT)) return;
    g_iconWindowCalls.ejectDrive(entry->cmd[0]);
}

void HandlePositionChanging(HWND window, const IconEntry& entry, WINDOWPOS* position) {
    if (!position || !IsWindowVisible(window) || IsDocked(entry)) return;
    const bool snapWindow = entry.snapWindow != 0;
    if (g_settings.snapIcons) SnapToIcons(window, position);
    if (snapWindow) SnapWindowToEdge(position, kEdgeSnapDistance, kEdgeSnapWholeMonitor);
}

// Only the user's moves of an undocked icon are its stored position; the
// system, other programs and the slit move the window without changing it.
void RecordUserMove(HWND window, IconEntry& entry, const WINDOWPOS* position) {
    if (!position || (position->flags & SWP_NOMOVE) || IsDocked(entry)) return;
    if (UserMovingWindow() != window && g_placedWindow != window) return;
    if (entry.x == position->x && entry.y == position->y) return;
    entry.x = position->x;
    entry.y = position->y;
    if (UserMovingWindow() == window) {
        g_userMoveChangedPlace = true;
        return;
    }
    NoteSettingsChanged();
}

// The default procedure runs the move loop for a press on the caption and
// returns when the button is released; the save comes a while after the
// drop, not during the drag.
LRESULT RunUserMove(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    UserMoveScope scope(window);
    return DefWindowProcA(window, message, wParam, lParam);
}

// An answer for the drive the icon names now; one for a letter the icon no
// longer names (its command changed meanwhile) is dropped.
void TakeMediaAnswer(HWND window, char letter, int present) {
    IconEntry* entry = EntryOf(window);
    if (!entry || entry->cmd[0] != letter || entry->mediaPresent == present) return;
    entry->mediaPresent = static_cast<unsigned char>(present);
    RepaintIcon(*entry);
}

// The check runs on the checks' thread, which posts its answer back; only
// when that thread cannot take it does the check run here.
void PollMedia(HWND window, char letter) {
    if (RequestMediaCheck(window, letter, g_iconWindowCalls.checkDriveMedia, kMediaAnswerMessage)) return;
    TakeMediaAnswer(window, letter, g_iconWindowCalls.checkDriveMedia(letter) ? 1 : 0);
}

}  // namespace

LRESULT CALLBACK IconWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (ChangesOtherIcon(window, message)) ++g_otherIconChanges;
    // Icons are taken out of the set before their windows are destroyed.
    if (message == WM_DESTROY) {
        ForgetHover(window);
        ForgetPicture(window);
        ForgetWindowSurface(window);
        CancelMediaChecks(window);
    }
    const int found = FindIconIndex(window);
    // While the window is created, and while it is destroyed after its entry
    // has gone, there is no entry to read or write.
    if (found < 0) return DefWindowProcA(window, message, wParam, lParam);
    const unsigned index = static_cast<unsigned>(found);
    IconEntry& entry = g_icons[index];

    switch (message) {
        case WM_PAINT:
            g_iconWindowCalls.paintIcon(window, entry);
            return 0;
        case WM_WINDOWPOSCHANGING:
            HandlePositionChanging(window, entry, reinterpret_cast<WINDOWPOS*>(lParam));
            return 0;
        case WM_WINDOWPOSCHANGED:
            RecordUserMove(window, entry, reinterpret_cast<const WINDOWPOS*>(lParam));
            return 0;
        case WM_NCHITTEST:
            return HTCAPTION;
        case WM_NCLBUTTONDOWN:
            HoverOnPress(window);
            // Without Ctrl the press is swallowed, so the caption never starts a move.
            if (IsDocked(entry) || !KeyDown(VK_CONTROL)) return 0;
            SuspendHover(window);
            return RunUserMove(window, message, wParam, lParam);
        case WM_NCLBUTTONUP:
            if (!g_settings.dblClick) LaunchIcon(index);
            ApplyShiftRule(window);
            return 0;
        case WM_NCLBUTTONDBLCLK:
            if (g_settings.dblClick) LaunchIcon(index);
            return 0;
        case WM_NCRBUTTONDOWN:
            HoverOnPress(window);
            return 0;
        case WM_NCRBUTTONUP:
            if (KeyDown(VK_CONTROL)) {
                SuspendHover(window);
                g_iconWindowCalls.showIconMenu(index);
            }
            ApplyShiftRule(window);
            return 0;
        case WM_TIMER:
            PollMedia(window, entry.cmd[0]);
            return 0;
        case kMediaAnswerMessage:
            TakeMediaAnswer(window, static_cast<char>(wParam), lParam ? 1 : 0);
            return 0;
        case WM_NCMOUSEMOVE:
            HoverOnPointerMove(window);
            break;
        case WM_NCMOUSELEAVE:
            HoverOnPointerLeave(window);
            break;
        case WM_NCMOUSEHOVER:
            HoverOnPointerRest(window, entry);
            return 0;
        case WM_DROPFILES:
            TakeFilesDroppedOnIcon(window, reinterpret_cast<HDROP>(wParam));
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void RefreshDriveMedia(unsigned index) {
    if (index >= g_icons.size() || !g_icons[index].manageCdrom) return;
    PollMedia(g_icons[index].hwnd, g_icons[index].cmd[0]);
}

UserMoveScope::UserMoveScope(HWND window) : previous_(g_userMovingWindow) {
    g_userMovingWindow = window;
}

UserMoveScope::~UserMoveScope() {
    g_userMovingWindow = previous_;
    g_moveSnapIndex.reset();
    if (g_userMoveChangedPlace) {
        g_userMoveChangedPlace = false;
        NoteSettingsChanged();
    }
}

HWND UserMovingWindow() { return g_userMovingWindow; }

PluginPlacementScope::PluginPlacementScope(HWND window, bool keepsResult)
    : previous_(g_placedWindow) {
    g_placedWindow = keepsResult ? window : nullptr;
}

PluginPlacementScope::~PluginPlacementScope() { g_placedWindow = previous_; }

ScreenRect IconScreenRect(const IconEntry& entry, const ScreenRect& screen) {
    // A docked window is a child of the slit, which places it.
    if (IsDocked(entry)) {
        RECT rect{};
        GetWindowRect(entry.hwnd, &rect);
        return {rect.left, rect.top, rect.right, rect.bottom};
    }
    const int32_t edge = IconWindowEdge(entry.size, g_style);
    const ShownPlace place = ShownPlaceOf(entry, screen, g_style);
    const auto farEdge = [edge](int32_t start) {
        return static_cast<int32_t>(std::min<int64_t>(int64_t{start} + edge, INT32_MAX));
    };
    return {place.x, place.y, farEdge(place.x), farEdge(place.y)};
}

void SnapToIcons(HWND window, WINDOWPOS* position) {
    if (!position) return;
    // Nothing here sends a message, so the set cannot change during the loop.
    ProposedPlacement placement = {position->x, position->y, position->cx, position->cy};
    const ScreenRect screen = g_screenRect();
    if (window == g_userMovingWindow) {
        if (!g_moveSnapIndex || !g_moveSnapIndex->Holds(window, screen)) {
            g_moveSnapIndex = MakeMoveSnapIndex(window, screen);
        }
        MoveSnapIndex& made = *g_moveSnapIndex;
        SnapToIndexedNeighbours(placement, made.index, g_settings.snapDistance,
                                [&made, window](std::size_t i) {
                                    return made.windows[i] != window && made.Visible(i);
                                });
    } else {
        SnapToNearNeighbours(
            placement, g_icons.size(), g_settings.snapDistance,
            [&screen](std::size_t i) { return IconScreenRect(g_icons[i], screen); },
            [window](std::size_t i) {
                const HWND other = g_icons[i].hwnd;
                return other != window && IsWindowVisible(other) != FALSE;
            });
    }
    position->x = placement.x;
    position->y = placement.y;
}
