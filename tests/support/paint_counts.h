// Counters for tests of when icon windows are painted: the messages of one
// kind each window handles, and the paints and presents the plugin makes of
// each icon.
#pragma once

#include <windows.h>

#include <map>

// Counts, per window, the messages of one kind this thread handles while the
// counter lives: those sent to a window procedure, or those taken from the
// queue. One counter at a time.
class MessageCounter {
public:
    enum class Path { kSent, kTaken };
    MessageCounter(UINT message, Path path);
    ~MessageCounter();
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;

    int Of(HWND window) const;

private:
    HHOOK hook_ = nullptr;
};

// Every paint (through WM_PAINT) and every present outside a paint of an
// icon window, counted per window from CountIconPaints() on; each is carried
// out as the plugin's own. The test puts kDefaultIconWindowCalls back.
std::map<HWND, int>& CountedPaints();
void CountIconPaints();
