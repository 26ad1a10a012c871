/*
 * Converts code-page text to UTF-16 by calling MultiByteToWideChar twice, once to measure and once
 * to fill. The length of -1 makes it count and write the terminator too, so the lengths given back
 * are one less than the units it reports.
 */
#include "common/wide_text_win.h"

#include <windows.h>

#include <vector>

std::wstring WideText(const char* text) {
    if (!text) return {};
    const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // 1 is the terminator alone, from an empty text, and 0 is a failure.
    if (units <= 1) return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], units) != units) return {};
    wide.resize(static_cast<std::size_t>(units - 1));
    return wide;
}

int ToWideText(const char* text, wchar_t* destination, std::size_t capacityUnits) {
    if (!destination || capacityUnits == 0) return 0;
    destination[0] = L'\0';
    if (!text) return 0;
    const int neededUnits = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (neededUnits <= 0) return 0;
    if (static_cast<std::size_t>(neededUnits) <= capacityUnits) {
        const int written = MultiByteToWideChar(CP_ACP, 0, text, -1, destination, neededUnits);
        return written > 0 ? written - 1 : 0;
    }
    // MultiByteToWideChar refuses a short buffer outright, so convert whole
    // and keep what fits.
    std::vector<wchar_t> whole(static_cast<std::size_t>(neededUnits));
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, whole.data(), neededUnits) <= 0) return 0;
    std::size_t keptUnits = capacityUnits - 1;
    // With room for 4 units, 3 are kept; if the third is a high surrogate, its other half was cut
    // off, so only 2 stay.
    if (keptUnits > 0 && IS_HIGH_SURROGATE(whole[keptUnits - 1])) --keptUnits;
    for (std::size_t i = 0; i < keptUnits; ++i) destination[i] = whole[i];
    destination[keptUnits] = L'\0';
    return static_cast<int>(keptUnits);
}
