/*
 * Exported readers that report the key to an optional observer and then pass the call on to the
 * rc_store functions unchanged.
 */
#include "reader_exports_win.h"

#include "host/host_api.h"
#include "rc_store.h"

namespace korvane {

namespace {

// One observer serves all four readers; setting another replaces it, and null turns reporting off.
ReadObserver g_readObserver = nullptr;

void Observe(const char* key) {
    if (g_readObserver) g_readObserver(key);
}

}  // namespace

void SetReadObserver(ReadObserver observer) { g_readObserver = observer; }

}  // namespace korvane

using korvane::Observe;

extern "C" {

const char* __cdecl ReadString(const char* file, const char* key, const char* defaultText) {
    // The observer runs first, so it sees the key even when the read falls back to the default.
    Observe(key);
    return RcReadString(file, key, defaultText);
}
int __cdecl ReadInt(const char* file, const char* key, int defaultValue) {
    Observe(key);
    return RcReadInt(file, key, defaultValue);
}
bool __cdecl ReadBool(const char* file, const char* key, bool defaultValue) {
    Observe(key);
    return RcReadBool(file, key, defaultValue);
}
COLORREF __cdecl ReadColor(const char* file, const char* key, const char* defaultText) {
    Observe(key);
    return RcReadColor(file, key, defaultText);
}

}  // extern "C"
