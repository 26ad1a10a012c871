// The library's load and unload. Everything else happens in beginPlugin.
#include <windows.h>

#include "state/plugin_state.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    // At unload the icon set's storage goes with its static destructor; no
    // window is touched then.
    return TRUE;
}
