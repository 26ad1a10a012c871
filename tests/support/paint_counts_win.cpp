/*
 * Counts messages by hooking the current thread, and icon paints by replacing two entries of
 * g_iconWindowCalls with wrappers that count and then do the real work. Hook procedures carry no
 * context of their own, so the counted message and its tallies are shared statics, which is why
 * two MessageCounters cannot overlap.
 */
#include "support/paint_counts.h"

#include "window/icon_window_win.h"
#include "window/render_win.h"

namespace {

UINT g_countedMessage = 0;

std::map<HWND, int>& MessageCounts() {
    static std::map<HWND, int> perWindow;
    return perWindow;
}

LRESULT CALLBACK RecordSent(int code, WPARAM wParam, LPARAM lParam) {
    const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == g_countedMessage) ++MessageCounts()[sent->hwnd];
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK RecordTaken(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* taken = reinterpret_cast<const MSG*>(lParam);
    // A message peeked at without removal passes the hook again later; counting removals only
    // keeps it from being counted twice.
    if (code == HC_ACTION && wParam == PM_REMOVE && taken->message == g_countedMessage) {
        ++MessageCounts()[taken->hwnd];
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CountAndPaint(HWND window, const IconEntry& entry) {
    ++CountedPaints()[window];
    PaintIcon(window, entry);
}

void CountAndPresent(HWND window, const IconEntry& entry) {
    ++CountedPaints()[window];
    DrawAndPresentIcon(window, entry);
}

}  // namespace

MessageCounter::MessageCounter(UINT message, Path path) {
    // Old tallies go before the hook is set, so each counter starts from zero.
    MessageCounts().clear();
    g_countedMessage = message;
    hook_ = path == Path::kSent
                ? SetWindowsHookExA(WH_CALLWNDPROC, RecordSent, nullptr, GetCurrentThreadId())
                : SetWindowsHookExA(WH_GETMESSAGE, RecordTaken, nullptr, GetCurrentThreadId());
}

MessageCounter::~MessageCounter() { UnhookWindowsHookEx(hook_); }

int MessageCounter::Of(HWND window) const { return MessageCounts()[window]; }

std::map<HWND, int>& CountedPaints() {
    static std::map<HWND, int> perWindow;
    return perWindow;
}

// Leaves tallies already in CountedPaints() standing; a test wanting a fresh count clears the map.
void CountIconPaints() {
    g_iconWindowCalls.paintIcon = CountAndPaint;
    g_iconWindowCalls.presentIcon = CountAndPresent;
}
