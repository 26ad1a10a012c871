// Hover benchmark: the time of one hover enter and leave of a shown 48-pixel
// icon, through its window procedure (the pointer's messages, the repaints
// they cause, the pointer tracking), beside one repaint of the same icon with
// its picture kept, and beside the least a window can do for the same: a
// bare layered window of the icon's edge that asks for the same tracking and
// presents one of two ready frames (the icon's own, highlighted and not) at
// each message. They take turns in rounds and each is the median of the
// rounds. Then the picture files the plugin opened for 1,000 hover pairs,
// and the process's memory before and after 10,000 hover cycles. Prints
// figures only.
//   hover_bench.exe [CYCLES_FOR_TIMING [CYCLES_FOR_MEMORY]]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "common/fixed_text.h"
#include "common/win32_guards_win.h"
#include "icons/icon_set_win.h"
#include "plugin/plugin_exports.h"
#include "state/plugin_state.h"
#include "support/bench_clock_win.h"
#include "support/bench_host_win.h"
#include "support/bench_paint_win.h"
#include "support/fake_host.h"
#include "support/render_support.h"
#include "window/hover_win.h"
#include "window/render_win.h"
#include "files_opened_probe_win.h"

namespace {

constexpr int kSize = 48;
constexpr int kRounds = 9;
constexpr int kMemoryCycles = 10000;

// Every message, paints included, until the queue is empty: no quiet spell,
// which would cost both sides the same fixed time.
void Drain() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// The pointer comes onto the icon and goes, as the system tells the window,
// with what follows from each handled before the next.
void EnterAndLeave(HWND window, int count) {
    for (int i = 0; i < count; ++i) {
        SendMessageA(window, WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(110, 110));
        Drain();
        SendMessageA(window, WM_NCMOUSELEAVE, 0, 0);
        Drain();
    }
}

// One repaint of the icon as it is: its picture kept from the paint before.
void KeptPaints(HWND window, int count) {
    for (int i = 0; i < count; ++i) {
        PaintIcon(window, g_icons[0]);
        Drain();
    }
}

// For the memory run: the paints are called directly so that a hidden window
// paints too.
void HoverCycles(HWND window, int count) {
    for (int i = 0; i < count; ++i) {
        HoverOnPointerMove(window);
        PaintIcon(window, g_icons[0]);
        HoverOnPointerLeave(window);
        PaintIcon(window, g_icons[0]);
        Drain();  // the leave notices the tracking posts
    }
}

// What the enter asks of the system to learn of the leave and the rest, as
// often: Wine's share of a hover, which Windows answers from its own state.
void TrackPointerOnly(HWND window, int count) {
    for (int i = 0; i < count; ++i) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE | TME_HOVER | TME_NONCLIENT, window, HOVER_DEFAULT};
        TrackMouseEvent(&track);
        Drain();
    }
}

// A ready frame of the icon: premultiplied rows in a DIB section selected
// into a memory DC, as a layered update takes them.
class ReadyFrame {
public:
    ReadyFrame(int edge, const std::vector<uint32_t>& premultiplied) : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info = TopDownArgbInfo(edge, edge);
        void* bits = nullptr;
        bitmap_.Reset(CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (bits && premultiplied.size() == static_cast<std::size_t>(edge) * edge) {
            std::memcpy(bits, premultiplied.data(), premultiplied.size() * 4);
        }
        selected_.emplace(dc_.Get(), bitmap_.Get());
    }
    HDC Dc() const { return dc_.Get(); }

private:
    MemoryDc dc_;
    GdiBitmap bitmap_;
    std::optional<SelectedObject> selected_;
};

// The minimal window: what it presents at an enter and at a leave.
struct MinimalHover {
    int edge = 0;
    POINT place{};
    const ReadyFrame* highlighted = nullptr;
    const ReadyFrame* plain = nullptr;
};
MinimalHover g_minimal;

void PresentReady(HWND window, const ReadyFrame& frame) {
    POINT origin{0, 0};
    SIZE size{g_minimal.edge, g_minimal.edge};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(window, nullptr, &g_minimal.place, &size, frame.Dc(), &origin, 0, &blend, ULW_ALPHA);
}

LRESULT CALLBACK MinimalHoverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCHITTEST: return HTCAPTION;
        case WM_NCMOUSEMOVE: {
            PresentReady(window, *g_minimal.highlighted);
            TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE | TME_HOVER | TME_NONCLIENT, window, HOVER_DEFAULT};
            TrackMouseEvent(&track);
            return 0;
        }
        case WM_NCMOUSELEAVE: PresentReady(window, *g_minimal.plain); return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

template <typename Run>
double TimeMs(Run run, HWND window, int count) {
    const double start = Seconds();
    run(window, count);
    return (Seconds() - start) * 1000.0 / count;
}

}  // namespace

int main(int argc, char** argv) {
    const int timedCycles = argc > 1 ? std::atoi(argv[1]) : 150;
    const int memoryCycles = argc > 2 ? std::atoi(argv[2]) : kMemoryCycles;
    TempFolder folder;
    if (!StartPaintBench(folder)) return 1;

    Pixels picture = BenchPicture(kSize);
    WritePng(folder.File("bench.png"), picture);
    IconEntry entry = BenchEntry(kSize);
    CopyText(entry.cmd, "C:\\Tools\\app.exe");
    CopyText(entry.ico, folder.File("bench.png").c_str());
    CreateIconWindow(entry);
    PumpMessages();
    const HWND window = g_icons[0].hwnd;

    // The minimal window beside the icon, with the icon's two frames ready.
    RECT shown{};
    GetWindowRect(window, &shown);
    const int edge = shown.right - shown.left;
    std::vector<uint32_t> plainPixels, highlightedPixels;
    ComposeIconFrame(window, g_icons[0], plainPixels);
    SetHoveredIcon(window);
    ComposeIconFrame(window, g_icons[0], highlightedPixels);
    SetHoveredIcon(nullptr);
    Drain();
    const ReadyFrame plain(edge, plainPixels), highlighted(edge, highlightedPixels);
    g_minimal = MinimalHover{edge, POINT{shown.right + 20, shown.top}, &highlighted, &plain};
    WNDCLASSA minimalClass = {};
    minimalClass.lpfnWndProc = MinimalHoverProc;
    minimalClass.hInstance = GetModuleHandleA(nullptr);
    minimalClass.lpszClassName = "MinimalHover";
    RegisterClassA(&minimalClass);
    const HWND minimal = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "MinimalHover", "",
                                         WS_POPUP, g_minimal.place.x, g_minimal.place.y, edge, edge, nullptr,
                                         nullptr, minimalClass.hInstance, nullptr);
    PresentReady(minimal, plain);
    ShowWindow(minimal, SW_SHOWNOACTIVATE);
    Drain();

    EnterAndLeave(window, 20);
    EnterAndLeave(minimal, 20);
    KeptPaints(window, 20);
    std::vector<double> paintRounds, hoverRounds, trackRounds, minimalRounds;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2) paintRounds.push_back(TimeMs(KeptPaints, window, timedCycles));
        hoverRounds.push_back(TimeMs(EnterAndLeave, window, timedCycles));
        minimalRounds.push_back(TimeMs(EnterAndLeave, minimal, timedCycles));
        if (!(round % 2)) paintRounds.push_back(TimeMs(KeptPaints, window, timedCycles));
        trackRounds.push_back(TimeMs(TrackPointerOnly, window, timedCycles));
    }
    SendMessageA(minimal, WM_NCMOUSELEAVE, 0, 0);
    Drain();
    DestroyWindow(minimal);
    Drain();
    // The tracking left armed by the last round is let go before the figures below.
    SendMessageA(window, WM_NCMOUSELEAVE, 0, 0);
    Drain();
    const double paintMs = Median(paintRounds), hoverMs = Median(hoverRounds);
    const double trackMs = Median(trackRounds), minimalMs = Median(minimalRounds);
    std::printf("hover of a shown %d-pixel icon under Wine, medians of %d rounds of %d, taking turns\n",
                kSize, kRounds, timedCycles);
    std::printf("  %-28s %8.3f ms\n", "one kept paint (the floor)", paintMs);
    std::printf("  %-28s %8.3f ms  %5.2fx floor\n", "hover enter + leave", hoverMs, hoverMs / paintMs);
    std::printf("  %-28s %8.3f ms  %5.2fx floor (part of the enter)\n", "the pointer tracking alone", trackMs,
                trackMs / paintMs);
    std::printf("  %-28s %8.3f ms  %5.2fx floor; the hover is %.2fx of it\n", "a minimal window's the same",
                minimalMs, minimalMs / paintMs, hoverMs / minimalMs);
    std::printf("bench hover_rounds %d\n", static_cast<int>(hoverRounds.size()));
    if (CountsPictureFiles()) {
        ResetPictureFilesCount();
        EnterAndLeave(window, 1000);
        std::printf("bench files_opened_1000_hovers %llu\n",
                    static_cast<unsigned long long>(PictureFilesOpenedSoFar()));
    } else {
        std::printf("spoiled files_opened_1000_hovers this build counts no picture files opened\n");
    }

    ShowWindow(window, SW_HIDE);
    PumpMessages();
    HoverCycles(window, 200);
    const SIZE_T before = PagefileUsage();
    HoverCycles(window, memoryCycles);
    const SIZE_T after = PagefileUsage();
    const double growthKb = (static_cast<double>(after) - static_cast<double>(before)) / 1024.0;
    std::printf("memory (PagefileUsage) around %d hover cycles, window hidden: before %zu KB, after %zu KB, "
                "growth %.1f KB\n",
                memoryCycles, static_cast<std::size_t>(before / 1024),
                static_cast<std::size_t>(after / 1024), growthKb);
    endPlugin(GetModuleHandleA(nullptr));
    std::printf("bench hover_ms_kept_paint %.4f\n", paintMs);
    std::printf("bench hover_ms_enter_leave %.4f\n", hoverMs);
    std::printf("bench hover_ms_track_pointer %.4f\n", trackMs);
    std::printf("bench hover_ms_minimal_enter_leave %.4f\n", minimalMs);
    std::printf("bench hover_cycles_for_memory %d\n", memoryCycles);
    std::printf("bench hover_growth_kb %.1f\n", growthKb);
    return 0;
}
