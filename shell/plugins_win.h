// Loading plugins into the shell and ending them.
#pragma once

#include <string>

namespace korvane {

// Loads the library and starts it with beginPlugin, or with beginSlitPlugin and
// the slit window when inSlit (beginPlugin when it has no beginSlitPlugin). A
// library that cannot be loaded, lacks the entry points or answers 1 is freed
// again; error then says why.
bool StartPlugin(const std::string& path, bool inSlit, std::string* error);

// endPlugin for every started plugin, the last started first, then FreeLibrary.
void EndPlugins();

}  // namespace korvane
