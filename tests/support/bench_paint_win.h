// The paint benchmarks' set-up: the plugin started under a flat gradient
// style in a temporary folder, the picture they paint and the icon it is on.
#pragma once

#include <windows.h>

#include "plugin/plugin_exports.h"
#include "state/plugin_state.h"
#include "support/fake_host.h"
#include "support/render_support.h"

// False where the plugin does not start.
inline bool StartPaintBench(const TempFolder& folder) {
    Host().stylePath = folder.File("style.rc");
    Host().korvanePath = folder.path;
    WriteTextFile(Host().stylePath, "toolbar.button: Flat Gradient Vertical\nbevelWidth: 1\nborderWidth: 1\n");
    return beginPlugin(GetModuleHandleA(nullptr)) == 0;
}

// A square of one colour crossed by a half-transparent diagonal.
inline Pixels BenchPicture(int size) {
    Pixels picture = Solid(size, size, 0xFF3080E0u);
    for (int i = 0; i < size; ++i) picture.argb[i * size + i] = 0x80FFFFFFu;
    return picture;
}

// An icon of the edge, in full colour, at (100, 100).
inline IconEntry BenchEntry(int size) {
    IconEntry entry{};
    entry.size = size;
    entry.saturation = 255;
    entry.x = 100;
    entry.y = 100;
    return entry;
}
