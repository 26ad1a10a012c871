/*
 * Keeps one tooltip control and at most one tool in it, which passes to the window that asks last.
 * A show creates the control if needed, fills the shared text buffer, adds or updates the tool,
 * then places and activates it. Hiding leaves the tool registered, while forgetting the window
 * removes it. The control, the tool's window and the buffer are globals without a lock, so calls
 * must not overlap.
 */
#include "window/tooltip_win.h"

#include <commctrl.h>

#include <string>

#include "common/fixed_text.h"
#include "common/system_library_win.h"
#include "state/plugin_state.h"
#include "window/tooltip_text.h"

namespace {

// The control copies the text of a tool; 1,024 bytes is what it hands back.
constexpr std::size_t kTooltipBytes = 1024;
// Two lines of 300, CR LF and the terminating null take 603 bytes.
static_assert(2 * kTooltipLineChars + 3 <= kTooltipBytes, "both lines fit the tooltip");
constexpr int kTooltipWidth = 640;
constexpr int kGapBelowIcon = 2;

HWND g_tooltip = nullptr;
HWND g_toolWindow = nullptr;  // the icon the control's one tool belongs to
char g_tooltipText[kTooltipBytes];

// The first size of the record that every version of the control accepts.
TOOLINFOA ToolFor(HWND window) {
    TOOLINFOA tool = {};
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = window;
    tool.uId = 0;
    // Points at the shared buffer, so the text must be written there before a message adds or
    // updates the tool.
    tool.lpszText = g_tooltipText;
    return tool;
}

bool MakeTooltipControl() {
    if (g_tooltip) return true;
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
    const auto initControls =
        SystemFunction<decltype(&::InitCommonControlsEx)>("comctl32.dll", "InitCommonControlsEx");
    // Without the library there is no tooltip class, and the window below fails.
    if (initControls) initControls(&classes);
    g_tooltip = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASSA, nullptr,
                                WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                g_plugin.instance, nullptr);
    if (!g_tooltip) return false;
    // A maximum width makes the control break lines at CR LF.
    SendMessageA(g_tooltip, TTM_SETMAXTIPWIDTH, 0, kTooltipWidth);
    return true;
}

// The control finds a tool by its window and id, so the record is rebuilt from g_toolWindow before
// that is cleared.
void RemoveTool() {
    if (!g_tooltip || !g_toolWindow) return;
    TOOLINFOA tool = ToolFor(g_toolWindow);
    SendMessageA(g_tooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    SendMessageA(g_tooltip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&tool));
    g_toolWindow = nullptr;
}

}  // namespace

void ShowIconTooltip(HWND window, const IconEntry& entry) {
    if (!MakeTooltipControl()) return;
    CopyText(g_tooltipText, IconTooltipText(entry).c_str());
    TOOLINFOA tool = ToolFor(window);
    if (g_toolWindow != window) {
        RemoveTool();
        // If adding fails, g_toolWindow is still null after RemoveTool, and the next show tries to
        // add again.
        if (!SendMessageA(g_tooltip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool))) return;
        g_toolWindow = window;
    } else {
        SendMessageA(g_tooltip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    RECT icon = {};
    GetWindowRect(window, &icon);
    // The position travels as two 16-bit halves. The casts keep the low bits of a negative
    // coordinate, as on a monitor left of the primary one.
    SendMessageA(g_tooltip, TTM_TRACKPOSITION, 0,
                 MAKELPARAM(static_cast<short>(icon.left),
                            static_cast<short>(icon.bottom + kGapBelowIcon)));
    SendMessageA(g_tooltip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void HideIconTooltip(HWND window) {
    // Without the null test, a null window would match g_toolWindow while no tool is registered.
    if (!g_tooltip || !window || g_toolWindow != window) return;
    TOOLINFOA tool = ToolFor(window);
    SendMessageA(g_tooltip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void ForgetIconTooltip(HWND window) {
    if (window && g_toolWindow == window) RemoveTool();
}

void DestroyIconTooltip() {
    // Must come before the control is destroyed, because removing the tool sends messages to it.
    RemoveTool();
    if (g_tooltip) DestroyWindow(g_tooltip);
    g_tooltip = nullptr;
}

HWND IconTooltipWindow() { return g_tooltip; }
