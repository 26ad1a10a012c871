/*
 * Runs a topmost tool window that adopts other windows as its children and arranges them. SLIT_ADD
 * and SLIT_REMOVE bring a window handle in lParam, which the window procedure hands to Dock or
 * Undock; these change the shared list of docked windows and then call LayOut. LayOut prunes that
 * list, asks LayOutSlit for the positions, moves the children and resizes, shows or hides the
 * slit. The list belongs to the process, not to one slit window.
 */
#include "slit_win.h"

#include <algorithm>
#include <vector>

#include "common/int_rect_win.h"
#include "common/win32_guards_win.h"
#include "geometry.h"
#include "host/host_api.h"
#include "rc_store.h"
#include "shell_win.h"

namespace korvane {

namespace {

constexpr char kSlitClassName[] = "KorvaneSlit";

struct DockedWindow {
    HWND window;
    RECT screenRect;  // where it stood before docking, to give it back there
    bool wasPopup;
};

std::vector<DockedWindow>& Docked() {
    static std::vector<DockedWindow> docked;
    return docked;
}

void LayOut(HWND slit) {
    auto& docked = Docked();
    // A window destroyed while docked simply leaves the slit.
    docked.erase(std::remove_if(docked.begin(), docked.end(),
                                [&](const DockedWindow& d) {
                                    // A window that has been given another parent since is dropped
                                    // as well, without getting its old style or position back.
                                    return !IsWindow(d.window) || GetParent(d.window) != slit;
                                }),
                 docked.end());
    // Filled in the order of docked, since layout.children[i] is applied to docked[i] below.
    std::vector<Extent> sizes;
    for (const DockedWindow& d : docked) {
        RECT rect;
        GetWindowRect(d.window, &rect);
        sizes.push_back({rect.right - rect.left, rect.bottom - rect.top});
    }
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    SlitLayout layout = LayOutSlit(sizes, FromRect(work));
    for (std::size_t i = 0; i < docked.size(); ++i) {
        const IntRect& box = layout.children[i];
        // The docked windows are children, so box is relative to the slit's client area, whereas
        // layout.slit is in screen coordinates. Their sizes are left alone.
        SetWindowPos(docked[i].window, nullptr, box.left, box.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (docked.empty()) {
        ShowWindow(slit, SW_HIDE);
        return;
    }
    SetWindowPos(slit, HWND_TOPMOST, layout.slit.left, layout.slit.top, layout.slit.Width(),
                 layout.slit.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void Dock(HWND slit, HWND window) {
    if (!IsWindow(window) || window == slit) return;
    auto& docked = Docked();
    for (const DockedWindow& d : docked) {
        // Docking twice only lays out again: a second record would hold the docked position and
        // style instead of the original ones.
        if (d.window == window) return LayOut(slit);
    }
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    DockedWindow record{window, {}, (style & WS_POPUP) != 0};
    GetWindowRect(window, &record.screenRect);
    // SetParent leaves these style bits as they are, and a window cannot be both popup and child,
    // so they are swapped before the new parent is set. The screen rectangle is read earlier,
    // while the window still stands in its old place.
    SetWindowLongA(window, GWL_STYLE, (style & ~WS_POPUP) | WS_CHILD);
    SetParent(window, slit);
    docked.push_back(record);
    LayOut(slit);
}

void Undock(HWND slit, HWND window) {
    auto& docked = Docked();
    auto found = std::find_if(docked.begin(), docked.end(),
                              [&](const DockedWindow& d) { return d.window == window; });
    if (found == docked.end()) return;
    // Copied first, because erase invalidates found.
    DockedWindow record = *found;
    docked.erase(found);
    if (IsWindow(window)) {
        // The reverse order of Dock: the window leaves its parent first, then loses the child bit.
        SetParent(window, nullptr);
        // Only the child bit is undone: the window may have been shown or
        // hidden while docked (a plugin docks its windows before showing them).
        LONG style = GetWindowLongA(window, GWL_STYLE) & ~WS_CHILD;
        if (record.wasPopup) style |= WS_POPUP;
        SetWindowLongA(window, GWL_STYLE, style);
        // SWP_FRAMECHANGED makes the new style take effect. The position comes from the record,
        // but the size stays what it is now.
        SetWindowPos(window, nullptr, record.screenRect.left, record.screenRect.top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    LayOut(slit);
}

COLORREF SlitColor() {
    // Looked up at each background erase, so a changed stylePath counts from the next one on.
    return RcReadColor(Shell().stylePath, "toolbar.color:", "#404040");
}

LRESULT CALLBACK SlitWindowProc(HWND slit, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case SLIT_ADD:
            Dock(slit, reinterpret_cast<HWND>(lParam));
            return 0;
        case SLIT_REMOVE:
            Undock(slit, reinterpret_cast<HWND>(lParam));
            return 0;
        case SLIT_UPDATE:
            LayOut(slit);
            return 0;
        case WM_PARENTNOTIFY:
            // The notice arrives while the child still exists. Posting the update lets the
            // destruction finish first, so that IsWindow fails for it in LayOut.
            if (LOWORD(wParam) == WM_DESTROY) PostMessageA(slit, SLIT_UPDATE, 0, 0);
            return 0;
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(slit, &client);
            GdiBrush brush(CreateSolidBrush(SlitColor()));
            FillRect(reinterpret_cast<HDC>(wParam), &client, brush.Get());
            return 1;
        }
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
    }
    return DefWindowProcA(slit, message, wParam, lParam);
}

}  // namespace

HWND SlitWindow() {
    ShellState& shell = Shell();
    if (shell.slitWindow && IsWindow(shell.slitWindow)) return shell.slitWindow;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = SlitWindowProc;
    windowClass.hInstance = shell.instance ? shell.instance : GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kSlitClassName;
    // When the slit is created again after being destroyed, the class already exists and this call
    // fails; the creation below needs only the class name.
    RegisterClassA(&windowClass);
    shell.slitWindow = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kSlitClassName, "Slit",
                                       WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0, nullptr, nullptr,
                                       windowClass.hInstance, nullptr);
    return shell.slitWindow;
}

}  // namespace korvane
