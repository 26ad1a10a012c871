/*
 * Creates the shell's desktop window, which spans all monitors, and keeps it beneath the other
 * visible windows. Two mechanisms hold it there: a change of order that is announced in advance is
 * rewritten on the spot, and one that has already happened is undone later through a posted
 * kLowerDesktopMessage. The window procedure also paints the background, hands dropped files to
 * DropOnDesktop one by one and opens the shell's menu on a right click. CreateDesktopWindow stores
 * the handle in the shared shell state, where the question box looks for its owner and WinMain
 * finds the window to destroy.
 */
#include "desktop_win.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "common/win32_guards_win.h"
#include "menus_win.h"
#include "popup_menu.h"
#include "rc_store.h"
#include "shell_win.h"

namespace korvane {

namespace {

constexpr char kDesktopClassName[] = "KorvaneDesktop";

// Posted to the desktop to take it back to the bottom once the change of
// activation or order that raised it has run its course.
constexpr UINT kLowerDesktopMessage = WM_APP + 40;

// No visible window stands below the desktop.
bool IsAtBottom(HWND desktop) {
    // GW_HWNDNEXT steps downwards in the order of windows, so the walk sees only what lies below
    // the desktop. Hidden windows are passed over, since they cover nothing.
    for (HWND next = GetWindow(desktop, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT)) {
        if (IsWindowVisible(next)) return false;
    }
    return true;
}

void LowerLater(HWND desktop) {
    MSG pending;
    // PM_NOREMOVE only looks for a request that is already waiting. One activation can bring both
    // WM_ACTIVATE and WM_WINDOWPOSCHANGED, and a single lowering serves for both.
    if (PeekMessageA(&pending, desktop, kLowerDesktopMessage, kLowerDesktopMessage, PM_NOREMOVE)) {
        return;
    }
    PostMessageA(desktop, kLowerDesktopMessage, 0, 0);
}

std::string FileNameOf(const std::string& path) {
    std::size_t slash = path.find_last_of("\\/");
    // "C:\styles\Dusk" has its last separator at 9, so the name starts at 10: "Dusk". A path
    // without a separator comes back whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void DeliverDroppedFiles(HDROP drop) {
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // With no buffer the call returns the length without the ending null, hence the extra
        // character in the buffer and in the size passed next.
        UINT length = DragQueryFileA(drop, i, nullptr, 0);
        std::vector<char> path(length + 1, '\0');
        DragQueryFileA(drop, i, path.data(), length + 1);
        DropOnDesktop(path.data());
    }
    // Releases the memory the system allocated for the drop, so no DragQueryFileA on this handle
    // may follow.
    DragFinish(drop);
}

void PaintDesktop(HWND desktop, HDC dc) {
    RECT client;
    GetClientRect(desktop, &client);
    // The colour is looked up at each erase and not kept here, so a repaint is enough to ask for
    // it again.
    COLORREF color = RcReadColor(Shell().settingsPath, "korvane.desktop.color:", "#3A5F7F");
    GdiBrush brush(CreateSolidBrush(color));
    FillRect(dc, &client, brush.Get());
}

LRESULT CALLBACK DesktopWindowProc(HWND desktop, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_WINDOWPOSCHANGING: {
            auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
            // Overrides whatever place the caller asked for. With SWP_NOZORDER set the order is
            // not changing and hwndInsertAfter is ignored, so it is left alone.
            if (!(position->flags & SWP_NOZORDER)) position->hwndInsertAfter = HWND_BOTTOM;
            return 0;
        }
        case WM_WINDOWPOSCHANGED:
            // The system raises a window it activates without always asking
            // first, for instance when a dialog or another program's window
            // closes and activation falls back to the desktop.
            if (!IsAtBottom(desktop)) LowerLater(desktop);
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) LowerLater(desktop);
            break;
        case kLowerDesktopMessage:
            // The order may have changed while the message waited, so it is tested again before
            // anything moves.
            if (!IsAtBottom(desktop)) {
                SetWindowPos(desktop, HWND_BOTTOM, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
            }
            return 0;
        case WM_MOUSEACTIVATE:
            // The click does not activate the desktop but is still delivered, so WM_RBUTTONUP
            // arrives as usual.
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            PaintDesktop(desktop, reinterpret_cast<HDC>(wParam));
            // Nonzero tells the system that the background is done. The class has no background
            // brush, so this is the only fill the window gets.
            return 1;
        case WM_RBUTTONUP:
            ShowDesktopMenu();
            return 0;
        case WM_DROPFILES:
            DeliverDroppedFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_CLOSE:
            return 0;  // the desktop goes only with the shell
    }
    return DefWindowProcA(desktop, message, wParam, lParam);
}

}  // namespace

HWND CreateDesktopWindow() {
    ShellState& shell = Shell();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DesktopWindowProc;
    windowClass.hInstance = shell.instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kDesktopClassName;
    RegisterClassA(&windowClass);
    // The virtual screen can start at negative coordinates. With a 1920 pixel wide monitor to the
    // left of an equal primary one, left is -1920 and width 3840.
    int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    shell.desktopWindow = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_ACCEPTFILES | WS_EX_NOACTIVATE,
                                          kDesktopClassName,
                                          "Desktop", WS_POPUP | WS_CLIPSIBLINGS, left, top, width,
                                          height, nullptr, nullptr, shell.instance, nullptr);
    if (!shell.desktopWindow) return nullptr;
    DragAcceptFiles(shell.desktopWindow, TRUE);
    // The window was created without WS_VISIBLE, so this call places it at the bottom and shows it
    // in one step, without a moment in front of the others.
    SetWindowPos(shell.desktopWindow, HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(shell.desktopWindow);
    return shell.desktopWindow;
}

// Builds the menu anew for each showing, so the style list and its check mark follow the current
// state. The tree can be deleted as soon as ShowPopupMenu returns, because a picked item has been
// copied into the message that carries it.
void ShowDesktopMenu() {
    const ShellState& shell = Shell();
    PopupMenu* menu = NewPopupMenu("Korvane");
    AddCommandItem(menu, "Show plugins", "@KVShowPlugins", false);
    AddCommandItem(menu, "Hide plugins", "@KVHidePlugins", false);
    AddCommandItem(menu, "Reconfigure", "@KVReconfigure", false);
    if (!shell.styleChoices.empty()) {
        PopupMenu* styles = NewPopupMenu("Styles");
        for (const std::string& style : shell.styleChoices) {
            std::string command = "@KVStyle " + style;
            AddCommandItem(styles, FileNameOf(style).c_str(), command.c_str(),
                           _stricmp(style.c_str(), shell.stylePath) == 0);
        }
        AddSubmenu(menu, styles, "Styles");
    }
    AddNothingItem(menu, "");
    AddCommandItem(menu, "Edit settings", "@KVEditSettings", false);
    AddCommandItem(menu, "Quit", "@KVQuit", false);
    ShowPopupMenu(menu);
    DeletePopupMenu(menu);
}

}  // namespace korvane
