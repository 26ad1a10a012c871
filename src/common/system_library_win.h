// Functions of system libraries that only a few commands need, loaded at
// their first use rather than with the plugin: a library taken as an import
// is loaded, and its start-up code run, before the shell can call the plugin
// at all.
#pragma once

#include <windows.h>

// The function `name` of the system library `library` (a bare file name such
// as "comdlg32.dll", looked for in the system folder only), or null when the
// library or the function is not there. A library stays loaded once loaded,
// as an imported one would.
FARPROC SystemLibraryFunction(const char* library, const char* name);

// The same, typed: SystemFunction<decltype(&::ChooseColorA)>("comdlg32.dll", "ChooseColorA").
template <typename Function>
Function SystemFunction(const char* library, const char* name) {
    return reinterpret_cast<Function>(SystemLibraryFunction(library, name));
}
